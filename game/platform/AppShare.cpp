/*
 * Maps a share kind to a piece of a package name and passes it, with the text and the picture
 * path, to the host activity.
 */
#include "game/platform/AppShare.h"

#include "engine/base/Log.h"
#include "engine/platform/HostBridge.h"
#include "game/platform/BuildSettings.h"

namespace ext {

namespace {
// The host finds the target app by this part of its package name.
const char* packageOf(int kind) {
    switch (kind) {
        case AppShare::kTwitter:
            return "twitter.android";
        case AppShare::kFacebook:
            return "facebook.katana";
        case AppShare::kLine:
            return "line.android";
        default:
            // nullptr marks an unknown kind; the caller tests it before building a Value from the
            // name.
            return nullptr;
    }
}
}  // namespace

void AppShare::showShareDialog(const std::string& text, int kind, const std::string& picturePath) {
    const char* package = packageOf(kind);
    if (!package) {
        eng::log("AppShare: unknown share kind %d; nothing shared", kind);
        return;
    }
    // The three strings in the signature match the list by position: text, package part, picture
    // path. A change to one needs the same change in the other and in the host's method.
    eng::HostBridge::shared()->callStatic(
        BuildSettings::get().text("host.activity_class"), "showShareDialogJava",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
        {eng::Value(text), eng::Value(package), eng::Value(picturePath)}, eng::Value());
}

}  // namespace ext
