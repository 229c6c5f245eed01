// The Nend network's interstitial, driven by its own host code. Nothing is read back.
#pragma once

#include <string>

class NendInterstitialModule {
public:
    // Preloads an interstitial for the spot. The API key is a secret: it is never logged.
    static void createNADInterstitial(const std::string& apiKey, const std::string& spotId);
    static void showNADInterstitialView();
};
