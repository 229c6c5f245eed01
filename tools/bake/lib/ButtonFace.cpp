// The raised button face, drawn with the shared shapes so the screens' buttons match.
#include "tools/bake/lib/ButtonFace.h"

#include "tools/bake/lib/ArtDraw.h"

#include <algorithm>

namespace eng::bake {

double drawRaisedFace(cairo_t* cr, double w, double h, Color4B base, bool pressed, double radius,
                      const FaceLook& look) {
    const double faceH = h - kFaceShadow;
    const double top = pressed ? 4 : 0;
    if (!pressed) {
        softShadowIfAny(cr, look.shadowInset, 6, w - 2 * look.shadowInset, faceH - 2, radius, 6,
                        0.35);
    }
    roundedRectIfAny(cr, 1.5, top + 1.5, w - 3, faceH - 3, radius);
    fillVertical(cr, lighter(base, look.lightTop), base, top, top + faceH);
    strokePath(cr, darker(base, 0.18), 3);
    // A soft gloss on the upper half reads as a rounded, pressable surface.
    roundedRectIfAny(cr, 8, top + 5, w - 16, faceH * 0.42, std::max(2.0, radius - 6));
    fillVertical(cr, {255, 255, 255, look.glossAlpha}, {255, 255, 255, 0}, top + 5,
                 top + 5 + faceH * 0.42);
    cairo_new_path(cr);
    return top;
}

}  // namespace eng::bake
