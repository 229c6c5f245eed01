// Frames in the browser: the SDL window is the page's canvas, and the browser calls one frame per
// display refresh. A script needs frames inside its commands (a wait runs until the time is up),
// so there frame() runs one and then yields to the browser until its next animation frame
// (Asyncify unwinds and resumes the C++ stack); the rest of the run is a per-frame callback.
#pragma once

#include "desktop/FrameDriver.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/scene/Application.h"

namespace aha {

class WebRunner : public FrameDriver {
public:
    WebRunner();

    // False (logged by the window) when the page has no canvas or no WebGL.
    bool open(eng::Application& app);
    eng::SdlWindow& window() { return window_; }

    // One frame, then the browser shows it and runs its own work until the next one.
    bool frame() override;
    // Seconds since open(), by the page's clock.
    double elapsed() const override;
    bool screenshot(const std::string& path, std::string& error) override;
    // The page's fullscreen (the browser may refuse it without a touch first) and its keys.
    bool setFullscreen(bool fullscreen) override { return window_.setFullscreen(fullscreen); }
    bool isFullscreen() const override { return window_.isFullscreen(); }
    void setKeyListener(std::function<void(eng::Key)> listener) override {
        window_.setKeyListener(std::move(listener));
    }

    // Hands the frames to the browser: one step per animation frame from now on. Returns at
    // once; the program stays alive after main() returns.
    void runForever();

private:
    static void tick(void* self);
    void step();

    eng::SdlWindow window_;
    double startMs_ = 0;
};

}  // namespace aha
