// The raised face the menus' and the collection's buttons stand on: a soft shadow below, a
// light-to-base gradient, a border a step darker and a gloss on the upper half.
#pragma once

#include "engine/base/Geometry.h"

#include <cairo.h>

#include <cstdint>

namespace eng::bake {

// Room a raised face keeps below itself for its shadow.
constexpr double kFaceShadow = 8;

// Where the two screens' faces differ, so that each keeps the look it was drawn with.
struct FaceLook {
    double shadowInset;  // from the frame's left and right edges
    double lightTop;     // how much lighter than the base the gradient starts
    uint8_t glossAlpha;  // the gloss's opacity at its top edge
};

// Draws a face filling a w x h frame, kFaceShadow of it left below for the shadow; pressed, the
// face sits 4 px lower without a shadow. Returns the face's top.
double drawRaisedFace(cairo_t* cr, double w, double h, Color4B base, bool pressed, double radius,
                      const FaceLook& look);

}  // namespace eng::bake
