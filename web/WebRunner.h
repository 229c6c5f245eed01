// Frames in the browser: the SDL window is the page's canvas, and the browser calls one frame per
// display refresh. A script needs frames inside its commands (a wait runs until the time is up),
// so there frame() runs one and then yields to the browser until its next animation frame
// (Asyncify unwinds and resumes the C++ stack); the rest of the run is a per-frame callback.
#pragma once

#include "desktop/SdlWindowDriver.h"
#include "engine/scene/Application.h"

namespace aha {

class WebRunner : public SdlWindowDriver {
public:
    WebRunner();

    // False (logged by the window) when the page has no canvas or no WebGL.
    bool open(eng::Application& app);

    // One frame, then the browser shows it and runs its own work until the next one.
    bool frame() override;
    // Seconds since open(), by the page's clock.
    double elapsed() const override;

    // Hands the frames to the browser: one step per animation frame from now on. Returns at
    // once; the program stays alive after main() returns.
    void runForever();

private:
    static void tick(void* self);
    void step();

    double startMs_ = 0;
};

}  // namespace aha
