/*
 * Redraws an open window with zero time and saves the result, turning each failure into a message
 * for the caller.
 */
#include "desktop/WindowScreenshot.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace aha {

bool saveWindowScreenshot(eng::SdlWindow& window, const std::string& path, const char* gone,
                          std::string& error) {
    if (!window.isOpen() || window.getRenderer() == nullptr) {
        error = gone;
        return false;
    }
    eng::Director* director = eng::Director::getInstance();
    if (!director->isAnimating()) {
        error = "the game is in the background and draws nothing";
        return false;
    }
    director->mainLoop(0);
    // Opened only after the redraw, so the last line it holds comes from the save; if nothing was
    // logged, the message names the path.
    eng::LogCapture capture(true);
    if (!window.getRenderer()->saveScreenshot(path)) {
        error = capture.lines().empty() ? "cannot write " + path : capture.lines().back();
        return false;
    }
    return true;
}

}  // namespace aha
