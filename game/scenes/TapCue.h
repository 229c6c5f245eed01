// What the finger sees on the photo: a brief ring where it lands, and a cross at the spot of a
// tap that missed the change. Both are short-lived sprites of the play layer, above the picture.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class TapCue {
public:
    static constexpr const char* kRingName = "tapRing";
    static constexpr const char* kMissName = "missMark";
    // Above the picture (10); the miss also above the result view (12), which covers the photo.
    static constexpr int kRingZ = 11;
    static constexpr int kMissZ = 13;
    static constexpr float kRingTime = 0.35f;
    static constexpr float kMissTime = 1.0f;

    // At a point in world space (the layer stands at the origin).
    static void ring(eng::Node& layer, eng::Vec2 world);
    static void miss(eng::Node& layer, eng::Vec2 world);
};
