// What the program tests of the play share: a run of `aha` whose data directory has seen every
// tutorial (or none), the stages' answer cells from the baked settings, and script lines that
// tap through a tutorial.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AhaRun.h"
#include "engine/base/Value.h"

namespace aha::play {

class PlayRun : public ::testing::Test {
protected:
    void SetUp() override;

    // Every tutorial flag of the play, the result and the board, as after the first stages.
    void seeAllTutorials();
    // `aha store set KEY true` for each key.
    void setTrue(const std::vector<std::string>& keys);

    // The baked settings.
    static const eng::ValueMap& settings();
    // The answer cells of `stage` in the order of their keys "1", "2", ...
    static std::vector<int> answersOf(int stage);
    // A cell beside one of `stage`'s answers that is none of them.
    static int neighbourOf(int stage);
    // Two taps a line (the first completes the typing, the second moves on) through scenario
    // `number`, away from every button.
    static std::string tapsThrough(int number);

    static double timeOf(const nlohmann::json* event);

    AhaRun aha;
};

}  // namespace aha::play
