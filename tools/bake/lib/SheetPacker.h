// Places frames on one sprite-sheet texture: a skyline of frames sorted by height, each frame
// with a border of repeated edge pixels, never rotated, on the smallest page that holds them,
// the same layout for the same frames.
#pragma once

#include <string>
#include <vector>

namespace eng::bake {

class SheetPacker {
public:
    // Border around every frame, filled with its edge pixels, so that a scaled sprite samples
    // its own colours instead of the neighbour's. Frames are 2 * kPadding apart.
    static constexpr int kPadding = 2;
    static constexpr int kMaxSide = 4096;
    // Some phone GPUs take no texture side beyond this; a page stays within it when it can.
    static constexpr int kPreferredMaxSide = 2048;

    struct Item {
        std::string name;
        int width = 0;
        int height = 0;
    };
    struct Placed {
        std::string name;
        int x = 0;  // the frame's own pixels, top-left origin, without the border
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Result {
        bool ok = false;
        // Just what the frames cover, rounded up to a multiple of `align`: no power of two, no
        // empty rows or columns (every renderer of ours clamps and never mipmaps).
        int width = 0;
        int height = 0;
        std::vector<Placed> frames;  // in packing order: height descending, then width, name
        std::string error;           // names the frame that cannot fit, when there is one
    };

    // Names must be unique and sizes at least 1x1 (checked by the caller). The smallest page
    // with no side beyond kPreferredMaxSide wins; only frames that fit no such page go up to
    // maxSide. `align` rounds the page's sides up (a JPEG page to whole 16-pixel blocks, so its
    // edge frames decode as they would inside a larger picture).
    static Result pack(std::vector<Item> items, int maxSide = kMaxSide, int align = 1);
};

}  // namespace eng::bake
