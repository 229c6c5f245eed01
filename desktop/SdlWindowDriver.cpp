/*
 * Saves a picture of the window by running one more director loop with zero time and then saving
 * through the renderer.
 */
#include "desktop/SdlWindowDriver.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace aha {

bool SdlWindowDriver::screenshot(const std::string& path, std::string& error) {
    if (!window_.isOpen() || window_.getRenderer() == nullptr) {
        error = gone_;
        return false;
    }
    eng::Director* director = eng::Director::getInstance();
    if (!director->isAnimating()) {
        error = "the game is in the background and draws nothing";
        return false;
    }
    director->mainLoop(0);
    // Capturing starts after the redraw, so the last captured line explains the failed save and
    // not something logged while drawing.
    eng::LogCapture capture(true);
    if (!window_.getRenderer()->saveScreenshot(path)) {
        error = capture.lines().empty() ? "cannot write " + path : capture.lines().back();
        return false;
    }
    return true;
}

}  // namespace aha
