// Places frames on one sprite-sheet texture: shelves of frames sorted by height, each frame
// with a border of repeated edge pixels, never rotated, the same layout for the same frames.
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
        int width = 0;  // powers of two, so any renderer can wrap or mipmap the texture
        int height = 0;
        std::vector<Placed> frames;  // in packing order: height descending, then name
        std::string error;           // names the frame that cannot fit, when there is one
    };

    // Names must be unique and sizes at least 1x1 (checked by the caller).
    static Result pack(std::vector<Item> items, int maxSide = kMaxSide);
};

}  // namespace eng::bake
