// Where a stage's photograph changes, measured from the pixels of the picture before and after
// the change, and which cells of the answer grid a player may tap to name it.
//
// The grid lies over the top-left 640 x 480 pixels of the picture: 10 rows and 10 columns of
// 64 x 48, cell = 10 * row + column + 1 (row 0 at the top, 1 ... 100).
#pragma once

#include "tools/bake/lib/Photo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng::bake {

struct ChangeRules {
    // A pixel has changed when one of its channels moved by at least this much (0 ... 255).
    int threshold = 24;
    // Changed pixels grow by this many pixels (a square), so that a change whose middle is
    // nearly the same colour as before still counts as one region.
    int dilation = 2;
    // Regions of fewer changed pixels (before growing) are specks, not the change.
    int minRegionPixels = 24;
    // The change must cover at least this share of the 640 x 480 grid.
    double minShare = 0.003;
    // A cell is an answer when this share of its own pixels changed ...
    double cellShareOfCell = 0.10;
    // ... or when it holds this share of the whole change.
    double cellShareOfChange = 0.05;
    // The answer cells hold at least this share of the change: cells the two rules above leave
    // out join, busiest first, until they do.
    double minCoverage = 0.95;
    // A change that reaches over more rows or columns than this cannot be pointed at.
    int maxSpanCells = 5;
};

struct ChangeAnalysis {
    bool ok = false;
    // Why the change is not fair when !ok, in words for the author:
    // "the change covers only 0.12 % of the picture (at least 0.30 % is needed)".
    std::string error;

    int changedPixels = 0;   // in the grid, specks left out, before growing
    double share = 0;        // changedPixels / (640 * 480)
    int regions = 0;         // separate changed regions (after growing), specks left out
    PixelBox box;            // around every changed pixel counted
    std::vector<int> cells;  // answer cells, ascending
    // Per pixel of the picture: 1 where it counts as changed (after growing), else 0.
    std::vector<uint8_t> mask;
    // Changed pixels per cell (index cell - 1), before growing.
    std::vector<int> cellPixels;
};

// before and after must have the same size; a picture smaller than 640 x 480 fails. A change
// that fails a rule still reports what was measured (pixels, box, cells so far).
ChangeAnalysis analyseChange(const Photo& before, const Photo& after,
                             const ChangeRules& rules = {});

constexpr int kGridColumns = 10;
constexpr int kGridRows = 10;
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 48;
constexpr int kGridWidth = kGridColumns * kCellWidth;  // 640
constexpr int kGridHeight = kGridRows * kCellHeight;   // 480

// Cell number (1 ... 100) of a pixel inside the grid, or 0 outside it.
int cellAt(int x, int y);

}  // namespace eng::bake
