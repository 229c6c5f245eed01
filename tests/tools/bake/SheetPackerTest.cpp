// The shelf packer: frames never overlap, keep their border inside the texture, come out in
// the same places whatever order they are given in, and a frame that cannot fit is named.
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

bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace

TEST(SheetPacker, FramesAndTheirBordersNeverOverlapOrLeaveTheTexture) {
    const auto items = mixedItems(60);
    const SheetPacker::Result r = SheetPacker::pack(items);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.frames.size(), items.size());
    EXPECT_TRUE(isPowerOfTwo(r.width));
    EXPECT_TRUE(isPowerOfTwo(r.height));

    const int pad = SheetPacker::kPadding;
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
        for (size_t j = i + 1; j < r.frames.size(); ++j) {
            const auto& b = r.frames[j];
            // Bordered cells are disjoint, so frames are at least 2 * pad apart.
            const bool apart =
                a.x + a.width + pad <= b.x - pad || b.x + b.width + pad <= a.x - pad ||
                a.y + a.height + pad <= b.y - pad || b.y + b.height + pad <= a.y - pad;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }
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
    // Packing order: tallest first, equal heights by name.
    for (size_t i = 1; i < first.frames.size(); ++i) {
        const auto& p = first.frames[i - 1];
        const auto& q = first.frames[i];
        EXPECT_TRUE(p.height > q.height || (p.height == q.height && p.name < q.name));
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
    // Eight 500 x 1000 frames fill 1024 x 4096, 2048 x 2048 and 4096 x 1024 alike; phones take
    // the square page most readily.
    std::vector<SheetPacker::Item> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back({"f" + std::to_string(i), 500, 1000});
    }
    const SheetPacker::Result r = SheetPacker::pack(items);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.width, 2048);
    EXPECT_EQ(r.height, 2048);
}
