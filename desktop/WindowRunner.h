// Frames in a desktop window, in real time: the mouse is the finger, focus loss sends the game
// to the background. The window opens before the game launches, so the game finds its view
// and frame size.
#pragma once

#include <chrono>

#include "desktop/FrameDriver.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/scene/Application.h"

namespace aha {

class WindowRunner : public FrameDriver {
public:
    // 0 x 0 fits the display, with room for the host's banner below the game's design.
    WindowRunner(int widthPoints, int heightPoints);

    // False (logged by the window) when there is no display.
    bool open(eng::Application& app);
    eng::SdlWindow& window() { return window_; }

    bool frame() override;
    double elapsed() const override;
    // Draws the current state once more (no time passes) and reads it before it is shown.
    bool screenshot(const std::string& path, std::string& error) override;

    bool setFullscreen(bool fullscreen) override { return window_.setFullscreen(fullscreen); }
    bool isFullscreen() const override { return window_.isFullscreen(); }
    void setKeyListener(std::function<void(eng::Key)> listener) override {
        window_.setKeyListener(std::move(listener));
    }

    // Plays on until the player closes the window.
    void runUntilClosed();

private:
    eng::SdlWindow window_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace aha
