/*
 * Routes ad requests to the network modules and keeps no state of its own. Interstitials are
 * chosen by the network id that Orvex gives for an entry: loading walks all entries, showing looks
 * up just one. Banners and videos skip that lookup and go straight to a fixed module.
 */
#include "game/ads/AdManager.h"

#include "engine/base/Log.h"
#include "game/ads/NendInterstitialModule.h"
#include "game/ads/Orvex.h"
#include "game/platform/Adfurikun.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/MyUnityAds.h"

namespace Ads {

namespace {
const char* const kInterstitialType = "3";
}

void AdManager::loadBanner() {
    Adfurikun::loadBannerAd();
}

void AdManager::loadInterstitialAd() {
    // The count is read before each step, so entries stored meanwhile are followed too.
    for (int i = 0; i < Orvex::getAdTypeCount(kInterstitialType); ++i) {
        // Entries are not merged by network: ids 1, 5, 1 call Adfurikun twice and Nend once.
        switch (Orvex::getAdNetwork(kInterstitialType, i)) {
            case kNetworkNone:
                break;
            case kNetworkNend:
                NendInterstitialModule::createNADInterstitial(
                    BuildSettings::get().text("nend.api_key"),
                    BuildSettings::get().text("nend.spot_id"));
                break;
            default:
                Adfurikun::loadInterstitial();
                break;
        }
    }
}

void AdManager::showInterstitialAd(int index) {
    eng::log("showInterstitial");
    switch (Orvex::getAdNetwork(kInterstitialType, index)) {
        case kNetworkNone:
            break;
        case kNetworkNend:
            // The key and spot id are passed only when loading.
            NendInterstitialModule::showNADInterstitialView();
            break;
        default:  // Adfurikun, also when the entry is absent
            Adfurikun::showInterstitial();
            break;
    }
}

bool AdManager::canShowVideo() {
    return MyUnityAds::canShowVideo();
}

// Does not call canShowVideo itself; asking first is left to the caller.
void AdManager::showVideo() {
    MyUnityAds::showVideo();
}

}  // namespace Ads
