// Shelf packing: glyphs of one font are close in height, so shelves waste little and keep the
// layout easy to predict and to check.
#include "tools/bake/lib/GlyphPacker.h"

#include <algorithm>

namespace eng::bake {

namespace {

// Packs onto pages of side x side; false when `onePage` and a second page would be needed.
bool shelfPack(const std::vector<GlyphPacker::Sizes>& sizes, int side, int padding, bool onePage,
               GlyphPacking& out, int& usedHeight) {
    out.placements.assign(sizes.size(), GlyphPlacement{});
    int page = 0;
    int x = padding;
    int shelfY = padding;
    int shelfHeight = 0;
    usedHeight = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        int w = sizes[i].width;
        int h = sizes[i].height;
        if (w <= 0 || h <= 0) {
            continue;
        }
        if (x + w + padding > side) {
            x = padding;
            shelfY += shelfHeight + padding;
            shelfHeight = 0;
        }
        if (shelfY + h + padding > side) {
            if (onePage) {
                return false;
            }
            ++page;
            x = padding;
            shelfY = padding;
            shelfHeight = 0;
        }
        out.placements[i] = GlyphPlacement{page, x, shelfY};
        x += w + padding;
        shelfHeight = std::max(shelfHeight, h);
        usedHeight = std::max(usedHeight, shelfY + h + padding);
    }
    out.pageCount = page + 1;
    return true;
}

}  // namespace

bool GlyphPacker::pack(const std::vector<Sizes>& sizes, int maxSide, int padding, GlyphPacking& out,
                       std::string& error) {
    for (const Sizes& s : sizes) {
        if (s.width + 2 * padding > maxSide || s.height + 2 * padding > maxSide) {
            error = "a glyph of " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                    " does not fit a " + std::to_string(maxSide) + " pixel page";
            return false;
        }
    }
    int usedHeight = 0;
    int side = 16;
    while (side < maxSide && !shelfPack(sizes, side, padding, true, out, usedHeight)) {
        side *= 2;
    }
    if (side >= maxSide) {
        side = maxSide;
        shelfPack(sizes, side, padding, false, out, usedHeight);
    }
    out.pageWidth = side;
    if (out.pageCount > 1) {
        out.pageHeight = side;  // the last page shares the size of the full ones
    } else {
        int height = 1;
        while (height < usedHeight) {
            height *= 2;
        }
        out.pageHeight = std::min(side, height);
    }
    return true;
}

}  // namespace eng::bake
