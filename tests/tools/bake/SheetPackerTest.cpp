// The skyline packer: frames never overlap, keep their border inside the texture, leave no
// empty rows or columns, come out in the same places whatever order they are given in, and a
// frame that cannot fit is named.
#include "tools/bake/lib/SheetPacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using eng::bake::SheetPacker;

namespace {

// A fixed pseudo-random mix of sizes, from slivers to large panels.
std::vector<SheetPacker::Item> mixedItems(int count) {
    std::vector<SheetPacker::Item> items;
    uint32_t state = 12345;
    auto next = [&](int range) {
        state = state * 1664525u + 1013904223u;
        return 1 + static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < count; ++i) {
        items.push_back({"f" + std::to_string(i) + ".png", next(120), next(90)});
    }
    return items;
}

}  // namespace

TEST(SheetPacker, FramesAndTheirBordersNeverOverlapOrLeaveTheTexture) {
    const auto items = mixedItems(60);
    const SheetPacker::Result r = SheetPacker::pack(items);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.frames.size(), items.size());

    const int pad = SheetPacker::kPadding;
    int right = 0;
    int bottom = 0;
    long long covered = 0;
    for (size_t i = 0; i < r.frames.size(); ++i) {
        const auto& a = r.frames[i];
        auto item = std::find_if(items.begin(), items.end(),
                                 [&](const auto& it) { return it.name == a.name; });
        ASSERT_NE(item, items.end());
        EXPECT_EQ(a.width, item->width);
        EXPECT_EQ(a.height, item->height);
        EXPECT_GE(a.x - pad, 0) << a.name;
        EXPECT_GE(a.y - pad, 0) << a.name;
        EXPECT_LE(a.x + a.width + pad, r.width) << a.name;
        EXPECT_LE(a.y + a.height + pad, r.height) << a.name;
        right = std::max(right, a.x + a.width + pad);
        bottom = std::max(bottom, a.y + a.height + pad);
        covered += static_cast<long long>(a.width + 2 * pad) * (a.height + 2 * pad);
        for (size_t j = i + 1; j < r.frames.size(); ++j) {
            const auto& b = r.frames[j];
            // Bordered cells are disjoint, so frames are at least 2 * pad apart.
            const bool apart =
                a.x + a.width + pad <= b.x - pad || b.x + b.width + pad <= a.x - pad ||
                a.y + a.height + pad <= b.y - pad || b.y + b.height + pad <= a.y - pad;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
    // The page ends where the frames do, and the frames fill most of it.
    EXPECT_EQ(r.width, right);
    EXPECT_EQ(r.height, bottom);
    EXPECT_GT(static_cast<double>(covered) / (static_cast<double>(r.width) * r.height), 0.85);
}

TEST(SheetPacker, LayoutDependsOnTheFramesNotTheirOrder) {
    auto items = mixedItems(25);
    const auto first = SheetPacker::pack(items);
    std::reverse(items.begin(), items.end());
    const auto reversed = SheetPacker::pack(items);
    ASSERT_TRUE(first.ok && reversed.ok);
    EXPECT_EQ(first.width, reversed.width);
    EXPECT_EQ(first.height, reversed.height);
    ASSERT_EQ(first.frames.size(), reversed.frames.size());
    for (size_t i = 0; i < first.frames.size(); ++i) {
        EXPECT_EQ(first.frames[i].name, reversed.frames[i].name);
        EXPECT_EQ(first.frames[i].x, reversed.frames[i].x);
        EXPECT_EQ(first.frames[i].y, reversed.frames[i].y);
    }
    // Packing order: tallest first, equal heights widest first, then by name.
    for (size_t i = 1; i < first.frames.size(); ++i) {
        const auto& p = first.frames[i - 1];
        const auto& q = first.frames[i];
        EXPECT_TRUE(p.height > q.height ||
                    (p.height == q.height &&
                     (p.width > q.width || (p.width == q.width && p.name < q.name))));
    }
}

TEST(SheetPacker, SizeLimitsAreExactAndNameTheFrame) {
    const int side = 64;
    const int fits = side - 2 * SheetPacker::kPadding;
    const struct {
        const char* what;
        std::vector<SheetPacker::Item> items;
        bool ok;
        const char* error;
    } cases[] = {
        {"fills the texture", {{"full.png", fits, fits}}, true, ""},
        {"one pixel too wide", {{"wide.png", fits + 1, 4}}, false, "frame wide.png (61x4)"},
        {"one pixel too tall",
         {{"a.png", 4, 4}, {"tall.png", 4, fits + 1}},
         false,
         "frame tall.png"},
        {"too many together", std::vector<SheetPacker::Item>(5, {"", 30, 30}), false,
         "5 frames do not fit in 64x64"},
        {"a 1x1 frame", {{"dot.png", 1, 1}}, true, ""},
    };
    for (const auto& c : cases) {
        auto items = c.items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].name.empty()) {
                items[i].name = "n" + std::to_string(i);
            }
        }
        const auto r = SheetPacker::pack(items, side);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
    const auto full = SheetPacker::pack({{"full.png", fits, fits}}, side);
    EXPECT_EQ(full.width, side);
    EXPECT_EQ(full.height, side);
    EXPECT_EQ(full.frames[0].x, SheetPacker::kPadding);
}

TEST(SheetPacker, OfEqualAreasTheSquarestPageWins) {
    // Eight 500 x 1000 frames (504 x 1004 with their borders) fill 2 x 4, 4 x 2 and 8 x 1 pages
    // alike; phones take the squarest most readily.
    std::vector<SheetPacker::Item> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back({"f" + std::to_string(i), 500, 1000});
    }
    const SheetPacker::Result r = SheetPacker::pack(items);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.width, 4 * 504);
    EXPECT_EQ(r.height, 2 * 1004);
}

// A long strip would be the smallest page, but some phones take no side beyond 2048: the page
// stays within it while the frames fit, and goes beyond only for frames that cannot.
TEST(SheetPacker, PagesKeepWithinTheSideEveryPhoneTakesWhenTheyCan) {
    // Three 1000 x 1000 frames: a row of three (3012 x 1004) is the smallest page, but two rows
    // of two (2008 x 2008) keep within the side.
    std::vector<SheetPacker::Item> squares;
    for (int i = 0; i < 3; ++i) {
        squares.push_back({"square" + std::to_string(i), 1000, 1000});
    }
    const SheetPacker::Result r = SheetPacker::pack(squares);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.width, 2008);
    EXPECT_EQ(r.height, 2008);

    const SheetPacker::Result wide = SheetPacker::pack({{"panorama", 3000, 100}});
    ASSERT_TRUE(wide.ok) << wide.error;
    EXPECT_EQ(wide.width, 3004);
}

// A photo sheet: twelve 640 x 480 photographs in a 3 x 4 grid, the page rounded up to whole
// 16-pixel JPEG blocks (1932 x 1936 -> 1936 x 1936), the photographs where a 2048 page had them.
TEST(SheetPacker, AlignedPagesRoundTheirSidesUp) {
    std::vector<SheetPacker::Item> items;
    for (int i = 0; i < 12; ++i) {
        items.push_back({"photo" + std::to_string(10 + i), 640, 480});
    }
    const SheetPacker::Result r = SheetPacker::pack(items, SheetPacker::kMaxSide, 16);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.width, 1936);
    EXPECT_EQ(r.height, 1936);
    for (size_t i = 0; i < r.frames.size(); ++i) {
        EXPECT_EQ(r.frames[i].x, 2 + 644 * static_cast<int>(i % 3)) << r.frames[i].name;
        EXPECT_EQ(r.frames[i].y, 2 + 484 * static_cast<int>(i / 3)) << r.frames[i].name;
    }
}
