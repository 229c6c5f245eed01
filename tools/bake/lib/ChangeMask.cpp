// Soft masks: a signed distance to the outline, smoothed over the feather, times a colour key
// that is itself softened over a few pixels so JPEG noise in the source does not speckle it.
#include "tools/bake/lib/ChangeMask.h"

#include "tools/bake/lib/PhotoColor.h"

#include <algorithm>
#include <cmath>

namespace eng::bake {

using nlohmann::json;

namespace {

// Tests the array and its exact length first, then copies entry by entry. On false some entries of
// out may already be written, so a caller may read out only after true.
bool readNumbers(const json& v, size_t count, double* out) {
    if (!v.is_array() || v.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) {
            return false;
        }
        out[i] = v[i].get<double>();
    }
    return true;
}

// A key that is absent counts as success and leaves out as it was, which is how the defaults set
// in ChangeMask survive a document that omits them. error is written only on false.
bool readNumber(const json& doc, const char* key, double& out, std::string& error) {
    if (!doc.contains(key)) {
        return true;
    }
    if (!doc[key].is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = doc[key].get<double>();
    return true;
}

// Drops a perpendicular onto the line through a and b and clamps its foot to the segment. With a =
// (0, 0), b = (10, 0) and the point (13, 4), t is 1.3, clamped to 1, so the distance is 5.
double segmentDistance(double px, double py, std::pair<double, double> a,
                       std::pair<double, double> b) {
    const double vx = b.first - a.first, vy = b.second - a.second;
    const double len2 = vx * vx + vy * vy;
    // Two equal corners give len2 = 0; t = 0 then measures to that single point instead of
    // dividing by zero.
    double t = len2 > 0 ? ((px - a.first) * vx + (py - a.second) * vy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = px - (a.first + t * vx), dy = py - (a.second + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// Three passes of a box blur of radius r along rows and columns: close to a Gaussian.
void soften(std::vector<float>& m, int w, int h, int r) {
    // The row pass writes to tmp and the column pass writes back to m, so no average reads a value
    // already blurred in the same pass.
    std::vector<float> tmp(m.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                int n = 0;
                // n counts the pixels really inside the picture, so borders do not darken: with r
                // = 1 and x = 0 the sum has two terms and is divided by 2.
                for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k, ++n) {
                    sum += m[static_cast<size_t>(y) * w + k];
                }
                tmp[static_cast<size_t>(y) * w + x] = sum / static_cast<float>(n);
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                int n = 0;
                for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k, ++n) {
                    sum += tmp[static_cast<size_t>(k) * w + x];
                }
                m[static_cast<size_t>(y) * w + x] = sum / static_cast<float>(n);
            }
        }
    }
}

}  // namespace

bool ChangeMask::parse(const json& doc, ChangeMask& mask, std::string& error) {
    // A mask used before must not keep corners or flags from its last document. After a failure it
    // may be half filled.
    mask = ChangeMask{};
    if (!doc.is_object()) {
        error = "the mask must be an object";
        return false;
    }
    // Equal answers mean both shapes or neither, and both cases are refused.
    if (doc.contains("ellipse") == doc.contains("polygon")) {
        error = "the mask needs exactly one of \"ellipse\" and \"polygon\"";
        return false;
    }
    if (doc.contains("ellipse")) {
        double e[4];
        // readNumbers must come first: the radii in e are unset until it succeeds. render divides
        // by both radii, so zero is refused here.
        if (!readNumbers(doc["ellipse"], 4, e) || e[2] <= 0 || e[3] <= 0) {
            error = "\"ellipse\" must be [cx, cy, rx, ry] with radii above 0";
            return false;
        }
        mask.shape = Shape::Ellipse;
        mask.cx = e[0], mask.cy = e[1], mask.rx = e[2], mask.ry = e[3];
    } else {
        const json& pts = doc["polygon"];
        if (!pts.is_array() || pts.size() < 3) {
            error = "\"polygon\" must be a list of at least three [x, y] corners";
            return false;
        }
        for (const auto& p : pts) {
            double xy[2];
            if (!readNumbers(p, 2, xy)) {
                error = "\"polygon\" corner " + p.dump() + " must be [x, y]";
                return false;
            }
            mask.points.emplace_back(xy[0], xy[1]);
        }
        mask.shape = Shape::Polygon;
    }
    // Without these keys the angle stays 0 and the feather 6. render applies the angle to the
    // ellipse only.
    if (!readNumber(doc, "angle", mask.angle, error) ||
        !readNumber(doc, "feather", mask.feather, error)) {
        return false;
    }
    if (mask.feather < 0) {
        error = "\"feather\" must not be negative";
        return false;
    }
    if (doc.contains("fade")) {
        const json& fade = doc["fade"];
        double from[2], to[2];
        // The checks run left to right, so from and to are compared only once both are read. Two
        // equal points would make len2 zero in render, which divides by it.
        if (!fade.is_object() || !fade.contains("from") || !fade.contains("to") ||
            !readNumbers(fade["from"], 2, from) || !readNumbers(fade["to"], 2, to) ||
            (from[0] == to[0] && from[1] == to[1])) {
            error = "\"fade\" must be {\"from\": [x, y], \"to\": [x, y]}, two different points";
            return false;
        }
        mask.faded = true;
        mask.fadeFrom = {from[0], from[1]};
        mask.fadeTo = {to[0], to[1]};
    }
    if (doc.contains("key")) {
        const json& key = doc["key"];
        double hue[2];
        if (!key.is_object() || !key.contains("hue") || !readNumbers(key["hue"], 2, hue)) {
            error = "\"key\" must be {\"hue\": [from, to], ...} in degrees";
            return false;
        }
        mask.keyed = true;
        mask.hueFrom = hue[0], mask.hueTo = hue[1];
        if (!readNumber(key, "soft", mask.hueSoft, error) ||
            !readNumber(key, "minSaturation", mask.minSaturation, error) ||
            !readNumber(key, "minValue", mask.minValue, error)) {
            // Names the enclosing object, giving for example "key": "soft" must be a number.
            error = "\"key\": " + error;
            return false;
        }
    }
    return true;
}

// Builds the outline with its feather, multiplies in the fade and the colour key, then derives the
// box from the finished values. Values are stored row by row, width * height of them.
std::vector<float> ChangeMask::render(const Photo& photo, PixelBox& box) const {
    const int w = photo.width, h = photo.height;
    std::vector<float> m(static_cast<size_t>(w) * h, 0.0f);
    // Only the shape's box (grown by the feather and the key's softening) can be non-zero.
    double left, top, right, bottom;
    if (shape == Shape::Ellipse) {
        // The larger radius is used both ways so that the box holds the ellipse at any angle:
        // radii 40 and 10 turned by 90 degrees reach 40 up and down.
        const double r = std::max(rx, ry);
        left = cx - r, right = cx + r, top = cy - r, bottom = cy + r;
    } else {
        left = top = 1e9, right = bottom = -1e9;
        for (const auto& [x, y] : points) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    // Half of the feather lies outside the outline; a feather of 6 grows the box by 4. A shape
    // wholly outside the picture clamps to an empty range.
    const double grow = feather / 2 + 1;
    const int x0 = std::clamp(static_cast<int>(std::floor(left - grow)), 0, w);
    const int x1 = std::clamp(static_cast<int>(std::ceil(right + grow)) + 1, 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(top - grow)), 0, h);
    const int y1 = std::clamp(static_cast<int>(std::ceil(bottom + grow)) + 1, 0, h);
    const double rad = angle * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            double sd;  // signed distance to the outline, negative inside
            if (shape == Shape::Ellipse) {
                // Turns the offset from the centre back by the angle, into the ellipse's own axes.
                const double ux = (px - cx) * cs + (py - cy) * sn;
                const double uy = -(px - cx) * sn + (py - cy) * cs;
                const double d = std::sqrt((ux / rx) * (ux / rx) + (uy / ry) * (uy / ry));
                const double len = std::sqrt(ux * ux + uy * uy);
                // d is 1 on the outline, so len / d is where the ray from the centre crosses it
                // and the rest is the distance along that ray. Radii 20 and 10 with ux = 30, uy =
                // 0 give d = 1.5 and sd = 10. The centre has no ray and takes the smaller radius.
                sd = d > 0 ? len * (1 - 1 / d) : -std::min(rx, ry);
            } else {
                bool inside = false;
                double dist = 1e9;
                // j trails i and starts at the last corner, which closes the polygon.
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto& a = points[i];
                    const auto& b = points[j];
                    // Even-odd test with a ray to the right. An edge counts only when its ends lie
                    // on different sides of py, so a shared corner is not counted twice and a
                    // level edge never reaches the division.
                    if ((a.second > py) != (b.second > py) &&
                        px < (b.first - a.first) * (py - a.second) / (b.second - a.second) +
                                 a.first) {
                        inside = !inside;
                    }
                    dist = std::min(dist, segmentDistance(px, py, a, b));
                }
                sd = inside ? -dist : dist;
            }
            // With a feather of 6 the value falls from 1 at sd = -3 to 0 at sd = 3. Without a
            // feather the edge is hard and the outline itself belongs to the inside.
            const double v =
                feather > 0 ? 1 - smoothstep(-feather / 2, feather / 2, sd) : (sd <= 0 ? 1.0 : 0.0);
            m[static_cast<size_t>(y) * w + x] = static_cast<float>(v);
        }
    }
    if (faded) {
        // Full strength up to `from`, none from `to` on, easing in between along the line.
        const double dx = fadeTo.first - fadeFrom.first, dy = fadeTo.second - fadeFrom.second;
        const double len2 = dx * dx + dy * dy;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float& v = m[static_cast<size_t>(y) * w + x];
                // Position along the fade line: 0 at fadeFrom, 1 at fadeTo. From (0, 0) to (0,
                // 100), the pixel row y = 24 has t = 0.245.
                const double t =
                    ((x + 0.5 - fadeFrom.first) * dx + (y + 0.5 - fadeFrom.second) * dy) / len2;
                v *= static_cast<float>(1 - smoothstep(0, 1, t));
            }
        }
    }
    if (keyed) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float& v = m[static_cast<size_t>(y) * w + x];
                if (v <= 0) {
                    continue;
                }
                const Hsv c = toHsv(photo.at(x, y));
                // A hue 6 degrees outside the range with hueSoft 12 fits by half. With hueSoft 0
                // the test is hard, which also avoids dividing by zero.
                const double hueFit =
                    hueSoft > 0
                        ? 1 - std::clamp(hueOutside(c.h, hueFrom, hueTo) / hueSoft, 0.0, 1.0)
                        : (hueOutside(c.h, hueFrom, hueTo) > 0 ? 0.0 : 1.0);
                // The three tests multiply, so failing one of them removes the pixel. With
                // minSaturation 0.2 the ramp starts at 0.12 and is full at 0.2.
                const double fit = hueFit * smoothstep(minSaturation - 0.08, minSaturation, c.s) *
                                   smoothstep(minValue - 0.05, minValue, c.v);
                v *= static_cast<float>(fit);
            }
        }
        soften(m, w, h, 1);
    }
    // Starts inside out so that the first pixel found sets all four sides. The scan covers the
    // whole picture because three passes of softening can carry values 3 pixels past x0 ... x1.
    box = PixelBox{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (m[static_cast<size_t>(y) * w + x] > 0.002f) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
            } else {
                // Traces too faint to count are cleared, so no non-zero value is left outside the
                // box. right and bottom are one past the last pixel.
                m[static_cast<size_t>(y) * w + x] = 0;
            }
        }
    }
    // With no pixel found the inside-out start values must not reach the caller.
    if (box.empty()) {
        box = PixelBox{};
    }
    return m;
}

}  // namespace eng::bake
