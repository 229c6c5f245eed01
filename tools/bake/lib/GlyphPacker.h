// Places glyph images on square-ish font pages with shelves, in the order given, so the same
// glyphs always land on the same pixels.
#pragma once

#include <string>
#include <vector>

namespace eng::bake {

struct GlyphPlacement {
    int page = 0;
    int x = 0;
    int y = 0;
};

struct GlyphPacking {
    int pageWidth = 0;  // the same for every page: a font has one scaleW/scaleH
    int pageHeight = 0;
    int pageCount = 0;
    std::vector<GlyphPlacement> placements;  // one per size, in the same order
};

class GlyphPacker {
public:
    struct Sizes {
        int width;
        int height;
    };
    // Chooses the smallest power-of-two square page (up to maxSide) that holds everything,
    // then trims its height to the power of two the glyphs need; when even maxSide is too
    // small, fills as many maxSide pages as needed. `padding` pixels keep glyphs apart and off
    // the page edges so filtering never picks up a neighbour. Empty glyphs (a space) take no
    // room and get (0, 0) on page 0. False with `error` set when one glyph alone is too big.
    static bool pack(const std::vector<Sizes>& sizes, int maxSide, int padding, GlyphPacking& out,
                     std::string& error);
};

}  // namespace eng::bake
