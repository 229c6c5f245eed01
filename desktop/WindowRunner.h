// Frames in a desktop window, in real time: the mouse is the finger, focus loss sends the game
// to the background. The window opens before the game launches, so the game finds its view
// and frame size.
#pragma once

#include <chrono>

#include "desktop/SdlWindowDriver.h"
#include "engine/scene/Application.h"

namespace aha {

class WindowRunner : public SdlWindowDriver {
public:
    // 0 x 0 fits the display, with room for the host's banner below the game's design.
    WindowRunner(int widthPoints, int heightPoints);

    // False (logged by the window) when there is no display.
    bool open(eng::Application& app);

    bool frame() override;
    double elapsed() const override;

    // Plays on until the player closes the window.
    void runUntilClosed();

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace aha
