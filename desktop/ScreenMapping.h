// Where a script's point lands: script coordinates (design units from the bottom-left of the
// visible area, y up) to world units, and world units to the window pixels (top-left origin,
// y down) the director's touch input takes. The inverse of Director::convertToGL.
#pragma once

#include "engine/base/Geometry.h"

namespace aha {

class ScreenMapping {
public:
    // Reads the director's current frame, viewport, scale and visible origin.
    static eng::Vec2 scriptToWorld(eng::Vec2 scriptPoint);
    static eng::Vec2 worldToScript(eng::Vec2 world);
    static eng::Vec2 worldToPixel(eng::Vec2 world);
    static eng::Vec2 scriptToPixel(eng::Vec2 scriptPoint) {
        return worldToPixel(scriptToWorld(scriptPoint));
    }
};

}  // namespace aha
