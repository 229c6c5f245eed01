/*
 * Random input comes in two steps: plan turns a seed and an area into a complete list of actions
 * without touching the game, and play then runs that list through the frame driver and the touch
 * injector. Planned points stay in script coordinates and are mapped to world ones only when
 * played.
 */
#include "desktop/Monkey.h"

#include <algorithm>

#include "desktop/ScreenMapping.h"
#include "engine/base/Random.h"

namespace aha {

namespace {

eng::Vec2 pointIn(eng::Random& random, eng::Size area) {
    // Braces evaluate left to right, so x is drawn before y with any compiler and a seed keeps its
    // meaning.
    return {random.next01() * area.width, random.next01() * area.height};
}

}  // namespace

std::vector<MonkeyAction> Monkey::plan(int count, uint64_t seed, eng::Size visibleSize) {
    eng::Random random(seed);
    std::vector<MonkeyAction> actions;
    // A negative count would become a huge size here; it plans nothing instead.
    actions.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        MonkeyAction action;
        action.waitFrames = random.nextInt(0, kMaxWaitFrames);
        action.drag = random.nextInt(1, 100) <= kDragPercent;
        action.from = pointIn(random, visibleSize);
        if (action.drag) {
            // Mostly short swipes, like a finger scrolling a list, kept on the screen.
            const eng::Vec2 offset{(random.next01() - 0.5f) * visibleSize.width * 0.6f,
                                   (random.next01() - 0.5f) * visibleSize.height * 0.6f};
            // In a 640 wide area, a start at 600 with an offset of 153.6 ends at 640.
            action.to = {std::clamp(action.from.x + offset.x, 0.0f, visibleSize.width),
                         std::clamp(action.from.y + offset.y, 0.0f, visibleSize.height)};
        }
        actions.push_back(action);
    }
    return actions;
}

bool Monkey::play(const std::vector<MonkeyAction>& actions, FrameDriver& frames,
                  TouchInjector& touches) {
    for (const auto& action : actions) {
        for (int i = 0; i < action.waitFrames; ++i) {
            if (!frames.frame()) {
                return false;
            }
        }
        // Touches during a scene fade are dropped by the director, as on a phone.
        const bool more = action.drag ? touches.drag(ScreenMapping::scriptToWorld(action.from),
                                                     ScreenMapping::scriptToWorld(action.to))
                                      : touches.tap(ScreenMapping::scriptToWorld(action.from));
        if (!more) {
            return false;
        }
    }
    return true;
}

}  // namespace aha
