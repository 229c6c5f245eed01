// What share of a change survives a red-green colour-blind eye: a swap along the red-green
// confusion line is lost, a change of light survives, and nothing changed is nothing lost.
#include "tools/bake/lib/ColourBlindView.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using eng::bake::colourBlindSurvival;
using eng::bake::Photo;

Photo filled(int w, int h, std::array<uint8_t, 3> rgb) {
    Photo photo(w, h);
    for (size_t i = 0; i < photo.rgb.size(); i += 3) {
        photo.rgb[i] = rgb[0];
        photo.rgb[i + 1] = rgb[1];
        photo.rgb[i + 2] = rgb[2];
    }
    return photo;
}

TEST(ColourBlindView, KeepsTheLightOfAChangeAndLosesItsRedGreenSwap) {
    struct Case {
        const char* what;
        std::array<uint8_t, 3> before, after;
        double deutanLo, deutanHi, protanLo, protanHi;
    };
    const Case cases[] = {
        // (48, 68, 50) and (90, 46, 52) lie on one deuteranope's confusion line.
        {"a swap a deuteranope cannot see", {48, 68, 50}, {90, 46, 52}, 0, 0.05, 0, 1},
        {"grey turning lighter", {80, 80, 80}, {140, 140, 140}, 0.95, 1.05, 0.95, 1.05},
        {"green leaf turning dark brown", {70, 140, 40}, {60, 40, 20}, 0.5, 1, 0.5, 1},
        {"nothing changed", {60, 90, 30}, {60, 90, 30}, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Photo before = filled(8, 4, c.before), after = filled(8, 4, c.after);
        const auto seen = colourBlindSurvival(before, after, std::vector<uint8_t>(32, 1));
        EXPECT_GE(seen.deuteranopia, c.deutanLo);
        EXPECT_LE(seen.deuteranopia, c.deutanHi);
        EXPECT_GE(seen.protanopia, c.protanLo);
        EXPECT_LE(seen.protanopia, c.protanHi);
    }
}

TEST(ColourBlindView, OnlyTheMaskedPixelsCount) {
    Photo before = filled(2, 1, {48, 68, 50});
    Photo after = before;
    // The left pixel swaps along the confusion line, the right one turns lighter.
    after.rgb = {90, 46, 52, 120, 140, 120};
    EXPECT_LT(colourBlindSurvival(before, after, {1, 0}).deuteranopia, 0.05);
    EXPECT_GT(colourBlindSurvival(before, after, {0, 1}).deuteranopia, 0.9);
}

}  // namespace
