// Shelf packing: tall frames first fill rows left to right; each power-of-two width is tried
// and the smallest texture area wins; of equal areas the squarest (a 2048 x 2048 page rather
// than 1024 x 4096, which some phone GPUs refuse), then the narrower: deterministic.
#include "tools/bake/lib/SheetPacker.h"

#include <algorithm>

namespace eng::bake {

namespace {

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// Shelf layout at a fixed width; false when a shelf would pass maxHeight.
bool layout(const std::vector<SheetPacker::Item>& items, int width, int maxHeight,
            std::vector<SheetPacker::Placed>& placed, int& usedHeight) {
    const int pad = SheetPacker::kPadding;
    placed.clear();
    int x = 0, y = 0, shelf = 0;
    for (const auto& item : items) {
        const int cellW = item.width + 2 * pad;
        const int cellH = item.height + 2 * pad;
        if (cellW > width) {
            return false;
        }
        if (x + cellW > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        if (y + cellH > maxHeight) {
            return false;
        }
        placed.push_back({item.name, x + pad, y + pad, item.width, item.height});
        x += cellW;
        shelf = std::max(shelf, cellH);
    }
    usedHeight = y + shelf;
    return true;
}

}  // namespace

SheetPacker::Result SheetPacker::pack(std::vector<Item> items, int maxSide) {
    Result result;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.height != b.height ? a.height > b.height : a.name < b.name;
    });
    int widest = 1;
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
    }
    long long bestArea = -1;
    std::vector<Placed> placed;
    for (int width = nextPowerOfTwo(widest); width <= maxSide; width *= 2) {
        int used = 0;
        if (!layout(items, width, maxSide, placed, used)) {
            continue;
        }
        const int height = nextPowerOfTwo(std::max(used, 1));
        const long long texArea = static_cast<long long>(width) * height;
        const bool squarer =
            texArea == bestArea && std::max(width, height) < std::max(result.width, result.height);
        if (bestArea < 0 || texArea < bestArea || squarer) {
            bestArea = texArea;
            result.width = width;
            result.height = height;
            result.frames = placed;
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
