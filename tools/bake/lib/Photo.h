// A photograph while it is being baked: 8-bit RGB, rows top-down, no alpha (a photo is opaque).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::bake {

struct Photo {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes

    Photo() = default;
    Photo(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A box of pixels, right and bottom exclusive; empty when right <= left or bottom <= top.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

}  // namespace eng::bake
