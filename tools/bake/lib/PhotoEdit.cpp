// The edits work in floating point on a copy of the picture as it was, sample between pixels
// where they move things (bilinear), and round once when they blend the result back in.
#include "tools/bake/lib/PhotoEdit.h"

#include "tools/bake/lib/PhotoColor.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace eng::bake {

using nlohmann::json;

namespace {

// A missing key becomes a null value and fails the same array test as a wrong type. The reference
// may bind to that temporary, since a const reference extends its life. Neither output is touched
// unless both numbers are good.
bool readPair(const json& doc, const char* key, double& a, double& b, std::string& error) {
    const json& v = doc.contains(key) ? doc[key] : json();
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        error = std::string("\"") + key + "\" must be [x, y]";
        return false;
    }
    a = v[0].get<double>();
    b = v[1].get<double>();
    return true;
}

// An absent optional key returns true and leaves `out` alone, so the default already in the edit's
// member stands.
bool readNumber(const json& doc, const char* key, double& out, bool required, std::string& error) {
    if (!doc.contains(key)) {
        if (required) {
            error = std::string("needs \"") + key + "\"";
        }
        return !required;
    }
    if (!doc[key].is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = doc[key].get<double>();
    return true;
}

// The picture's colour at a point between pixels; points outside take the nearest edge pixel.
void sample(const Photo& p, double x, double y, double out[3]) {
    // Pixel centres lie at .5, so x = 3.5 becomes 3.0 and reads pixel 3 unmixed, while x = 4.0
    // becomes 3.5 and mixes pixels 3 and 4 equally. Clamping first keeps the indices inside and
    // makes the truncating casts below act as floor.
    x = std::clamp(x - 0.5, 0.0, p.width - 1.0);
    y = std::clamp(y - 0.5, 0.0, p.height - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // On the last column or row the second neighbour is the pixel itself, which avoids a read past
    // the edge.
    const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const double fx = x - x0, fy = y - y0;
    const uint8_t *a = p.at(x0, y0), *b = p.at(x1, y0), *c = p.at(x0, y1), *d = p.at(x1, y1);
    for (int k = 0; k < 3; ++k) {
        out[k] = (a[k] * (1 - fx) + b[k] * fx) * (1 - fy) + (c[k] * (1 - fx) + d[k] * fx) * fy;
    }
}

}  // namespace

// On failure `edit` may be partly filled, so a caller should use it only after true.
bool PhotoEdit::parse(const json& doc, PhotoEdit& edit, std::string& error) {
    static const std::map<std::string, Op> kOps = {
        {"hue", Op::Hue},   {"clone", Op::Clone},       {"scale", Op::Scale},
        {"tint", Op::Tint}, {"exposure", Op::Exposure}, {"mirror", Op::Mirror},
        {"fill", Op::Fill}};
    // Starting from the defaults keeps values of an earlier parse out of an edit that is reused.
    edit = PhotoEdit{};
    if (!doc.is_object()) {
        error = "an edit must be an object";
        return false;
    }
    const auto op = doc.contains("op") && doc["op"].is_string()
                        ? kOps.find(doc["op"].get<std::string>())
                        : kOps.end();
    if (op == kOps.end()) {
        error = "\"op\" must be one of hue, clone, scale, tint, exposure, mirror, fill";
        return false;
    }
    edit.op = op->second;
    if (!doc.contains("mask")) {
        error = "needs a \"mask\"";
        return false;
    }
    if (!ChangeMask::parse(doc["mask"], edit.mask, error)) {
        // The prefix tells a fault inside the mask object from one in the edit's own members.
        error = "mask: " + error;
        return false;
    }
    switch (edit.op) {
        case Op::Hue:
            return readNumber(doc, "degrees", edit.degrees, false, error) &&
                   readNumber(doc, "saturation", edit.saturation, false, error) &&
                   readNumber(doc, "value", edit.value, false, error);
        case Op::Clone:
            return readPair(doc, "from", edit.dx, edit.dy, error);
        case Op::Scale:
            if (!readPair(doc, "center", edit.centerX, edit.centerY, error) ||
                !readNumber(doc, "factor", edit.factor, true, error)) {
                return false;
            }
            // apply divides by this factor when it scales, so zero has no meaning, and a negative
            // one would turn the picture about the centre.
            if (edit.factor <= 0) {
                error = "\"factor\" must be above 0";
                return false;
            }
            return true;
        case Op::Tint: {
            const json& c = doc.contains("color") ? doc["color"] : json();
            if (!c.is_array() || c.size() != 3 ||
                !std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); })) {
                error = "\"color\" must be [r, g, b], 0 ... 255";
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                edit.color[k] = c[k].get<double>();
            }
            return readNumber(doc, "amount", edit.amount, false, error);
        }
        case Op::Exposure:
            return readNumber(doc, "factor", edit.factor, true, error);
        case Op::Mirror:
            return readNumber(doc, "axis", edit.axis, true, error);
        case Op::Fill:
            if (doc.contains("except")) {
                edit.hasExcept = true;
                if (!ChangeMask::parse(doc["except"], edit.except, error)) {
                    error = "except: " + error;
                    return false;
                }
            }
            return true;
    }
    return false;
}

// `m` and `left` cover the whole picture, but the result covers only `box`: three doubles per
// pixel, row by row from the box's top left corner. A caller must index it relative to the box.
std::vector<double> PhotoEdit::membrane(const Photo& photo, const std::vector<float>& m,
                                        const std::vector<float>& left, const PixelBox& box) const {
    // The unknowns are the pixels the mask touches; the pixels next to them that it leaves
    // alone (or the picture's edge) hold the surface down. It is found by over-relaxation from
    // the mean of its rim, which settles a surface a few hundred pixels across in a few hundred
    // sweeps; the fixed order of the sweeps keeps it deterministic. Pixels `left` out (the
    // except mask) take no part: they neither move nor pull.
    const int w = box.width(), h = box.height();
    auto at = [&](int x, int y) {
        return static_cast<size_t>(box.top + y) * photo.width + box.left + x;
    };
    // An empty `left` means there is no except mask. The mask counts from any weight above 0,
    // while the except mask is cut hard at one half; apply uses the same two limits, so each pixel
    // it blends has been solved here.
    auto isLeft = [&](int x, int y) { return !left.empty() && left[at(x, y)] > 0.5f; };
    auto inside = [&](int x, int y) { return m[at(x, y)] > 0 && !isLeft(x, y); };
    std::vector<double> u(static_cast<size_t>(w) * h * 3, 0.0);
    double rim[3] = {0, 0, 0};
    int rimCount = 0;
    // The picture's own colours go in first. The sweeps skip pixels outside the mask, so these
    // values stay fixed there and form the boundary the surface must meet.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = photo.at(box.left + x, box.top + y);
            for (int k = 0; k < 3; ++k) {
                u[(static_cast<size_t>(y) * w + x) * 3 + k] = p[k];
            }
        }
    }
    // The box reaches one pixel past the mask where the picture allows, so the pixels it holds
    // outside the mask are the rim.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (inside(x, y) || isLeft(x, y)) {
                continue;
            }
            const uint8_t* p = photo.at(box.left + x, box.top + y);
            for (int k = 0; k < 3; ++k) {
                rim[k] += p[k];
            }
            ++rimCount;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (inside(x, y)) {
                for (int k = 0; k < 3; ++k) {
                    // Without a rim, when the mask and the except mask cover the entire box, there
                    // is no mean to take and the pixels start from their own colours.
                    u[(static_cast<size_t>(y) * w + x) * 3 + k] =
                        rimCount ? rim[k] / rimCount : u[(static_cast<size_t>(y) * w + x) * 3 + k];
                }
            }
        }
    }
    // Over-relaxation converges only for factors below 2; above 1 it overshoots on purpose to
    // settle sooner. A value of 100 with a neighbour mean of 110 moves by 19 to 119. There is no
    // early stop, so the cost grows with the box area times the sweep count.
    constexpr double kOmega = 1.9;
    constexpr int kSweeps = 1500;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        // Values are updated in place, so the left and upper neighbours are already new in this
        // sweep while the right and lower ones are old. The method depends on this: with a
        // separate output array, steps this large would diverge.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!inside(x, y)) {
                    continue;
                }
                // A neighbour beyond the box or left out is the pixel itself: it does not pull.
                const size_t self = (static_cast<size_t>(y) * w + x) * 3;
                auto near = [&](int nx, int ny) {
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || isLeft(nx, ny)) {
                        return self;
                    }
                    return (static_cast<size_t>(ny) * w + nx) * 3;
                };
                const size_t l = near(x - 1, y), r = near(x + 1, y), up = near(x, y - 1),
                             down = near(x, y + 1);
                for (int k = 0; k < 3; ++k) {
                    const double mean = (u[l + k] + u[r + k] + u[up + k] + u[down + k]) / 4;
                    u[self + k] += kOmega * (mean - u[self + k]);
                }
            }
        }
    }
    return u;
}

// The mask gives each pixel a weight, the operation computes a full-strength colour, and the
// weight blends the two. Pixels with no weight are not written at all.
void PhotoEdit::apply(Photo& photo) const {
    PixelBox box;
    const std::vector<float> m = mask.render(photo, box);
    if (box.empty()) {
        return;
    }
    // Clone, scale and mirror may read inside the masked area, so they need a copy that the loop
    // does not overwrite.
    const Photo before = photo;
    // The fill works on the box grown by a pixel, so the pixels around the mask hold it down.
    const PixelBox fillBox{std::max(0, box.left - 1), std::max(0, box.top - 1),
                           std::min(photo.width, box.right + 1),
                           std::min(photo.height, box.bottom + 1)};
    std::vector<float> left;
    if (op == Op::Fill && hasExcept) {
        PixelBox unused;
        // The except mask is rendered from the untouched copy. Its box is not needed, because
        // membrane and the loop below test it pixel by pixel.
        left = except.render(before, unused);
    }
    // The whole surface is solved once, before the loop, since each of its values depends on its
    // neighbours.
    const std::vector<double> filled =
        op == Op::Fill ? membrane(before, m, left, fillBox) : std::vector<double>{};
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const double weight = m[static_cast<size_t>(y) * photo.width + x];
            if (weight <= 0 ||
                (!left.empty() && left[static_cast<size_t>(y) * photo.width + x] > 0.5f)) {
                continue;
            }
            const uint8_t* was = before.at(x, y);
            // Coordinates refer to pixel centres, matching the half pixel that sample takes off. A
            // clone by whole pixels therefore copies exact colours without blurring.
            const double px = x + 0.5, py = y + 0.5;
            double out[3] = {static_cast<double>(was[0]), static_cast<double>(was[1]),
                             static_cast<double>(was[2])};
            switch (op) {
                // Hue and saturation changes leave greys alone, as their saturation is 0; only
                // "value" alters them.
                case Op::Hue: {
                    Hsv c = toHsv(was);
                    c.h += degrees;
                    c.s *= saturation;
                    c.v *= value;
                    fromHsv(c, out);
                    break;
                }
                case Op::Clone:
                    sample(before, px + dx, py + dy, out);
                    break;
                case Op::Scale:
                    // The mapping runs backwards, from target to source, so enlarging leaves no
                    // holes. With centre 100.5 and factor 2, the target centre 110.5 reads 105.5,
                    // which is pixel 105.
                    sample(before, centerX + (px - centerX) / factor,
                           centerY + (py - centerY) / factor, out);
                    break;
                case Op::Tint:
                    for (int k = 0; k < 3; ++k) {
                        out[k] += (color[k] - out[k]) * amount;
                    }
                    break;
                case Op::Exposure:
                    for (double& v : out) {
                        v *= factor;
                    }
                    break;
                case Op::Mirror:
                    // With axis 100, pixel 90 has its centre at 90.5 and reads 109.5, the centre
                    // of pixel 109.
                    sample(before, 2 * axis - px, py, out);
                    break;
                case Op::Fill: {
                    // `filled` starts at the corner of fillBox, which can lie one pixel before
                    // `box`, so the index is taken from fillBox.
                    const size_t at = (static_cast<size_t>(y - fillBox.top) * fillBox.width() +
                                       (x - fillBox.left)) *
                                      3;
                    for (int k = 0; k < 3; ++k) {
                        out[k] = filled[at + k];
                    }
                    break;
                }
            }
            uint8_t* dst = photo.at(x, y);
            for (int k = 0; k < 3; ++k) {
                // Clamping waits until after the blend, so an over-bright result still counts in
                // full: 200 doubled to 400 at weight 0.5 gives 300, stored as 255. An early clamp
                // would give 228.
                const double v = was[k] + (out[k] - was[k]) * weight;
                dst[k] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
}

}  // namespace eng::bake
