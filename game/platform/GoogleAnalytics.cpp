/*
 * Passes screen names and events to static methods of the host activity, whose class is looked up
 * in the build settings on each call.
 */
#include "game/platform/GoogleAnalytics.h"

#include "engine/platform/HostBridge.h"
#include "game/platform/BuildSettings.h"

namespace ext {

void GoogleAnalytics::trackView(const std::string& screen) {
    eng::HostBridge::shared()->callStatic(BuildSettings::get().text("host.activity_class"),
                                          "trackView", "(Ljava/lang/String;)V",
                                          {eng::Value(screen)}, eng::Value());
}

void GoogleAnalytics::trackEvent(const std::string& category, const std::string& action,
                                 const std::string& label, int /*value*/) {
    // All three arguments are strings, so the signature cannot catch a swap: the order must stay
    // category, action, label.
    eng::HostBridge::shared()->callStatic(
        BuildSettings::get().text("host.activity_class"), "trackEvent",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {eng::Value(category), eng::Value(action), eng::Value(label)}, eng::Value());
}

}  // namespace ext
