// Where an edit of a stage's photograph applies: a shape with a soft edge, optionally narrowed to
// the pixels of one colour ("only the red petals inside this ellipse"). Values run from 0 (the
// photo is left alone) to 1 (the edit applies fully); the soft edge is what keeps an edited
// photograph looking like a photograph.
#pragma once

#include "tools/bake/lib/Photo.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace eng::bake {

struct ChangeMask {
    enum class Shape { Ellipse, Polygon };
    Shape shape = Shape::Ellipse;
    // Ellipse: centre, radii, turn in degrees (clockwise, as y grows downwards).
    double cx = 0, cy = 0, rx = 0, ry = 0, angle = 0;
    // Polygon: corners in order, in the photo's pixels.
    std::vector<std::pair<double, double>> points;
    // Width in pixels over which the edge fades from 1 to 0, centred on the outline.
    double feather = 6;

    // Colour key: when set, only pixels whose hue lies in [hueFrom, hueTo] (degrees, wrapping
    // past 360) and that are saturated and bright enough take part; hueSoft degrees of fade.
    bool keyed = false;
    double hueFrom = 0, hueTo = 0, hueSoft = 12, minSaturation = 0.2, minValue = 0.1;

    // Fade: when set, the mask runs at full strength up to the point fadeFrom and eases out to
    // nothing at fadeTo, along the line between them (a blade that dries from its tip down).
    bool faded = false;
    std::pair<double, double> fadeFrom, fadeTo;

    // Reads {"ellipse": [cx, cy, rx, ry], "angle", "feather", "key": {"hue": [a, b], "soft",
    // "minSaturation", "minValue"}, "fade": {"from": [x, y], "to": [x, y]}} or {"polygon":
    // [[x, y], ...], ...}. False with `error`.
    static bool parse(const nlohmann::json& doc, ChangeMask& mask, std::string& error);

    // The mask over `photo` (its size; the colour key reads its pixels), and the box of
    // pixels with a value above 0.
    std::vector<float> render(const Photo& photo, PixelBox& box) const;
};

}  // namespace eng::bake
