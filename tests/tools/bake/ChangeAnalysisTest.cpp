// The answer cells of a stage, computed from small synthetic pairs: a gently textured picture,
// the same picture with faint noise, and a rectangle, disc or soft disc of changed colour.
// Cell numbers are checked exactly.
#include "tools/bake/lib/ChangeAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using eng::bake::analyseChange;
using eng::bake::cellAt;
using eng::bake::ChangeAnalysis;
using eng::bake::ChangeRules;
using eng::bake::Photo;
using eng::bake::PixelBox;

namespace {

// A gently textured picture: a slow gradient plus a fine pattern, every channel well inside
// 0 ... 255 so a change of +-70 never clips.
Photo textured(int w, int h) {
    Photo p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = p.at(x, y);
            const int fine = (x * 7 + y * 13) % 17 - 8;
            px[0] = static_cast<uint8_t>(100 + x / 16 + fine);
            px[1] = static_cast<uint8_t>(110 + y / 16 - fine);
            px[2] = static_cast<uint8_t>(120 + (x + y) / 32 + fine / 2);
        }
    }
    return p;
}

Photo flat(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Photo p(w, h);
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        p.rgb[i] = r;
        p.rgb[i + 1] = g;
        p.rgb[i + 2] = b;
    }
    return p;
}

uint8_t clampByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Faint noise everywhere, well below the threshold (as after a JPEG round trip): +-10.
void addNoise(Photo& p) {
    uint32_t state = 12345;
    for (auto& byte : p.rgb) {
        state = state * 1664525u + 1013904223u;
        byte = clampByte(byte + static_cast<int>((state >> 24) % 21) - 10);
    }
}

// Moves the red channel of one pixel by delta (green the other way, so it reads as a new colour).
void shift(Photo& p, int x, int y, int delta) {
    uint8_t* px = p.at(x, y);
    px[0] = clampByte(px[0] + delta);
    px[1] = clampByte(px[1] - delta / 2);
}

// Rectangles, right and bottom exclusive.
void paintRect(Photo& p, const PixelBox& r, int delta = 70) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            shift(p, x, y, delta);
        }
    }
}

// A disc whose change is full up to `inner` and fades linearly to nothing at `outer`.
void paintSoftDisc(Photo& p, int cx, int cy, double inner, double outer, int delta) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double r = std::hypot(x - cx, y - cy);
            if (r >= outer) {
                continue;
            }
            const double fade = r <= inner ? 1.0 : (outer - r) / (outer - inner);
            shift(p, x, y, static_cast<int>(std::lround(delta * fade)));
        }
    }
}

int area(const PixelBox& r) {
    return r.width() * r.height();
}

// ---- The table: one or more rectangles on a textured picture with faint noise. -------------

struct RectCase {
    const char* name;
    int width, height;
    std::vector<PixelBox> rects;
    bool ok;
    std::vector<int> cells;  // exactly
    std::string errorPart;   // when !ok: a piece of the error
};

std::ostream& operator<<(std::ostream& out, const RectCase& c) {
    return out << c.name;
}

const RectCase kRectCases[] = {
    // Cell 1 is x 0..63, y 0..47; cell 45 is x 256..319, y 192..239 (row 4, column 4).
    {"inside_one_cell", 640, 480, {{10, 10, 50, 40}}, true, {1}, ""},
    {"inside_one_cell_middle", 640, 480, {{265, 200, 310, 230}}, true, {45}, ""},
    {"across_a_column_border", 640, 480, {{300, 200, 340, 230}}, true, {45, 46}, ""},
    {"across_a_row_border", 640, 480, {{270, 220, 300, 260}}, true, {45, 55}, ""},
    {"across_a_corner", 640, 480, {{300, 220, 340, 260}}, true, {45, 46, 55, 56}, ""},
    // 1900 pixels in cell 1, one row of 50 in cell 11: under 10 % of a cell and under 5 % of
    // the change, so cell 11 is no answer.
    {"sliver_in_a_neighbour_is_not_an_answer", 640, 480, {{10, 10, 60, 49}}, true, {1}, ""},
    // 120 pixels in cell 11: under 10 % of the cell (307.2) but over 5 % of the change (82).
    {"neighbour_holding_5_percent_of_the_change", 640, 480, {{10, 10, 50, 51}}, true, {1, 11}, ""},
    // Cells 3 and 13 hold 7 x 48 = 336 pixels each: over 10 % of a cell, under 5 % of 12960.
    {"neighbour_holding_10_percent_of_its_cell",
     640,
     480,
     {{0, 0, 135, 96}},
     true,
     {1, 2, 3, 11, 12, 13},
     ""},
    {"right_edge_cell_10", 640, 480, {{600, 5, 640, 45}}, true, {10}, ""},
    {"bottom_edge_cell_91", 640, 480, {{0, 440, 40, 480}}, true, {91}, ""},
    {"corner_cell_100", 640, 480, {{600, 440, 640, 480}}, true, {100}, ""},
    // A larger picture: a change that ends on the grid's last column and row is fair although
    // its growth spills over.
    {"larger_picture_change_ending_on_the_grid_edge",
     700,
     520,
     {{600, 440, 640, 480}},
     true,
     {100},
     ""},
    {"larger_picture_change_outside_the_grid",
     700,
     520,
     {{650, 100, 690, 140}},
     false,
     {},
     "outside the answer grid (1600 pixels right of or below 640 x 480)"},
    // 40 x 40, half of it right of the grid: cells still measured from the inside half.
    {"larger_picture_change_partly_outside",
     700,
     520,
     {{620, 100, 660, 140}},
     false,
     {30},
     "outside the answer grid (800 pixels right of or below 640 x 480)"},
    // 40 x 30, 10 rows inside the grid (cell 92) and 20 below it.
    {"larger_picture_change_below_the_grid",
     700,
     520,
     {{70, 470, 110, 500}},
     false,
     {92},
     "(800 pixels right of or below 640 x 480)"},
    // 20 x 20 = 400 pixels = 0.13 % of the grid.
    {"too_small",
     640,
     480,
     {{10, 10, 30, 30}},
     false,
     {1},
     "the change covers only 0.13 % of the picture (at least 0.30 % is needed)"},
    {"two_blobs_far_apart",
     640,
     480,
     {{10, 10, 50, 40}, {590, 435, 630, 475}},
     false,
     {1, 100},
     "the change is spread over 2 places"},
    {"three_blobs",
     640,
     480,
     {{10, 10, 50, 40}, {300, 200, 340, 230}, {590, 435, 630, 475}},
     false,
     {1, 45, 46, 100},
     "the change is spread over 3 places"},
    // Two halves of one change, 4 pixels apart: the growth joins them into one region.
    {"halves_4_pixels_apart_are_one_change",
     640,
     480,
     {{265, 200, 285, 230}, {289, 200, 309, 230}},
     true,
     {45},
     ""},
    // 6 pixels apart they stay two regions of half the change each.
    {"halves_6_pixels_apart_are_two_places",
     640,
     480,
     {{265, 200, 285, 230}, {291, 200, 311, 230}},
     false,
     {45},
     "spread over 2 places"},
    // Columns 0 ... 6 (x 10 ... 413) of row 2 (y 96 ... 143): 7 columns of cells.
    {"spanning_7_columns",
     640,
     480,
     {{10, 100, 414, 140}},
     false,
     {21, 22, 23, 24, 25, 26, 27},
     "too spread out to point at: it reaches over 7 columns and 1 row"},
    // Rows 0 ... 5 (y 10 ... 269) of column 1 (x 64 ... 127).
    {"spanning_6_rows",
     640,
     480,
     {{70, 10, 100, 270}},
     false,
     {2, 12, 22, 32, 42, 52},
     "reaches over 1 column and 6 rows"},
    // Exactly 5 columns is still fair.
    {"spanning_5_columns", 640, 480, {{10, 100, 310, 140}}, true, {21, 22, 23, 24, 25}, ""},
};

class ChangeAnalysisTableTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(ChangeAnalysisTableTest, Cells) {
    const RectCase& c = GetParam();
    const Photo before = textured(c.width, c.height);
    Photo after = before;
    addNoise(after);
    int expectedPixels = 0;
    PixelBox expectedBox{c.width, c.height, 0, 0};
    for (const auto& r : c.rects) {
        paintRect(after, r);
        // The part inside the grid (the rects of the table do not overlap).
        const int gl = std::min(r.left, 640), gr = std::min(r.right, 640);
        const int gt = std::min(r.top, 480), gb = std::min(r.bottom, 480);
        expectedPixels += (gr - gl) * (gb - gt);
        expectedBox = {std::min(expectedBox.left, r.left), std::min(expectedBox.top, r.top),
                       std::max(expectedBox.right, r.right),
                       std::max(expectedBox.bottom, r.bottom)};
    }

    const ChangeAnalysis a = analyseChange(before, after);
    EXPECT_EQ(a.ok, c.ok) << a.error;
    if (c.ok) {
        EXPECT_EQ(a.error, "");
    } else {
        EXPECT_NE(a.error.find(c.errorPart), std::string::npos) << a.error;
    }
    EXPECT_EQ(a.cells, c.cells);
    // Even a failed analysis reports what it measured.
    EXPECT_EQ(a.changedPixels, expectedPixels);
    EXPECT_DOUBLE_EQ(a.share, expectedPixels / 307200.0);
    EXPECT_EQ(a.box.left, expectedBox.left);
    EXPECT_EQ(a.box.top, expectedBox.top);
    EXPECT_EQ(a.box.right, expectedBox.right);
    EXPECT_EQ(a.box.bottom, expectedBox.bottom);
    ASSERT_EQ(a.cellPixels.size(), 100u);
    int sum = 0;
    for (int v : a.cellPixels) {
        sum += v;
    }
    EXPECT_EQ(sum, expectedPixels);
    EXPECT_EQ(a.mask.size(), static_cast<size_t>(c.width) * c.height);
}

INSTANTIATE_TEST_SUITE_P(ChangeAnalysisTable, ChangeAnalysisTableTest,
                         ::testing::ValuesIn(kRectCases),
                         [](const ::testing::TestParamInfo<RectCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Single cases. --------------------------------------------------------------------------

TEST(ChangeAnalysisTest, CellAtNumbersTheGrid) {
    EXPECT_EQ(cellAt(0, 0), 1);
    EXPECT_EQ(cellAt(63, 47), 1);
    EXPECT_EQ(cellAt(64, 0), 2);
    EXPECT_EQ(cellAt(639, 0), 10);
    EXPECT_EQ(cellAt(0, 48), 11);
    EXPECT_EQ(cellAt(300, 220), 45);
    EXPECT_EQ(cellAt(0, 479), 91);
    EXPECT_EQ(cellAt(639, 479), 100);
    EXPECT_EQ(cellAt(640, 0), 0);
    EXPECT_EQ(cellAt(0, 480), 0);
    EXPECT_EQ(cellAt(-1, 10), 0);
    EXPECT_EQ(cellAt(10, -1), 0);
}

TEST(ChangeAnalysisTest, CountsRegionsAndMasksTheGrownChange) {
    const Photo before = flat(640, 480, 90, 120, 150);
    Photo after = before;
    const PixelBox r{265, 200, 310, 230};
    paintRect(after, r);
    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.regions, 1);
    EXPECT_EQ(a.changedPixels, area(r));
    EXPECT_EQ(a.cellPixels[44], area(r));
    EXPECT_EQ(a.cells, std::vector<int>({45}));
    auto mask = [&](int x, int y) { return a.mask[static_cast<size_t>(y) * 640 + x]; };
    EXPECT_EQ(mask(280, 215), 1);
    // Grown by 2: the two pixels around the rectangle count, the third does not.
    EXPECT_EQ(mask(r.left - 2, r.top - 2), 1);
    EXPECT_EQ(mask(r.right + 1, r.bottom + 1), 1);
    EXPECT_EQ(mask(r.left - 3, 215), 0);
    EXPECT_EQ(mask(r.right + 2, 215), 0);
    EXPECT_EQ(mask(280, r.bottom + 2), 0);
    int ones = 0;
    for (uint8_t m : a.mask) {
        ones += m;
    }
    EXPECT_EQ(ones, (r.width() + 4) * (r.height() + 4));
}

TEST(ChangeAnalysisTest, SpecksOfNoiseAreIgnored) {
    const Photo before = textured(640, 480);
    Photo after = before;
    addNoise(after);
    const PixelBox r{300, 220, 340, 260};
    paintRect(after, r);
    // Lone changed pixels and small clumps (fewer than 24 pixels), far from the change and
    // from each other, some right at the picture's corners.
    const int specks[][2] = {{0, 0},     {639, 0},  {0, 479},   {639, 479}, {20, 300},
                             {100, 100}, {500, 50}, {600, 400}, {150, 420}, {450, 300}};
    for (const auto& s : specks) {
        shift(after, s[0], s[1], 120);
    }
    paintRect(after, {50, 200, 54, 204}, 120);    // 16 pixels
    paintRect(after, {550, 150, 553, 157}, 120);  // 21 pixels

    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.regions, 1);
    EXPECT_EQ(a.changedPixels, area(r));
    EXPECT_EQ(a.cells, std::vector<int>({45, 46, 55, 56}));
    EXPECT_EQ(a.box.left, r.left);
    EXPECT_EQ(a.box.top, r.top);
    EXPECT_EQ(a.box.right, r.right);
    EXPECT_EQ(a.box.bottom, r.bottom);
    EXPECT_EQ(a.mask[0], 0);
    EXPECT_EQ(a.mask[100 * 640 + 100], 0);
    EXPECT_EQ(a.mask[202 * 640 + 52], 0);
    EXPECT_EQ(a.cellPixels[0], 0);
    EXPECT_EQ(a.cellPixels[99], 0);
}

TEST(ChangeAnalysisTest, SpecksOutsideTheGridDoNotFail) {
    const Photo before = textured(700, 520);
    Photo after = before;
    paintRect(after, {265, 200, 310, 230});
    shift(after, 660, 100, 120);
    shift(after, 100, 500, 120);
    paintRect(after, {680, 500, 684, 504}, 120);
    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.cells, std::vector<int>({45}));
    EXPECT_EQ(a.mask[static_cast<size_t>(100) * 700 + 660], 0);
}

TEST(ChangeAnalysisTest, OnlySpecksChangedIsTooSmall) {
    const Photo before = textured(640, 480);
    Photo after = before;
    shift(after, 100, 100, 120);
    shift(after, 400, 300, 120);
    const ChangeAnalysis a = analyseChange(before, after);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.error.find("covers only 0.00 %"), std::string::npos) << a.error;
    EXPECT_NE(a.error.find("2 changed pixels are all specks"), std::string::npos) << a.error;
    EXPECT_EQ(a.changedPixels, 0);
    EXPECT_EQ(a.regions, 0);
    EXPECT_TRUE(a.cells.empty());
    EXPECT_TRUE(a.box.empty());
}

TEST(ChangeAnalysisTest, ASmallStrayPieceBesideTheChangeIsNoSecondPlace) {
    // 2400 pixels in one place and a 10 x 10 piece (4 % of the change) in the next cell.
    const Photo before = textured(640, 480);
    Photo after = before;
    paintRect(after, {265, 200, 305, 260});
    paintRect(after, {330, 210, 340, 220});
    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.regions, 2);
    EXPECT_EQ(a.changedPixels, 2500);
    // Cell 46 holds 100 pixels: under 307.2 and under 5 % of 2500 (125).
    EXPECT_EQ(a.cells, std::vector<int>({45, 55}));
    EXPECT_EQ(a.box.right, 340);
}

TEST(ChangeAnalysisTest, SoftEdgeBelowTheThresholdIsNotCounted) {
    // Full change up to r = 12, fading to nothing at r = 30: it reaches the threshold (24 of 60)
    // up to r = 22.8, inside cell 45 (y 192 ... 239), while the faint rim reaches cells 35 and 55.
    const Photo before = textured(640, 480);
    Photo after = before;
    paintSoftDisc(after, 288, 216, 12, 30, 60);
    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.cells, std::vector<int>({45}));
    EXPECT_EQ(a.regions, 1);
    EXPECT_GE(a.box.top, 192);
    EXPECT_LE(a.box.bottom, 240);
    EXPECT_GT(a.changedPixels, 1500);  // pi * 22.8^2 = 1633
    EXPECT_LT(a.changedPixels, 1750);
    EXPECT_EQ(a.cellPixels[34], 0);
    EXPECT_EQ(a.cellPixels[54], 0);

    // With a lower threshold the rim counts and spills over the cell's border.
    ChangeRules loose;
    loose.threshold = 8;
    const ChangeAnalysis b = analyseChange(before, after, loose);
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_LT(b.box.top, 192);
    EXPECT_GT(b.cellPixels[34], 0);
    EXPECT_GT(b.changedPixels, a.changedPixels);
}

TEST(ChangeAnalysisTest, ADiscAcrossFourCells) {
    const Photo before = flat(640, 480, 200, 180, 160);
    Photo after = before;
    paintSoftDisc(after, 320, 240, 25, 25.5, -80);
    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.cells, std::vector<int>({45, 46, 55, 56}));
    EXPECT_EQ(a.regions, 1);
}

TEST(ChangeAnalysisTest, NothingChanged) {
    const Photo before = textured(640, 480);
    Photo after = before;
    addNoise(after);  // below the threshold everywhere
    const ChangeAnalysis a = analyseChange(before, after);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.error.find("nothing changed"), std::string::npos) << a.error;
    EXPECT_EQ(a.changedPixels, 0);
    EXPECT_TRUE(a.cells.empty());
    EXPECT_EQ(a.cellPixels.size(), 100u);
}

TEST(ChangeAnalysisTest, DifferentSizesFail) {
    const Photo before = textured(640, 480);
    const Photo after = textured(700, 520);
    const ChangeAnalysis a = analyseChange(before, after);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, "the pictures differ in size: before is 640 x 480, after is 700 x 520");
    EXPECT_TRUE(a.cells.empty());
}

TEST(ChangeAnalysisTest, PicturesSmallerThanTheGridFail) {
    const Photo before = textured(640, 479);
    Photo after = before;
    paintRect(after, {10, 10, 60, 40});
    const ChangeAnalysis a = analyseChange(before, after);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, "the pictures are 640 x 479, smaller than the 640 x 480 answer grid");

    const ChangeAnalysis empty = analyseChange(Photo(), Photo());
    EXPECT_FALSE(empty.ok);
    EXPECT_NE(empty.error.find("smaller than the 640 x 480 answer grid"), std::string::npos);
}

TEST(ChangeAnalysisTest, APictureWithTooFewBytesFails) {
    const Photo before = textured(640, 480);
    Photo after = before;
    after.rgb.resize(after.rgb.size() - 3);
    const ChangeAnalysis a = analyseChange(before, after);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.error.find("after picture holds 921597 bytes"), std::string::npos) << a.error;
}

TEST(ChangeAnalysisTest, TheRulesCanBeTuned) {
    const Photo before = textured(640, 480);
    Photo after = before;
    paintRect(after, {10, 10, 30, 30});  // 400 pixels, 0.13 %
    ChangeRules rules;
    rules.minShare = 0.001;
    const ChangeAnalysis a = analyseChange(before, after, rules);
    EXPECT_TRUE(a.ok) << a.error;

    // Without growth, halves 2 pixels apart are two places.
    Photo split = before;
    paintRect(split, {265, 200, 285, 230});
    paintRect(split, {287, 200, 307, 230});
    EXPECT_TRUE(analyseChange(before, split).ok);
    ChangeRules noGrowth;
    noGrowth.dilation = 0;
    const ChangeAnalysis b = analyseChange(before, split, noGrowth);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.regions, 2);
    EXPECT_NE(b.error.find("spread over 2 places"), std::string::npos) << b.error;

    // A wider span allowed.
    Photo wide = before;
    paintRect(wide, {10, 100, 414, 140});
    ChangeRules sevenColumns;
    sevenColumns.maxSpanCells = 7;
    EXPECT_TRUE(analyseChange(before, wide, sevenColumns).ok);
}

TEST(ChangeAnalysisTest, AlwaysSomeCellWhenSomethingCounts) {
    // Rules under which no cell would qualify: the cell with the most changed pixels is taken.
    const Photo before = textured(640, 480);
    Photo after = before;
    paintRect(after, {300, 200, 340, 230});
    paintRect(after, {300, 230, 310, 240}, 70);  // a little more in cell 45
    ChangeRules strict;
    strict.cellShareOfCell = 2.0;
    strict.cellShareOfChange = 2.0;
    strict.minCoverage = 0;
    const ChangeAnalysis a = analyseChange(before, after, strict);
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_EQ(a.cells, std::vector<int>({45}));
}

TEST(ChangeAnalysisTest, SliversTogetherJoinUntilTheAnswerHoldsTheChange) {
    // A block filling cell 45 (x 256..320, y 192..240) and reaching 2 px into its neighbours:
    // each sliver is under both share rules, but together they are 13 % of the change, so the
    // busiest join (above and below, then the left one of the tie) until the cells hold 95 %.
    const Photo before = textured(640, 480);
    Photo after = before;
    paintRect(after, {254, 190, 322, 242});
    const ChangeAnalysis a = analyseChange(before, after);
    ASSERT_TRUE(a.ok) << a.error;
    long long covered = 0;
    for (int cell : a.cells) {
        covered += a.cellPixels[cell - 1];
    }
    EXPECT_GE(covered, 0.95 * a.changedPixels);
    EXPECT_EQ(a.cells, std::vector<int>({35, 44, 45, 55}));

    ChangeRules shareRulesOnly;
    shareRulesOnly.minCoverage = 0;
    EXPECT_EQ(analyseChange(before, after, shareRulesOnly).cells, std::vector<int>({45}));
}

}  // namespace
