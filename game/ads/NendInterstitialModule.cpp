/*
 * Forwards two calls to static methods of the Java class that the build setting "host.nend_class"
 * names. The class name is looked up at each call, and the signature strings must match the Java
 * side: two strings or nothing in, void out.
 */
#include "game/ads/NendInterstitialModule.h"

#include "engine/platform/HostBridge.h"
#include "game/platform/BuildSettings.h"

void NendInterstitialModule::createNADInterstitial(const std::string& apiKey,
                                                   const std::string& spotId) {
    eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.nend_class"),
                                          "createNADInterstitial",
                                          "(Ljava/lang/String;Ljava/lang/String;)V",
                                          {eng::Value(apiKey), eng::Value(spotId)}, eng::Value());
}

void NendInterstitialModule::showNADInterstitialView() {
    eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.nend_class"),
                                          "showNADInterstitialView", "()V", {}, eng::Value());
}
