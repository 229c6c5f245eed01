// Where a stage's photograph changes. One pass marks the changed pixels, a separable running-count
// filter grows them (a square of side 2 * dilation + 1), a union-find over runs of grown pixels
// finds the 8-connected regions, and a last pass over the runs keeps the regions that are not
// specks and counts their pixels per cell. The pixel buffers are flat, one byte per pixel: a
// 640 x 480 pair takes a few milliseconds.
//
// Choices the header leaves open:
// - "partly outside the grid" is judged on the changed pixels themselves, not on the grown ones,
//   so a change that ends on the grid's last column is fair even when its growth spills over.
// - The box is around every kept changed pixel of the picture (also those outside the grid), so
//   a change that fails for lying outside still shows the author where it is.
// - "The change" against which a region is real (>= 10 %) is every kept changed pixel.
// - The rules are checked in this order and the first that fails is the error: nothing changed,
//   outside the grid, too small (also when only specks changed), spread over several places,
//   too spread out to point at.
#include "tools/bake/lib/ChangeAnalysis.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

namespace eng::bake {

namespace {

constexpr int kGridPixels = kGridWidth * kGridHeight;     // 307200
constexpr int kPixelsPerCell = kCellWidth * kCellHeight;  // 3072
constexpr int kCellCount = kGridColumns * kGridRows;
// A region holding at least this share of the change is a place of its own, not a stray bit.
constexpr double kRealRegionShare = 0.10;
// Larger pictures would overflow the int run numbers and pixel counts.
constexpr long long kMaxPixels = 1LL << 28;

std::string sizeText(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

std::string plural(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Two shares as percentages with 2 decimals, or more (up to 4) while they would read the same,
// so that "0.30 % ... at least 0.30 %" does not happen for 0.2999 %.
std::pair<std::string, std::string> percentPair(double a, double b) {
    char ta[32];
    char tb[32];
    for (int decimals = 2;; ++decimals) {
        std::snprintf(ta, sizeof ta, "%.*f", decimals, a * 100.0);
        std::snprintf(tb, sizeof tb, "%.*f", decimals, b * 100.0);
        if (decimals >= 4 || std::string(ta) != tb) {
            break;
        }
    }
    return {ta, tb};
}

// changed[i] = 1 where a channel moved by at least threshold; returns how many.
int markChanged(const Photo& before, const Photo& after, int threshold,
                std::vector<uint8_t>& changed) {
    const size_t n = static_cast<size_t>(before.width) * before.height;
    changed.assign(n, 0);
    const uint8_t* a = before.rgb.data();
    const uint8_t* b = after.rgb.data();
    int count = 0;
    // Branch-free: the loop runs over every pixel and a change is rare.
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* pa = a + 3 * i;
        const uint8_t* pb = b + 3 * i;
        const int d0 = std::abs(pb[0] - pa[0]);
        const int d1 = std::abs(pb[1] - pa[1]);
        const int d2 = std::abs(pb[2] - pa[2]);
        const uint8_t c = std::max(d0, std::max(d1, d2)) >= threshold ? 1 : 0;
        changed[i] = c;
        count += c;
    }
    return count;
}

// grown = changed grown by r pixels in x and y (a square), by running counts: O(pixels) for any r.
void grow(const std::vector<uint8_t>& changed, int w, int h, int r, std::vector<uint8_t>& grown) {
    const size_t n = static_cast<size_t>(w) * h;
    if (r <= 0) {
        grown = changed;
        return;
    }
    // Across: wide[x] = 1 when a changed pixel lies in [x - r, x + r] of the same row.
    std::vector<uint8_t> wide(n, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = &changed[static_cast<size_t>(y) * w];
        uint8_t* out = &wide[static_cast<size_t>(y) * w];
        int run = 0;
        for (int x = 0; x <= std::min(w - 1, r); ++x) {
            run += in[x];
        }
        for (int x = 0; x < w; ++x) {
            out[x] = run > 0 ? 1 : 0;
            if (x + r + 1 < w) {
                run += in[x + r + 1];
            }
            if (x - r >= 0) {
                run -= in[x - r];
            }
        }
    }
    // Down: grown[y] = 1 when wide is 1 in one of the rows [y - r, y + r] of the same column.
    grown.assign(n, 0);
    std::vector<int> column(static_cast<size_t>(w), 0);
    int added = 0;    // rows [0, added) are in column
    int removed = 0;  // rows [0, removed) have left it again
    for (int y = 0; y < h; ++y) {
        for (; added <= std::min(h - 1, y + r); ++added) {
            const uint8_t* row = &wide[static_cast<size_t>(added) * w];
            for (int x = 0; x < w; ++x) {
                column[x] += row[x];
            }
        }
        for (; removed < y - r; ++removed) {
            const uint8_t* row = &wide[static_cast<size_t>(removed) * w];
            for (int x = 0; x < w; ++x) {
                column[x] -= row[x];
            }
        }
        uint8_t* out = &grown[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            out[x] = column[x] > 0 ? 1 : 0;
        }
    }
}

// A row's stretch of grown pixels, [x0, x1), and the region (1 ...) it belongs to.
struct Run {
    int y, x0, x1;
    int region;
};

// The runs of grown pixels in raster order, each with its 8-connected region; returns the
// number of regions. A run joins (union-find) every run of the row above that touches it, also
// diagonally; the regions are numbered in the order they first appear.
int findRegions(const std::vector<uint8_t>& grown, int w, int h, std::vector<Run>& runs) {
    runs.clear();
    std::vector<int> parent;
    auto find = [&parent](int i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    size_t above = 0, aboveEnd = 0;  // the runs of the row above
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &grown[static_cast<size_t>(y) * w];
        const size_t rowStart = runs.size();
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && row[x]) {
                ++x;
            }
            const int id = static_cast<int>(runs.size());
            runs.push_back({y, x0, x, 0});
            parent.push_back(id);
            // A run above that ends left of this one's left neighbour touches no later run.
            while (above < aboveEnd && runs[above].x1 < x0) {
                ++above;
            }
            for (size_t j = above; j < aboveEnd && runs[j].x0 <= x; ++j) {
                const int ra = find(static_cast<int>(j));
                const int rb = find(id);
                if (ra != rb) {
                    parent[std::max(ra, rb)] = std::min(ra, rb);
                }
            }
        }
        above = rowStart;
        aboveEnd = runs.size();
    }
    // A set's root is its first run (unions keep the smaller id), so it is numbered first.
    int next = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int root = find(static_cast<int>(i));
        runs[i].region = root == static_cast<int>(i) ? ++next : runs[root].region;
    }
    return next;
}

// The size and shape of the two pictures; the error names the first that is wrong.
std::string pictureFault(const Photo& before, const Photo& after) {
    if (before.width != after.width || before.height != after.height) {
        return "the pictures differ in size: before is " + sizeText(before.width, before.height) +
               ", after is " + sizeText(after.width, after.height);
    }
    const int w = before.width;
    const int h = before.height;
    if (w < kGridWidth || h < kGridHeight) {
        return "the pictures are " + sizeText(w, h) + ", smaller than the " +
               sizeText(kGridWidth, kGridHeight) + " answer grid";
    }
    if (static_cast<long long>(w) * h > kMaxPixels) {
        return "the pictures are " + sizeText(w, h) + ", too large to compare";
    }
    const size_t n = static_cast<size_t>(w) * h;
    for (const auto& [photo, name] : {std::pair{&before, "before"}, std::pair{&after, "after"}}) {
        if (photo->rgb.size() != n * 3) {
            return std::string("the ") + name + " picture holds " +
                   std::to_string(photo->rgb.size()) + " bytes, not " + sizeText(w, h) + " x 3";
        }
    }
    return {};
}

// Which regions are the change and which are specks, with the counts the rules judge.
struct RegionTally {
    std::vector<uint8_t> kept;  // per region (1 ...): 1 when it is not a speck
    int count = 0;              // regions kept
    long long keptPixels = 0;   // changed pixels in the kept regions, in the whole picture
    long long outsidePixels = 0;
    int speckPixels = 0;
    int realRegions = 0;  // kept regions that hold a real share of the change
};

RegionTally tallyRegions(const std::vector<Run>& runs, int regionCount,
                         const std::vector<uint8_t>& changed, int w, const ChangeRules& rules) {
    // Changed pixels per region, and how many of them lie outside the grid.
    std::vector<int> regionPixels(static_cast<size_t>(regionCount) + 1, 0);
    std::vector<int> regionOutside(static_cast<size_t>(regionCount) + 1, 0);
    for (const Run& run : runs) {
        const uint8_t* row = &changed[static_cast<size_t>(run.y) * w];
        for (int x = run.x0; x < run.x1; ++x) {
            if (row[x]) {
                ++regionPixels[run.region];
                if (x >= kGridWidth || run.y >= kGridHeight) {
                    ++regionOutside[run.region];
                }
            }
        }
    }
    RegionTally tally;
    tally.kept.assign(static_cast<size_t>(regionCount) + 1, 0);
    for (int region = 1; region <= regionCount; ++region) {
        if (regionPixels[region] >= rules.minRegionPixels) {
            tally.kept[region] = 1;
            ++tally.count;
            tally.keptPixels += regionPixels[region];
            tally.outsidePixels += regionOutside[region];
        } else {
            tally.speckPixels += regionPixels[region];
        }
    }
    for (int region = 1; region <= regionCount; ++region) {
        if (tally.kept[region] &&
            regionPixels[region] >= kRealRegionShare * static_cast<double>(tally.keptPixels)) {
            ++tally.realRegions;
        }
    }
    return tally;
}

// The mask, the box, the changed pixels per cell and their share, from the kept regions.
void measureKept(const std::vector<Run>& runs, const std::vector<uint8_t>& changed, int w,
                 const RegionTally& tally, ChangeAnalysis& result) {
    result.mask.assign(changed.size(), 0);
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (const Run& run : runs) {
        if (!tally.kept[run.region]) {
            continue;
        }
        const size_t row = static_cast<size_t>(run.y) * w;
        std::fill(result.mask.begin() + row + run.x0, result.mask.begin() + row + run.x1, 1);
        for (int x = run.x0; x < run.x1; ++x) {
            if (!changed[row + x]) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, run.y);
            bottom = std::max(bottom, run.y + 1);
            if (const int cell = cellAt(x, run.y)) {
                ++result.cellPixels[cell - 1];
                ++result.changedPixels;
            }
        }
    }
    if (tally.keptPixels > 0) {
        result.box = {left, top, right, bottom};
    }
    result.share = static_cast<double>(result.changedPixels) / kGridPixels;
}

// The answer cells: those the share rules name, then the busiest others until the answer holds
// nearly all of the change, since a player taps wherever it shows (and never none).
void chooseCells(const ChangeRules& rules, ChangeAnalysis& result) {
    for (int c = 0; c < kCellCount; ++c) {
        const int pixels = result.cellPixels[c];
        if (pixels > 0 && (pixels >= rules.cellShareOfCell * kPixelsPerCell ||
                           pixels >= rules.cellShareOfChange * result.changedPixels)) {
            result.cells.push_back(c + 1);
        }
    }
    long long covered = 0;
    for (int cell : result.cells) {
        covered += result.cellPixels[cell - 1];
    }
    while (result.changedPixels > 0 &&
           (result.cells.empty() || covered < rules.minCoverage * result.changedPixels)) {
        int best = -1;
        for (int c = 0; c < kCellCount; ++c) {
            const bool taken =
                std::find(result.cells.begin(), result.cells.end(), c + 1) != result.cells.end();
            if (!taken && result.cellPixels[c] > 0 &&
                (best < 0 || result.cellPixels[c] > result.cellPixels[best])) {
                best = c;
            }
        }
        if (best < 0) {
            break;
        }
        result.cells.push_back(best + 1);
        covered += result.cellPixels[best];
    }
    std::sort(result.cells.begin(), result.cells.end());
}

// How many columns and rows of cells the box reaches over, within the grid.
std::pair<int, int> spanOf(const PixelBox& box) {
    if (box.empty() || box.left >= kGridWidth || box.top >= kGridHeight) {
        return {0, 0};
    }
    return {(std::min(box.right, kGridWidth) - 1) / kCellWidth - box.left / kCellWidth + 1,
            (std::min(box.bottom, kGridHeight) - 1) / kCellHeight - box.top / kCellHeight + 1};
}

// The first rule the change breaks, in words for the author, or nothing.
std::string ruleBroken(const ChangeAnalysis& result, const RegionTally& tally, int rawChanged,
                       const ChangeRules& rules) {
    const auto [spanColumns, spanRows] = spanOf(result.box);
    if (rawChanged == 0) {
        return "nothing changed between the two pictures (no pixel moved by " +
               std::to_string(rules.threshold) + " or more in a channel)";
    }
    if (tally.outsidePixels > 0) {
        return "the change lies partly outside the answer grid (" +
               plural(tally.outsidePixels, "pixel", "pixels") + " right of or below " +
               sizeText(kGridWidth, kGridHeight) + ")";
    }
    if (result.share < rules.minShare) {
        const auto [have, need] = percentPair(result.share, rules.minShare);
        std::string error = "the change covers only " + have + " % of the picture (at least " +
                            need + " % is needed)";
        if (result.changedPixels == 0) {
            error += ": the " +
                     plural(tally.speckPixels, "changed pixel is a speck",
                            "changed pixels are all specks") +
                     " of fewer than " + std::to_string(rules.minRegionPixels) + " pixels";
        }
        return error;
    }
    if (tally.realRegions > 1) {
        return "the change is spread over " + std::to_string(tally.realRegions) +
               " places (each holds at least 10 % of the changed pixels); it must be one";
    }
    if (spanColumns > rules.maxSpanCells || spanRows > rules.maxSpanCells) {
        return "the change is too spread out to point at: it reaches over " +
               plural(spanColumns, "column", "columns") + " and " +
               plural(spanRows, "row", "rows") + " of cells (at most " +
               std::to_string(rules.maxSpanCells) + " of each)";
    }
    return {};
}

}  // namespace

int cellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kGridWidth || y >= kGridHeight) {
        return 0;
    }
    return kGridColumns * (y / kCellHeight) + x / kCellWidth + 1;
}

ChangeAnalysis analyseChange(const Photo& before, const Photo& after, const ChangeRules& rules) {
    ChangeAnalysis result;
    result.cellPixels.assign(kCellCount, 0);
    result.error = pictureFault(before, after);
    if (!result.error.empty()) {
        return result;
    }
    const int w = before.width;
    const int h = before.height;

    std::vector<uint8_t> changed;
    const int rawChanged = markChanged(before, after, rules.threshold, changed);
    std::vector<uint8_t> grown;
    grow(changed, w, h, rules.dilation, grown);
    std::vector<Run> runs;
    const int regionCount = findRegions(grown, w, h, runs);
    const RegionTally tally = tallyRegions(runs, regionCount, changed, w, rules);
    result.regions = tally.count;
    measureKept(runs, changed, w, tally, result);
    chooseCells(rules, result);

    result.error = ruleBroken(result, tally, rawChanged, rules);
    result.ok = result.error.empty();
    return result;
}

}  // namespace eng::bake
