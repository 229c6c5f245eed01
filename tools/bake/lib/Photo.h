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

    // The w x h pixels at (x, y) of straight RGBA rows `rgbaWidth` pixels wide (a decoded
    // texture), alpha dropped. The caller keeps the box inside the picture.
    static Photo cut(const uint8_t* rgba, int rgbaWidth, int x, int y, int w, int h) {
        Photo photo(w, h);
        for (int row = 0; row < h; ++row) {
            const uint8_t* src = rgba + (static_cast<size_t>(y + row) * rgbaWidth + x) * 4;
            uint8_t* dst = photo.at(0, row);
            for (int col = 0; col < w; ++col, src += 4, dst += 3) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
        }
        return photo;
    }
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
