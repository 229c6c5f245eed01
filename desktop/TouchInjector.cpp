/*
 * Plays a tap or a drag as director touches, converting world points to window pixels and running
 * frames between the phases so the game can react to each. If the frames run out while the finger
 * is down, the touch is cancelled, so no gesture leaves it pressed.
 */
#include "desktop/TouchInjector.h"

#include "desktop/ScreenMapping.h"
#include "engine/scene/Director.h"

namespace aha {

bool TouchInjector::tap(eng::Vec2 world) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 pixel = ScreenMapping::worldToPixel(world);
    director->handleTouchBegan(kTouchId, pixel);
    if (!frames_.frame()) {
        director->handleTouchCancelled(kTouchId, pixel);
        return false;
    }
    // Mapped afresh, so the release still hits the same world point if the frame changed the
    // mapping.
    director->handleTouchEnded(kTouchId, ScreenMapping::worldToPixel(world));
    return frames_.frame();
}

bool TouchInjector::drag(eng::Vec2 fromWorld, eng::Vec2 toWorld) {
    eng::Director* director = eng::Director::getInstance();
    director->handleTouchBegan(kTouchId, ScreenMapping::worldToPixel(fromWorld));
    for (int step = 1; step <= kDragSteps; ++step) {
        // Runs from 1/8 to 1: a drag from x 0 to 80 moves to 10, 20 and so on, ending exactly on
        // 80.
        const float f = static_cast<float>(step) / kDragSteps;
        const eng::Vec2 world = fromWorld + (toWorld - fromWorld) * f;
        if (!frames_.frame()) {
            director->handleTouchCancelled(kTouchId, ScreenMapping::worldToPixel(world));
            return false;
        }
        director->handleTouchMoved(kTouchId, ScreenMapping::worldToPixel(world));
    }
    if (!frames_.frame()) {
        director->handleTouchCancelled(kTouchId, ScreenMapping::worldToPixel(toWorld));
        return false;
    }
    director->handleTouchEnded(kTouchId, ScreenMapping::worldToPixel(toWorld));
    return frames_.frame();
}

}  // namespace aha
