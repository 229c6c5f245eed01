#include "game/platform/MyUnityAds.h"

#include "engine/platform/HostBridge.h"
#include "game/platform/BuildSettings.h"

bool MyUnityAds::canShowVideo() {
    const eng::Value ready =
        eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.activity_class"),
                                              "canShowVideo", "()Z", {}, eng::Value(false));
    // Only a real boolean true counts: an offer for a video that is not there would let the
    // player tap into nothing.
    return ready.getType() == eng::Value::Type::BOOLEAN && ready.asBool();
}

void MyUnityAds::showVideo() {
    eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.activity_class"),
                                          "showVideo", "()V", {}, eng::Value());
}
