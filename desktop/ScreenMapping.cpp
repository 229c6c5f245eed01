/*
 * Converts points between script, world and pixel space, using the director's state at each call.
 */
#include "desktop/ScreenMapping.h"

#include "engine/scene/Director.h"

namespace aha {

eng::Vec2 ScreenMapping::scriptToWorld(eng::Vec2 scriptPoint) {
    return scriptPoint + eng::Director::getInstance()->getVisibleOrigin();
}

eng::Vec2 ScreenMapping::worldToScript(eng::Vec2 world) {
    return world - eng::Director::getInstance()->getVisibleOrigin();
}

// Scales, shifts by the viewport, then flips y: world y 100, scale 2, viewport y 20 and frame
// height 600 give 600 - 220 = 380.
eng::Vec2 ScreenMapping::worldToPixel(eng::Vec2 world) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Rect viewport = director->getViewportRect();
    const float frameHeight = director->getFrameSize().height;
    const float up = viewport.origin.y + world.y * director->getScaleY();
    return {viewport.origin.x + world.x * director->getScaleX(), frameHeight - up};
}

}  // namespace aha
