// Hue, saturation and value of 8-bit RGB, for the photo edits that think in colours.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng::bake {

// Edits may push the members past these ranges before converting back, because fromHsv wraps the
// hue and clamps the other two.
struct Hsv {
    double h = 0;  // degrees, 0 ... 360
    double s = 0;  // 0 ... 1
    double v = 0;  // 0 ... 1
};

inline Hsv toHsv(const uint8_t* rgb) {
    const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), range = hi - lo;
    Hsv out;
    out.v = hi;
    out.s = hi > 0 ? range / hi : 0;
    // A grey has no hue, and dividing by a zero range must be avoided, so h stays 0.
    if (range <= 0) {
        return out;
    }
    if (hi == r) {
        // Adding 6 before the fmod keeps reds that lean to blue positive: (255, 0, 51) gives -0.2
        // + 6 = 5.8, so 348 degrees.
        out.h = 60 * std::fmod((g - b) / range + 6, 6.0);
    } else if (hi == g) {
        out.h = 60 * ((b - r) / range + 2);
    } else {
        out.h = 60 * ((r - g) / range + 4);
    }
    return out;
}

inline void fromHsv(Hsv c, double rgb[3]) {
    // The double fmod also wraps negative hues: -30 becomes 330, which is 5.5 in sextants and
    // lands in the default case.
    const double h = std::fmod(std::fmod(c.h, 360.0) + 360.0, 360.0) / 60.0;
    const double s = std::clamp(c.s, 0.0, 1.0), v = std::clamp(c.v, 0.0, 1.0);
    const double chroma = v * s, x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1)),
                 m = v - chroma;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    rgb[0] = (r + m) * 255;
    rgb[1] = (g + m) * 255;
    rgb[2] = (b + m) * 255;
}

// How far hue h lies outside the arc from `from` to `to` (clockwise, wrapping), in degrees.
inline double hueOutside(double h, double from, double to) {
    auto wrap = [](double d) { return std::fmod(std::fmod(d, 360.0) + 360.0, 360.0); };
    const double span = wrap(to - from), at = wrap(h - from);
    if (at <= span) {
        return 0;
    }
    // The nearer end of the arc counts. With from 350 and to 20 the span is 30: hue 40 sits at 50,
    // so 20 outside, and hue 340 sits at 350, so 10 outside.
    return std::min(at - span, 360 - at);
}

inline double smoothstep(double edge0, double edge1, double x) {
    // Equal edges would divide by zero, so they make a hard step. An edge0 above edge1 is allowed
    // and gives a falling ramp.
    if (edge1 == edge0) {
        return x < edge0 ? 0 : 1;
    }
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace eng::bake
