/*
 * Forwards each call to a static method of the host's activity class through the host bridge,
 * keeping no state here.
 */
#include "game/platform/Adfurikun.h"

#include "engine/platform/HostBridge.h"
#include "game/platform/BuildSettings.h"

namespace {
// "()V" means no arguments and no result, so this helper suits just host methods of that shape.
void callActivity(const char* method) {
    eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.activity_class"), method,
                                          "()V", {}, eng::Value());
}
}  // namespace

void Adfurikun::loadBannerAd() {
    callActivity("loadBannerAd");
}

void Adfurikun::showBannerAd() {
    callActivity("showBannerAd");
}

void Adfurikun::hideBannerAd() {
    callActivity("hideBannerAd");
}

void Adfurikun::loadInterstitial() {
    callActivity("loadIntersAd");
}

void Adfurikun::showInterstitial() {
    callActivity("showIntersAd");
}
