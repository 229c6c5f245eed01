// The photo board played through the real program: which prints take a finger for the saved
// progress, what a chosen stage leaves on disk for the top scene's continue, the board's
// tutorial, the message after the ending and the way back to the top.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "AhaRun.h"
#include "engine/base/FileUtils.h"

namespace aha::play {
namespace {

// A quiet ad service: no interstitial, nothing offered.
constexpr const char* kAdConfig = R"({"status": 200, "release_status": "0"})";

// The centre of stage s's print in design units: the cell's origin on the 5 x 5 grid plus the
// button's place in its cell (the board hangs from the top of a 1136-high window).
std::string stageAt(int stage) {
    // Stages count from 1 and stand five to a row, so both steps work on stage - 1: stage 9 gives
    // 8, hence row 1 and column 3. Stage 5 gives 4 and stays at the end of row 0, where 5 / 5
    // would push it down a row.
    const int row = (stage - 1) / 5;
    const int column = (stage - 1) % 5;
    char point[64];
    // y gets smaller as the row grows, so the row is subtracted. Stage 9 comes out as "435.25
    // 816.75" and stage 1 as "89.50 932.00"; two decimals are enough to print the quarter steps of
    // the 115.25 grid without rounding.
    std::snprintf(point, sizeof point, "%.2f %.2f", 45 + 115.25 * column + 44.5,
                  900 - 115.25 * row + 32);
    return point;
}

class StageBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
    }
    static void set(AhaRun& run, const std::string& key, const std::string& value) {
        // A failed ASSERT in a helper returns from the helper only: the calling test goes on, with
        // the failure and its key on record.
        ASSERT_EQ(run.store({"set", key, value}).exitCode, 0) << key;
    }
    static AhaResult onBoard(AhaRun& run, const std::string& script) {
        // The stream is a temporary, closed at the end of this statement, so the config is
        // complete on disk before the program is started with its path.
        std::ofstream(run.scratch("ads.json")) << kAdConfig;
        return run.play("wait-scene stage_select\n" + script,
                        {"--start", "stage_select", "--ad-service", run.scratch("ads.json")});
    }
    static std::string firstLine(int number) { return AhaRun::firstLineOf(number); }
};

TEST_F(StageBoardTest, AnOpenPrintStartsItsStageAndALockedOneTakesNoFinger) {
    const struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> progress;
        int stage;
        bool plays;
    } cases[] = {
        {"fresh install, stage 1", {}, 1, true},
        {"fresh install, stage 2", {}, 2, false},
        {"fresh install, a line key before the tutorials' end",
         {{"stage_release_line1", "true"}},
         6,
         false},
        {"after the tutorials, line 1 open",
         {{"tutorial_end", "true"}, {"stage_release_line1", "true"}},
         9,
         true},
        {"after the tutorials, line 2 closed", {{"tutorial_end", "true"}}, 12, false},
        {"a cleared stage of a closed line",
         {{"tutorial_end", "true"}, {"stage_clear7", "true"}},
         7,
         false},
    };
    for (const Case& c : cases) {
        AhaRun run;
        set(run, "tutorial_stage01_end", "true");
        for (const auto& [key, value] : c.progress) {
            set(run, key, value);
        }
        const AhaResult r = onBoard(run, "mark\ntap-at " + stageAt(c.stage) + "\nwait 0.1\n");
        ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r.describe();
        // The text has to match the program's log letter for letter, spelling included; changed
        // here alone, the cases that play would no longer find it.
        const std::string logged = "staeg:" + std::to_string(c.stage);
        // Comparing with `plays` checks both directions: an open print must log, sound and save,
        // and a locked one must do none of the three.
        EXPECT_EQ(r.find("log", {{"text", logged}}) != nullptr, c.plays) << c.name;
        EXPECT_EQ(r.find("se", {{"action", "play"}, {"id", 20}}) != nullptr, c.plays) << c.name;
        const nlohmann::json* written = r.find("store", {{"key", "last_play_stage"}});
        // This one is an ASSERT because `written` is dereferenced below whenever the case plays.
        ASSERT_EQ(written != nullptr, c.plays) << c.name;
        if (c.plays) {
            EXPECT_EQ(written->at("value"), c.stage) << c.name;
            // Flushed before anything else happens.
            bool flushed = false;
            // A flush counts if its time is not earlier than the write's. Equal times are
            // accepted, so a write and a flush stamped alike pass.
            for (const auto& e : r.events) {
                if (e.at("t") >= written->at("t") && e.at("kind") == "flush") {
                    flushed = true;
                    break;
                }
            }
            EXPECT_TRUE(flushed) << c.name;
        }
        // Read back by a separate command after the play has ended, so it is the saved value that
        // counts. Stage 9 expects "9" and the newline; a locked print expects "1", although no
        // case sets the key.
        EXPECT_EQ(run.store({"get", "last_play_stage"}).out,
                  (c.plays ? std::to_string(c.stage) : "1") + "\n")
            << c.name;
    }
}

TEST_F(StageBoardTest, TheEndingsMessageShowsUnderTheBoard) {
    for (bool ending : {true, false}) {
        AhaRun run;
        set(run, "show_ending", ending ? "true" : "false");
        const AhaResult r = onBoard(run, std::string("expect ") + (ending ? "visible" : "hidden") +
                                             " stage_select_message\n");
        EXPECT_EQ(r.exitCode, 0) << ending << "\n" << r.describe();
    }
}

TEST_F(StageBoardTest, TheBoardsTutorialRunsOnceAfterTheTutorials) {
    AhaRun run;
    set(run, "tutorial_end", "true");
    std::string script = "mark\nwait 0.2\n";
    // The taps have to be enough to reach the tutorial's end, or the expectation after them fails.
    // They land at y 150, well below the lowest row of prints, which is centred at y 471, so the
    // taps are not aimed at a print.
    for (int i = 0; i < 14; ++i) {
        script += "tap-at 320 150\nwait 0.3\n";
    }
    script += "expect store tutorial_stage01_end true\n";
    const AhaResult first = onBoard(run, script);
    ASSERT_EQ(first.exitCode, 0) << first.describe();
    EXPECT_TRUE(first.find("log", {{"text", firstLine(6)}})) << first.describe();

    // The same run keeps its store, so this start meets the flag saved by the first one. The
    // second's wait gives a tutorial time to appear before its absence is checked.
    const AhaResult second = onBoard(run, "wait 1\n");
    ASSERT_EQ(second.exitCode, 0) << second.describe();
    EXPECT_FALSE(second.find("log", {{"text", firstLine(6)}})) << "seen already";
}

TEST_F(StageBoardTest, TheTopButtonGoesBackToTheTop) {
    AhaRun run;
    const AhaResult r = onBoard(run, "tap btnTop\nwait-scene top 2\n");
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("host", {{"method", "trackView"}, {"args", {"写真選択"}}}));
}

}  // namespace
}  // namespace aha::play
