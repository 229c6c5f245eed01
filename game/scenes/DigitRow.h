// A whole number drawn with one sprite per digit ("key_0.png" ... "key_9.png"): the units digit
// at a given point, each further digit one step to the left of the one before.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

class DigitRow {
public:
    // The key shop's point count steps 20 units a digit; its door prices do the same.
    static constexpr float kStep = 20;

    // Adds the digits of `value` to `parent`, each anchored at its centre, the frames named
    // `framePrefix` + digit + ".png". Zero is one digit; a negative value draws nothing.
    // Returns how many digits were drawn.
    static int draw(eng::Node* parent, const std::string& framePrefix, int value, eng::Vec2 units,
                    float step = kStep);
};
