// The photo edits on small synthetic pictures: each operation does what its name says inside
// its mask and nothing outside it, the soft edge is soft, the colour key picks only its hue,
// and a malformed edit is refused with the member named.
#include "tools/bake/lib/PhotoEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>

using eng::bake::ChangeMask;
using eng::bake::Photo;
using eng::bake::PhotoEdit;
using eng::bake::PixelBox;
using nlohmann::json;

namespace {

// 80 x 60: the left half red, the right half blue, with a green square at 50..60 x 20..30.
Photo fixture() {
    Photo p(80, 60);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            uint8_t* px = p.at(x, y);
            const bool green = x >= 50 && x < 60 && y >= 20 && y < 30;
            px[0] = green ? 40 : (x < 40 ? 200 : 30);
            px[1] = green ? 180 : 40;
            px[2] = green ? 40 : (x < 40 ? 30 : 200);
        }
    }
    return p;
}

PhotoEdit edit(const std::string& text) {
    PhotoEdit e;
    std::string error;
    EXPECT_TRUE(PhotoEdit::parse(json::parse(text), e, error)) << error;
    return e;
}

// A mask rendered over the fixture, read by pixel.
struct RenderedMask {
    std::vector<float> values;
    PixelBox box;
    int width = 0;
    float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

RenderedMask renderMask(const char* text) {
    ChangeMask mask;
    std::string error;
    EXPECT_TRUE(ChangeMask::parse(json::parse(text), mask, error)) << error;
    const Photo photo = fixture();
    RenderedMask out;
    out.values = mask.render(photo, out.box);
    out.width = photo.width;
    return out;
}

int maxDiff(const Photo& a, const Photo& b, int x, int y) {
    int d = 0;
    for (int k = 0; k < 3; ++k) {
        d = std::max(d, std::abs(a.at(x, y)[k] - b.at(x, y)[k]));
    }
    return d;
}

}  // namespace

TEST(PhotoEdit, EachOperationChangesOnlyInsideItsMask) {
    struct Case {
        const char* name;
        const char* edit;
        int insideX, insideY;  // a pixel the edit must change
    };
    const Case cases[] = {
        {"hue", R"({"op": "hue", "degrees": 120, "mask": {"ellipse": [20, 30, 10, 10]}})", 20, 30},
        {"clone", R"({"op": "clone", "from": [35, -5], "mask": {"ellipse": [20, 30, 8, 8]}})", 20,
         30},
        {"scale",
         R"({"op": "scale", "center": [55, 25], "factor": 2, "mask": {"ellipse": [55, 25, 12, 12]}})",
         47, 25},
        {"tint", R"({"op": "tint", "color": [255, 255, 255], "amount": 0.8,
                     "mask": {"polygon": [[10, 20], [30, 20], [30, 40], [10, 40]]}})",
         20, 30},
        {"exposure", R"({"op": "exposure", "factor": 0.3, "mask": {"ellipse": [60, 40, 6, 6]}})",
         60, 40},
        {"mirror", R"({"op": "mirror", "axis": 40, "mask": {"ellipse": [36, 30, 6, 6]}})", 37, 30},
        {"fill", R"({"op": "fill", "mask": {"ellipse": [55, 25, 8, 8]}})", 55, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Photo before = fixture();
        Photo after = before;
        edit(c.edit).apply(after);
        EXPECT_GE(maxDiff(before, after, c.insideX, c.insideY), 40);
        // The corners lie far outside every mask.
        for (auto [x, y] : {std::pair{0, 0}, {79, 0}, {0, 59}, {79, 59}}) {
            EXPECT_EQ(maxDiff(before, after, x, y), 0) << x << "," << y;
        }
    }
}

TEST(PhotoEdit, CloneCopiesTheSourcePixelsExactlyInTheMaskCentre) {
    const Photo before = fixture();
    Photo after = before;
    // The blue at x + 40 replaces the red around (20, 10).
    edit(R"({"op": "clone", "from": [40, 0], "mask": {"ellipse": [20, 10, 8, 8], "feather": 4}})")
        .apply(after);
    EXPECT_EQ(maxDiff(after, before, 20, 10) > 0, true);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(after.at(20, 10)[k], before.at(60, 10)[k]);
    }
}

// The green square on the blue half vanishes into the blue around it: no copied patch, no
// smudge of the thing itself, only the colours of its rim.
TEST(PhotoEdit, FillLeavesOnlyTheColoursAroundTheThing) {
    const Photo before = fixture();
    Photo after = before;
    edit(R"({"op": "fill", "mask": {"polygon": [[47, 17], [63, 17], [63, 33], [47, 33]],
        "feather": 2}})")
        .apply(after);
    EXPECT_EQ(maxDiff(after, before, 70, 25), 0) << "outside the mask";
    for (auto [x, y] : {std::pair{50, 20}, {55, 25}, {59, 29}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_LE(std::abs(after.at(x, y)[0] - 30), 1);
        EXPECT_LE(std::abs(after.at(x, y)[1] - 40), 1);
        EXPECT_LE(std::abs(after.at(x, y)[2] - 200), 1);
    }
}

// What the except mask covers is neither filled nor pulled from: a red bar through the green
// square stays red, and the blue fill around it takes nothing of its colour.
TEST(PhotoEdit, FillLeavesItsExceptMaskAlone) {
    Photo before = fixture();
    for (int x = 44; x < 66; ++x) {
        for (int y = 24; y < 26; ++y) {
            uint8_t* p = before.at(x, y);
            p[0] = 250, p[1] = 10, p[2] = 10;
        }
    }
    Photo after = before;
    edit(R"({"op": "fill", "mask": {"polygon": [[47, 17], [63, 17], [63, 33], [47, 33]],
        "feather": 2}, "except": {"polygon": [[40, 24], [70, 24], [70, 26], [40, 26]],
        "feather": 0}})")
        .apply(after);
    EXPECT_EQ(maxDiff(after, before, 55, 24), 0) << "the bar is kept";
    EXPECT_LE(std::abs(after.at(55, 21)[2] - 200), 1) << "the fill above is blue";
    EXPECT_LE(std::abs(after.at(55, 21)[0] - 30), 1) << "with none of the bar's red";
}

TEST(ChangeMask, FadeRunsFromFullStrengthToNothingAlongItsLine) {
    const RenderedMask m = renderMask(R"({"polygon": [[0, 0], [80, 0], [80, 60], [0, 60]],
        "feather": 0, "fade": {"from": [40, 10], "to": [40, 50]}})");
    EXPECT_FLOAT_EQ(m.at(40, 5), 1.0f);  // before the start: full
    EXPECT_FLOAT_EQ(m.at(10, 9), 1.0f);  // sideways makes no difference
    EXPECT_GT(m.at(40, 30), 0.3f);       // half way: easing
    EXPECT_LT(m.at(40, 30), 0.7f);
    EXPECT_GT(m.at(40, 20), m.at(40, 40));
    EXPECT_FLOAT_EQ(m.at(40, 55), 0.0f);  // past the end: nothing
}

TEST(ChangeMask, SoftEdgeFadesAcrossTheFeather) {
    const RenderedMask m = renderMask(R"({"ellipse": [40, 30, 20, 20], "feather": 10})");
    EXPECT_FLOAT_EQ(m.at(40, 30), 1.0f);  // centre
    EXPECT_GT(m.at(59, 30), 0.2f);        // on the outline: half way
    EXPECT_LT(m.at(59, 30), 0.8f);
    EXPECT_FLOAT_EQ(m.at(70, 30), 0.0f);  // beyond the feather
    EXPECT_GE(m.box.left, 14);
    EXPECT_LE(m.box.right, 66);
}

TEST(ChangeMask, ColourKeyTakesOnlyPixelsOfItsHue) {
    // Covers the whole picture, keyed to green: only the square may take part.
    const RenderedMask m = renderMask(R"({"polygon": [[0, 0], [80, 0], [80, 60], [0, 60]],
        "feather": 0, "key": {"hue": [90, 150], "soft": 5}})");
    EXPECT_GT(m.at(55, 25), 0.9f);
    EXPECT_EQ(m.at(20, 30), 0.0f);
    EXPECT_EQ(m.at(70, 10), 0.0f);
    EXPECT_GE(m.box.left, 47);
    EXPECT_LE(m.box.right, 63);
}

TEST(PhotoEdit, MalformedEditsAreRefusedWithTheMemberNamed) {
    struct Case {
        const char* edit;
        const char* fault;
    };
    const Case cases[] = {
        {R"([])", "must be an object"},
        {R"({"op": "blur", "mask": {"ellipse": [1, 1, 1, 1]}})", "\"op\""},
        {R"({"op": "hue"})", "\"mask\""},
        {R"({"op": "hue", "mask": {"ellipse": [1, 1, 0, 1]}})", "radii"},
        {R"({"op": "hue", "mask": {"ellipse": [1, 1, 1, 1], "polygon": [[0, 0], [1, 0], [1, 1]]}})",
         "exactly one"},
        {R"({"op": "hue", "mask": {"polygon": [[0, 0], [1, 0]]}})", "three"},
        {R"({"op": "hue", "mask": {"ellipse": [1, 1, 1, 1], "feather": -2}})", "feather"},
        {R"({"op": "hue", "mask": {"ellipse": [1, 1, 1, 1], "key": {"hue": 5}}})", "key"},
        {R"({"op": "hue", "degrees": "a lot", "mask": {"ellipse": [1, 1, 1, 1]}})", "degrees"},
        {R"({"op": "clone", "mask": {"ellipse": [1, 1, 1, 1]}})", "\"from\""},
        {R"({"op": "scale", "center": [1, 1], "factor": 0, "mask": {"ellipse": [1, 1, 1, 1]}})",
         "factor"},
        {R"({"op": "tint", "color": [1, 2], "mask": {"ellipse": [1, 1, 1, 1]}})", "color"},
        {R"({"op": "mirror", "mask": {"ellipse": [1, 1, 1, 1]}})", "axis"},
        {R"({"op": "fill", "mask": {"ellipse": [1, 1, 1, 1]}, "except": {"ellipse": [1, 1]}})",
         "except"},
        {R"({"op": "hue", "mask": {"ellipse": [1, 1, 1, 1], "fade": {"from": [1, 1],
            "to": [1, 1]}}})",
         "fade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        PhotoEdit e;
        std::string error;
        EXPECT_FALSE(PhotoEdit::parse(json::parse(c.edit), e, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}
