// What the desktop host does with a key, the way a desktop game behaves: Escape is the phone's
// back button, F11 switches fullscreen, M switches the game's sound on or off. The window's
// keyboard and the script's `key` command both press keys here, and every press is logged.
#pragma once

#include <optional>
#include <string>

#include "desktop/EventLog.h"
#include "desktop/FrameDriver.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/scene/Application.h"

namespace aha {

class HostKeys {
public:
    // Not owned; all must outlive the keys. `app` may be null (back then does nothing).
    HostKeys(EventLog& events, FrameDriver& frames, eng::Application* app);

    // Logs {"kind":"key","name":...}, then acts. Keys reach nothing while the app is in the
    // background or not yet launched (a phone's keys do not either); the press is logged all
    // the same.
    void press(eng::Key key);

    // The script's names of the keys: "escape", "f11", "m".
    static std::optional<eng::Key> named(const std::string& name);
    static const char* nameOf(eng::Key key);

private:
    EventLog& events_;
    FrameDriver& frames_;
    eng::Application* app_;
};

}  // namespace aha
