// The overlay: found from the exact pictures, drawn over the decoded before photo, and checked
// against it once both textures have been decoded back.
#include "tools/bake/lib/StageOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace eng::bake {

namespace {

// How far the overlay reaches past the last changed pixel.
constexpr int kRim = 2;
// A pixel that moved this many levels (in its largest channel) is the after photo alone;
// fainter moves keep that much of the decoded before pixel's grain.
constexpr int kFullChange = 16;

int largestMove(const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

}  // namespace

PixelBox overlayBox(const Photo& before, const Photo& after) {
    PixelBox box{before.width, before.height, 0, 0};
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (largestMove(before.at(x, y), after.at(x, y)) > 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    if (box.empty()) {
        return {};
    }
    box.left = std::max(0, box.left - kRim);
    box.top = std::max(0, box.top - kRim);
    box.right = std::min(before.width, box.right + kRim);
    box.bottom = std::min(before.height, box.bottom + kRim);
    // Even sides: grow right (or left at the edge), so the centre offset is whole.
    auto even = [](int& lo, int& hi, int limit) {
        if ((hi - lo) % 2 != 0) {
            if (hi < limit) {
                ++hi;
            } else if (lo > 0) {
                --lo;
            }
        }
    };
    even(box.left, box.right, before.width);
    even(box.top, box.bottom, before.height);
    return box;
}

SheetFrame overlayFrame(const std::string& name, const Photo& before, const Photo& after,
                        const Photo& shownBefore, const PixelBox& box) {
    SheetFrame frame;
    frame.name = name;
    frame.width = box.width();
    frame.height = box.height();
    frame.sourceWidth = before.width;
    frame.sourceHeight = before.height;
    frame.sourceX = box.left;
    frame.sourceY = box.top;
    frame.argb.resize(static_cast<size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* b = before.at(box.left + x, box.top + y);
            const uint8_t* a = after.at(box.left + x, box.top + y);
            const uint8_t* s = shownBefore.at(box.left + x, box.top + y);
            const double m = std::min(1.0, largestMove(a, b) / static_cast<double>(kFullChange));
            uint32_t word = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // The decoded before pixel moved as the exact one moved, easing into the after
                // photo itself where the move is large.
                const double grain = s[c] + (a[c] - b[c]);
                const double v = std::clamp(grain * (1 - m) + a[c] * m, 0.0, 255.0);
                word |= static_cast<uint32_t>(std::lround(v)) << (16 - 8 * c);
            }
            frame.argb[static_cast<size_t>(y) * frame.width + x] = word;
        }
    }
    return frame;
}

Photo shownAfter(const Photo& shownBefore, const uint8_t* rgba, int stride, const PixelBox& box) {
    Photo out = shownBefore;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            const uint8_t* src = rgba + (static_cast<size_t>(y) * stride + x) * 4;
            uint8_t* dst = out.at(box.left + x, box.top + y);
            // Straight alpha over, as the renderer blends; the overlay is opaque, so exact.
            for (int c = 0; c < 3; ++c) {
                dst[c] =
                    static_cast<uint8_t>((src[c] * src[3] + dst[c] * (255 - src[3]) + 127) / 255);
            }
        }
    }
    return out;
}

Shimmer unchangedButShownDifferently(const Photo& before, const Photo& after,
                                     const Photo& shownBefore, const Photo& shownAfter) {
    Shimmer out;
    int unchanged = 0;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (largestMove(before.at(x, y), after.at(x, y)) != 0) {
                continue;
            }
            ++unchanged;
            const int move = largestMove(shownBefore.at(x, y), shownAfter.at(x, y));
            if (move != 0) {
                ++out.pixels;
                out.maxLevels = std::max(out.maxLevels, move);
            }
        }
    }
    out.share = unchanged ? static_cast<double>(out.pixels) / unchanged : 0;
    return out;
}

}  // namespace eng::bake
