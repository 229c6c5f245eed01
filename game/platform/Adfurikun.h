// The Adfurikun banner and interstitial, shown by the host activity. Nothing comes back: the
// host decides where the banner sits and whether an ad is ready.
#pragma once

class Adfurikun {
public:
    static void loadBannerAd();
    static void showBannerAd();
    static void hideBannerAd();
    static void loadInterstitial();  // preload
    static void showInterstitial();
};
