// The after overlay on small pictures: a flat photo with a changed patch, a "decoded" before
// photo carrying JPEG-like grain, and the overlay drawn over it as the game draws it. Outside
// the patch the two shown photos must be the same pixels, and the check must see it when not.
#include "tools/bake/lib/StageOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using eng::bake::overlayBox;
using eng::bake::overlayFrame;
using eng::bake::Photo;
using eng::bake::PixelBox;
using eng::bake::SheetFrame;

Photo flat(int w, int h, uint8_t v) {
    Photo p(w, h);
    std::fill(p.rgb.begin(), p.rgb.end(), v);
    return p;
}

// A patch of `v` over the box; one pixel of its edge moves by a single level (a feather's tail).
Photo withPatch(const Photo& photo, const PixelBox& box, uint8_t v) {
    Photo out = photo;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            uint8_t* p = out.at(x, y);
            p[0] = p[1] = p[2] = v;
        }
    }
    out.at(box.right, box.top)[0] += 1;
    return out;
}

// The before photo as a JPEG might decode it: a fixed grain of a few levels.
Photo grainy(const Photo& photo) {
    Photo out = photo;
    for (size_t i = 0; i < out.rgb.size(); ++i) {
        out.rgb[i] = static_cast<uint8_t>(out.rgb[i] + static_cast<int>(i * 7 % 5) - 2);
    }
    return out;
}

// The overlay's cairo words back to straight RGBA rows, as a PNG decoder hands them over.
std::vector<uint8_t> rgbaOf(const SheetFrame& frame) {
    std::vector<uint8_t> rgba;
    for (uint32_t word : frame.argb) {
        rgba.insert(rgba.end(), {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                                 static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 24)});
    }
    return rgba;
}

TEST(StageOverlay, BoxHoldsEveryChangedPixelWithARimAndEvenSides) {
    const Photo before = flat(40, 30, 100);
    const struct {
        const char* name;
        PixelBox patch;
        PixelBox expected;  // the patch, its moved edge pixel, 2 around, even sides
    } cases[] = {
        {"inside", {10, 10, 15, 14}, {8, 8, 18, 16}},
        {"at the left and top edges", {0, 0, 3, 3}, {0, 0, 6, 6}},
        {"odd width grows left at the right edge", {31, 20, 38, 24}, {28, 18, 40, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelBox box = overlayBox(before, withPatch(before, c.patch, 200));
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.bottom, c.expected.bottom);
        EXPECT_EQ(box.width() % 2, 0);
        EXPECT_EQ(box.height() % 2, 0);
    }
    EXPECT_TRUE(overlayBox(before, before).empty()) << "nothing changed";
}

TEST(StageOverlay, DrawnOverTheDecodedBeforeItChangesOnlyThePatch) {
    const Photo before = flat(40, 30, 100);
    const PixelBox patch{12, 8, 20, 16};
    const Photo after = withPatch(before, patch, 220);
    const Photo shownBefore = grainy(before);
    const PixelBox box = overlayBox(before, after);
    const SheetFrame frame = overlayFrame("aha_01a.png", before, after, shownBefore, box);
    EXPECT_EQ(frame.width, box.width());
    EXPECT_EQ(frame.sourceX, box.left);
    EXPECT_EQ(frame.sourceWidth, 40);
    const std::vector<uint8_t> rgba = rgbaOf(frame);
    const Photo shown = eng::bake::shownAfter(shownBefore, rgba.data(), frame.width, box);

    const auto shimmer = eng::bake::unchangedButShownDifferently(before, after, shownBefore, shown);
    EXPECT_EQ(shimmer.pixels, 0);
    // The patch shows the after photo itself; the faint edge pixel keeps the before's grain.
    EXPECT_EQ(shown.at(14, 10)[0], 220);
    EXPECT_EQ(shown.at(patch.right, patch.top)[0], shownBefore.at(patch.right, patch.top)[0] + 1);
}

TEST(StageOverlay, AnAfterPhotoCompressedOnItsOwnIsCaught) {
    const Photo before = flat(40, 30, 100);
    const Photo after = withPatch(before, {12, 8, 20, 16}, 220);
    const Photo shownBefore = grainy(before);
    // The after photo decoded from a texture of its own: its grain is not the before's.
    Photo shownAfter = after;
    for (size_t i = 0; i < shownAfter.rgb.size(); ++i) {
        shownAfter.rgb[i] = static_cast<uint8_t>(shownAfter.rgb[i] + static_cast<int>(i % 3) - 1);
    }
    const auto shimmer =
        eng::bake::unchangedButShownDifferently(before, after, shownBefore, shownAfter);
    EXPECT_GT(shimmer.share, 0.5);
    EXPECT_EQ(shimmer.maxLevels, 3);
}

}  // namespace
