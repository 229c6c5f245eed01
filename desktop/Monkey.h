// After the script, N seeded random taps and drags spread over the visible area and over time:
// a cheap way to find a crash nobody scripted. The same seed and area give the same touches.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/FrameDriver.h"
#include "desktop/TouchInjector.h"
#include "engine/base/Geometry.h"

namespace aha {

struct MonkeyAction {
    int waitFrames = 0;  // before the touch: 0 to kMaxWaitFrames
    bool drag = false;
    eng::Vec2 from;  // script coordinates (from the bottom-left of the visible area)
    eng::Vec2 to;    // drags only
    bool operator==(const MonkeyAction&) const = default;
};

class Monkey {
public:
    static constexpr int kMaxWaitFrames = 60;  // about a second
    static constexpr int kDragPercent = 30;

    // `count` actions from a private stream seeded with `seed`, inside `visibleSize`.
    static std::vector<MonkeyAction> plan(int count, uint64_t seed, eng::Size visibleSize);
    // Plays them; false when the frames ran out (the window was closed).
    static bool play(const std::vector<MonkeyAction>& actions, FrameDriver& frames,
                     TouchInjector& touches);
};

}  // namespace aha
