/*
 * Turns a key press into a log event and at most one action, using a single table to translate
 * between script names and keys in both directions.
 */
#include "desktop/HostKeys.h"

#include "engine/base/Log.h"
#include "game/audio/Sounds.h"

namespace aha {

namespace {

struct Named {
    const char* name;
    eng::Key key;
};
// A key added here can be named and logged, but does nothing more until press has a branch for it.
constexpr Named kKeys[] = {{"escape", eng::Key::Back}, {"f11", eng::Key::F11}, {"m", eng::Key::M}};

}  // namespace

HostKeys::HostKeys(EventLog& events, FrameDriver& frames, eng::Application* app)
    : events_(events), frames_(frames), app_(app) {}

std::optional<eng::Key> HostKeys::named(const std::string& name) {
    for (const Named& k : kKeys) {
        if (name == k.name) {
            return k.key;
        }
    }
    return std::nullopt;
}

const char* HostKeys::nameOf(eng::Key key) {
    for (const Named& k : kKeys) {
        if (key == k.key) {
            return k.name;
        }
    }
    return "?";
}

void HostKeys::press(eng::Key key) {
    events_.add("key", {{"name", nameOf(key)}});
    if (key == eng::Key::F11) {
        // The window's own business: it works whatever the game is doing.
        const bool fullscreen = !frames_.isFullscreen();
        // A refused switch leaves only the key event; an accepted one, starting windowed, logs
        // "f11" and then fullscreen true.
        if (frames_.setFullscreen(fullscreen)) {
            events_.add("window", {{"fullscreen", fullscreen}});
        }
        return;
    }
    // Null comes first because the other checks dereference app_; without an app M is dropped too,
    // not just Back.
    if (app_ == nullptr || !app_->isLaunched() || app_->isInBackground()) {
        eng::log("aha: the %s key reaches no game (not running or in the background)", nameOf(key));
        return;
    }
    if (key == eng::Key::Back) {
        app_->pressBack();
    } else if (key == eng::Key::M) {
        Sounds::toggleSound();
    }
}

}  // namespace aha
