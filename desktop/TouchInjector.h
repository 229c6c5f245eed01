// Presses, releases and drags through the director's touch input, in window pixels, exactly
// as the mouse would: a script's tap reaches the game the way a player's does.
#pragma once

#include "desktop/FrameDriver.h"
#include "engine/base/Geometry.h"

namespace aha {

class TouchInjector {
public:
    // The mouse's finger: the game cannot tell a script's touch from the player's.
    static constexpr int kTouchId = 0;
    static constexpr int kDragSteps = 8;

    explicit TouchInjector(FrameDriver& frames) : frames_(frames) {}

    // Down, a frame, up, a frame (the release's effects are applied by then). Points in world
    // units. False when the frames ran out (the window was closed).
    bool tap(eng::Vec2 world);
    // Down, kDragSteps moves a frame apart, up, a frame.
    bool drag(eng::Vec2 fromWorld, eng::Vec2 toWorld);

private:
    FrameDriver& frames_;
};

}  // namespace aha
