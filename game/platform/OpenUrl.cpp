/*
 * Asks the host activity to open a page or to report its API level, both as static calls through
 * the host bridge.
 */
#include "game/platform/OpenUrl.h"

#include "engine/platform/HostBridge.h"
#include "game/platform/BuildSettings.h"

void OpenUrl::show(const std::string& url) {
    eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.activity_class"),
                                          "showOpenUrl", "(Ljava/lang/String;)V", {eng::Value(url)},
                                          eng::Value());
}

int OpenUrl::getApiLevel() {
    // The last argument is the fallback result, which makes an unanswered call read as 0.
    return eng::HostBridge::shared()
        ->callStatic(BuildSettings::get().text("host.activity_class"), "getApiLevel", "()I", {},
                     eng::Value(0))
        .asInt();
}
