// The game's one door to advertising: the banner, the interstitial of the network the remote
// configuration names (ad type "3"), and the rewarded video. Main thread only.
#pragma once

namespace Ads {

class AdManager {
public:
    // Network ids of the configuration; every other id (also "not configured") is Adfurikun.
    static constexpr int kNetworkNone = 0;
    static constexpr int kNetworkAdfurikun = 1;
    static constexpr int kNetworkNend = 5;

    static void loadBanner();
    // Preloads the interstitial of every configured entry; without configuration, none.
    static void loadInterstitialAd();
    // Shows the interstitial of entry `index`'s network (the game passes 0).
    static void showInterstitialAd(int index);
    static bool canShowVideo();
    static void showVideo();
};

}  // namespace Ads
