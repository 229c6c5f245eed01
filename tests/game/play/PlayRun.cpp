/*
 * Writes progress flags through the store command and turns the baked settings into cell numbers
 * and script lines for a run. Flags have to be set before the play they are meant to affect. The
 * settings come from the pack, so a test without one is skipped before its body runs.
 */
#include "PlayRun.h"

#include "game/AnswerCells.h"

#include "engine/base/FileUtils.h"

namespace aha::play {

void PlayRun::SetUp() {
    if (!AhaRun::packAvailable()) {
        GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
    }
}

void PlayRun::seeAllTutorials() {
    setTrue({"tutorial01_end", "tutorial02_end", "tutorial03_end", "tutorial04_end",
             "tutorial05_end", "tutorial_end", "tutorial_stage01_end", "tutorial_stage02_end",
             "tutorial_stage03_end", "tutorial_detail_end"});
}

// A failed write marks the test failed and leaves the remaining keys unset, but ASSERT_EQ returns
// only from here, so the caller carries on.
void PlayRun::setTrue(const std::vector<std::string>& keys) {
    for (const auto& key : keys) {
        const AhaResult r = aha.store({"set", key, "true"});
        ASSERT_EQ(r.exitCode, 0) << r.describe();
    }
}

const eng::ValueMap& PlayRun::settings() {
    return AhaRun::packSettings();
}

std::vector<int> PlayRun::answersOf(int stage) {
    std::vector<int> cells;
    const eng::ValueMap& answers =
        eng::valueAtPath(settings(), "stage/" + std::to_string(stage) + "/answer").asValueMap();
    // Looking keys up by number keeps cell 10 after cell 2, which sorting the keys as text would
    // not.
    for (size_t i = 1; i <= answers.size(); ++i) {
        const auto it = answers.find(std::to_string(i));
        if (it != answers.end()) {
            cells.push_back(it->second.asInt());
        }
    }
    return cells;
}

int PlayRun::neighbourOf(int stage) {
    return aha::test::neighbourOf(answersOf(stage));
}

std::string PlayRun::tapsThrough(int number) {
    const size_t lines =
        eng::valueAtPath(settings(), "scenario/" + std::to_string(number)).asValueMap().size();
    std::string script;
    // A scenario of 3 lines gives 6 taps.
    for (size_t i = 0; i < lines; ++i) {
        script += "tap-at 600 20\ntap-at 600 20\n";
    }
    return script;
}

// A missing event gives -1, earlier than a run's first frame at 0.
double PlayRun::timeOf(const nlohmann::json* event) {
    return event == nullptr ? -1 : event->at("t").get<double>();
}

}  // namespace aha::play
