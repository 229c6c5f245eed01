/*
 * Scores a change by taking each masked pixel of both photos to linear light, through an eye
 * matrix if one is given, then to CIELAB, and summing the distances between before and after. The
 * sums for the two simulated eyes are then divided by the plain view's sum. The level table is
 * built on first use and shared by later calls.
 */
#include "tools/bake/lib/ColourBlindView.h"

#include <array>
#include <cmath>

namespace eng::bake {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Each row mixes the linear input channels into one seen channel and sums to 1 within rounding, so
// greys stay grey.
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};

struct Lab {
    double l, a, b;
};

// sRGB levels to linear light, once per level.
const std::array<double, 256>& linearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// The straight line takes over near black, where the cube root's slope grows without bound. At t =
// 0 it gives 16 / 116, so black gets l = 0.
double labF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

// Linear RGB (D65) to CIELAB.
Lab toLab(double r, double g, double b) {
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = labF(x), fy = labF(y), fz = labF(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab seenAs(const uint8_t* rgb, const Matrix* eye) {
    const auto& lin = linearTable();
    double c[3] = {lin[rgb[0]], lin[rgb[1]], lin[rgb[2]]};
    if (eye) {
        double s[3];
        for (int i = 0; i < 3; ++i) {
            const double v = (*eye)[i][0] * c[0] + (*eye)[i][1] * c[1] + (*eye)[i][2] * c[2];
            // The matrices can leave 0 ... 1: pure green through kProtanopia gives red 1.052583
            // and blue -0.048116, clamped to 1 and 0.
            s[i] = v < 0 ? 0 : (v > 1 ? 1 : v);
        }
        return toLab(s[0], s[1], s[2]);
    }
    return toLab(c[0], c[1], c[2]);
}

double difference(const Lab& p, const Lab& q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

}  // namespace

ColourBlindSurvival colourBlindSurvival(const Photo& before, const Photo& after,
                                        const std::vector<uint8_t>& mask) {
    double full = 0, deutan = 0, protan = 0;
    const size_t n = static_cast<size_t>(before.width) * before.height;
    for (size_t i = 0; i < n && i < mask.size(); ++i) {
        if (!mask[i]) {
            continue;
        }
        const uint8_t* p = &before.rgb[i * 3];
        const uint8_t* q = &after.rgb[i * 3];
        // A grown mask also covers pixels that did not change; they would add 0 to all three sums.
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) {
            continue;
        }
        full += difference(seenAs(p, nullptr), seenAs(q, nullptr));
        deutan += difference(seenAs(p, &kDeuteranopia), seenAs(q, &kDeuteranopia));
        protan += difference(seenAs(p, &kProtanopia), seenAs(q, &kProtanopia));
    }
    ColourBlindSurvival survival;
    // With full at 0 the defaults of 1 stay, which avoids 0 / 0. Sums of 200 in full and 80 in
    // deutan give 0.4, under kMinColourBlindSurvival.
    if (full > 0) {
        survival.deuteranopia = deutan / full;
        survival.protanopia = protan / full;
    }
    return survival;
}

}  // namespace eng::bake
