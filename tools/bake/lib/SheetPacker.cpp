// Skyline packing: frames, tallest first, each go where their top ends lowest (then leftmost)
// on the outline of what is placed so far. Every page width from the widest frame up is tried
// and the smallest page wins, within 2048 a side where possible; of equal areas the squarest
// (phone GPUs take a square page most readily), then the narrower: deterministic.
#include "tools/bake/lib/SheetPacker.h"

#include <algorithm>
#include <climits>

namespace eng::bake {

namespace {

// One run of the outline: [x, x + width) is filled up to y (top-left origin, y down).
struct Segment {
    int x;
    int y;
    int width;
};

int roundUp(int v, int step) {
    return (v + step - 1) / step * step;
}

class Skyline {
public:
    explicit Skyline(int width) : width_(width), segments_{{0, 0, width}} {}

    // Where a cell of w x h rests lowest (then leftmost); false when it does not fit across.
    bool find(int w, int h, int& atX, int& atY) const {
        int bestTop = INT_MAX;
        for (size_t i = 0; i < segments_.size(); ++i) {
            const int x = segments_[i].x;
            if (x + w > width_) {
                break;
            }
            int y = 0;
            for (size_t j = i; j < segments_.size() && segments_[j].x < x + w; ++j) {
                y = std::max(y, segments_[j].y);
            }
            if (y + h < bestTop) {
                bestTop = y + h;
                atX = x;
                atY = y;
            }
        }
        return bestTop != INT_MAX;
    }

    // Raises the outline over [x, x + w) to top; the runs cover the page's width in order, so
    // the new run replaces what it overlaps, between what is left of them on either side.
    void place(int x, int w, int top) {
        std::vector<Segment> next;
        bool inserted = false;
        for (const Segment& s : segments_) {
            const int end = s.x + s.width;
            if (end <= x || s.x >= x + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < x) {
                next.push_back({s.x, s.y, x - s.x});
            }
            if (!inserted) {
                next.push_back({x, top, w});
                inserted = true;
            }
            if (end > x + w) {
                next.push_back({x + w, s.y, end - (x + w)});
            }
        }
        // Neighbours at one height are one run.
        segments_.clear();
        for (const Segment& s : next) {
            if (!segments_.empty() && segments_.back().y == s.y &&
                segments_.back().x + segments_.back().width == s.x) {
                segments_.back().width += s.width;
            } else {
                segments_.push_back(s);
            }
        }
    }

private:
    int width_;
    std::vector<Segment> segments_;
};

// The layout at one page width; false when a frame would pass maxHeight.
bool layout(const std::vector<SheetPacker::Item>& items, int width, int maxHeight,
            std::vector<SheetPacker::Placed>& placed, int& usedWidth, int& usedHeight) {
    const int pad = SheetPacker::kPadding;
    Skyline skyline(width);
    placed.clear();
    usedWidth = 0;
    usedHeight = 0;
    for (const auto& item : items) {
        const int cellW = item.width + 2 * pad;
        const int cellH = item.height + 2 * pad;
        int x = 0;
        int y = 0;
        if (!skyline.find(cellW, cellH, x, y) || y + cellH > maxHeight) {
            return false;
        }
        skyline.place(x, cellW, y + cellH);
        placed.push_back({item.name, x + pad, y + pad, item.width, item.height});
        usedWidth = std::max(usedWidth, x + cellW);
        usedHeight = std::max(usedHeight, y + cellH);
    }
    return true;
}

}  // namespace

SheetPacker::Result SheetPacker::pack(std::vector<Item> items, int maxSide, int align) {
    Result result;
    align = std::max(align, 1);
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.height != b.height) {
            return a.height > b.height;
        }
        return a.width != b.width ? a.width > b.width : a.name < b.name;
    });
    int widest = 1;
    int rowOfAll = 0;  // every frame side by side: no wider page changes anything
    for (const auto& item : items) {
        const int cellW = item.width + 2 * kPadding;
        const int cellH = item.height + 2 * kPadding;
        if (cellW > maxSide || cellH > maxSide) {
            result.error = "frame " + item.name + " (" + std::to_string(item.width) + "x" +
                           std::to_string(item.height) + ") does not fit in " +
                           std::to_string(maxSide) + "x" + std::to_string(maxSide) +
                           " with its border";
            return result;
        }
        widest = std::max(widest, cellW);
        rowOfAll += cellW;
    }
    long long bestArea = -1;
    std::vector<Placed> placed;
    // The smallest page within the preferred side if there is one, else within maxSide.
    for (const int limit : {std::min(kPreferredMaxSide, maxSide), maxSide}) {
        const int lastWidth = std::min(limit, rowOfAll);
        for (int width = widest; width <= lastWidth; ++width) {
            int usedW = 0;
            int usedH = 0;
            if (!layout(items, width, limit, placed, usedW, usedH)) {
                continue;
            }
            const int pageW = std::min(roundUp(std::max(usedW, 1), align), limit);
            const int pageH = std::min(roundUp(std::max(usedH, 1), align), limit);
            const long long area = static_cast<long long>(pageW) * pageH;
            const int side = std::max(pageW, pageH);
            const int bestSide = std::max(result.width, result.height);
            const bool better = bestArea < 0 || area < bestArea ||
                                (area == bestArea &&
                                 (side < bestSide || (side == bestSide && pageW < result.width)));
            if (better) {
                bestArea = area;
                result.width = pageW;
                result.height = pageH;
                result.frames = placed;
            }
        }
        if (bestArea >= 0) {
            break;
        }
    }
    if (bestArea < 0) {
        result.error = std::to_string(items.size()) + " frames do not fit in " +
                       std::to_string(maxSide) + "x" + std::to_string(maxSide);
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace eng::bake
