// Whether one stage is fair and its settings match its pictures: the change is measured from the
// pixels and the answer cells the settings list are held against the cells the change covers.
#pragma once

#include "tools/bake/lib/ChangeAnalysis.h"
#include "tools/bake/lib/ColourBlindView.h"
#include "tools/stage/lib/StagePack.h"

#include <string>
#include <vector>

namespace eng::stage {

// The answer cells must hold at least this share of the changed pixels: a player who taps
// squarely on the change must never be told it is somewhere else.
constexpr double kMinAnswerCover = 0.95;

struct StageReport {
    int stage = 0;
    StageSettings settings;
    bool measured = false;  // both photographs were there, of one size, and were compared
    bake::ChangeAnalysis analysis;
    bake::ColourBlindSurvival colourBlind;  // of the change, once it is fair
    // Settings, pack and analysis faults together, in that order.
    std::vector<std::string> faults;

    bool good() const { return faults.empty(); }
    // "stage 7: change 1.84 % (5650 px) in 1 place, box 212,140 96x72, cells 24 25 34 35,
    // settings 24 25 34 35, time 12 s"; what could not be known reads "not measured" / "none".
    std::string summary() const;
    // "stage 7: fault: <fault>", one per fault.
    std::vector<std::string> faultLines() const;
};

// The share (0 ... 1) of the change's pixels that lie in `cells`; 0 when nothing changed.
double shareInCells(const bake::ChangeAnalysis& analysis, const std::vector<int>& cells);

// "24 25 34 35" (ascending), or "none".
std::string cellList(std::vector<int> cells);

StageReport checkStage(int stage, const StageSettings& settings, const StagePhotos& photos);

}  // namespace eng::stage
