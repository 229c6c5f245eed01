/*
 * Builds the verdict on one stage in checkStage() and turns it into text in summary() and
 * faultLines(). Faults from the settings and the photographs are copied first, then the two
 * photographs are compared, and only a fair change is held against the answer cells. A step whose
 * input is unusable ends the check early, so the report keeps what was learned so far and its
 * defaults for the rest.
 */
#include "tools/stage/lib/StageCheck.h"

#include <algorithm>
#include <cstdio>

namespace eng::stage {

namespace {

std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", share * 100.0);
    return text;
}

// std::unique drops only neighbouring duplicates, so the sort has to come first. The list is taken
// by value, which leaves the caller's order alone.
std::vector<int> sortedCells(std::vector<int> cells) {
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

}  // namespace

// The early return also keeps the division below from dividing by zero.
double shareInCells(const bake::ChangeAnalysis& analysis, const std::vector<int>& cells) {
    if (analysis.changedPixels <= 0) {
        return 0;
    }
    long long inside = 0;
    // Cells count from 1 and cellPixels from 0, so cell 24 reads cellPixels[23]. A cell listed
    // twice counts once, and one outside the grid adds nothing.
    for (int cell : sortedCells(cells)) {
        if (cell >= 1 && cell <= static_cast<int>(analysis.cellPixels.size())) {
            inside += analysis.cellPixels[cell - 1];
        }
    }
    return static_cast<double>(inside) / analysis.changedPixels;
}

std::string cellList(std::vector<int> cells) {
    cells = sortedCells(std::move(cells));
    if (cells.empty()) {
        return "none";
    }
    std::string text;
    for (int cell : cells) {
        text += (text.empty() ? "" : " ") + std::to_string(cell);
    }
    return text;
}

std::string StageReport::summary() const {
    std::string line = "stage " + std::to_string(stage) + ": ";
    // The analysis is printed once the photographs were compared, even if the change was then
    // judged unfair; the numbers help explain that fault.
    if (measured) {
        const bake::ChangeAnalysis& a = analysis;
        line += "change " + percent(a.share) + " (" + std::to_string(a.changedPixels) + " px) in " +
                std::to_string(a.regions) + (a.regions == 1 ? " place" : " places") + ", box ";
        if (a.box.empty()) {
            line += "none";
        } else {
            line += std::to_string(a.box.left) + "," + std::to_string(a.box.top) + " " +
                    std::to_string(a.box.width()) + "x" + std::to_string(a.box.height());
        }
        line += ", cells " + cellList(a.cells);
    } else {
        line += "change not measured";
    }
    line += ", settings " + cellList(settings.answer) + ", time ";
    line += settings.hasTime ? formatShortest(settings.time) + " s" : "none";
    return line;
}

std::vector<std::string> StageReport::faultLines() const {
    std::vector<std::string> lines;
    for (const std::string& fault : faults) {
        lines.push_back("stage " + std::to_string(stage) + ": fault: " + fault);
    }
    return lines;
}

StageReport checkStage(int stage, const StageSettings& settings, const StagePhotos& photos) {
    StageReport report;
    report.stage = stage;
    report.settings = settings;
    report.faults = settings.faults;
    report.faults.insert(report.faults.end(), photos.faults.begin(), photos.faults.end());

    const bake::Photo& before = photos.before;
    const bake::Photo& after = photos.after;
    if (before.empty() || after.empty()) {
        return report;  // the missing frame is already a fault
    }
    // This must come before the analysis, which compares the two photographs with each other.
    if (before.width != after.width || before.height != after.height) {
        report.faults.push_back("the photographs differ in size: " + bake::stageBeforeFrame(stage) +
                                " is " + std::to_string(before.width) + " x " +
                                std::to_string(before.height) + ", " +
                                bake::stageAfterFrame(stage) + " is " +
                                std::to_string(after.width) + " x " + std::to_string(after.height));
        return report;
    }
    report.measured = true;
    report.analysis = bake::analyseChange(before, after);
    if (!report.analysis.ok) {
        report.faults.push_back("the change is not fair: " + report.analysis.error);
        return report;
    }
    // Reached only for a fair change; until then colourBlind keeps its defaults.
    report.colourBlind = bake::colourBlindSurvival(before, after, report.analysis.mask);
    if (report.colourBlind.weakest() < bake::kMinColourBlindSurvival) {
        report.faults.push_back("a red-green colour-blind eye keeps only " +
                                percent(report.colourBlind.weakest()) +
                                " of the change's strength (at least " +
                                percent(bake::kMinColourBlindSurvival) + " must survive)");
    }
    // Holding an empty answer against the pixels would only repeat that fault.
    if (settings.answer.empty()) {
        return report;
    }
    const std::vector<int> listed = sortedCells(settings.answer);
    // Vector equality depends on order, so this relies on analysis.cells being ascending and free
    // of duplicates, as listed is.
    if (listed != report.analysis.cells) {
        report.faults.push_back("the settings' answer cells " + cellList(listed) +
                                " differ from the cells the change covers " +
                                cellList(report.analysis.cells));
    }
    // A separate test from the one above: a superfluous cell makes the lists differ but cannot
    // lower the cover. With 5300 of 5650 changed pixels inside, the cover is about 0.938, below
    // 0.95, and a second fault is added.
    const double cover = shareInCells(report.analysis, listed);
    if (cover < kMinAnswerCover) {
        report.faults.push_back("only " + percent(cover) +
                                " of the changed pixels lie in the settings' answer cells (at "
                                "least " +
                                percent(kMinAnswerCover) + " must)");
    }
    return report;
}

}  // namespace eng::stage
