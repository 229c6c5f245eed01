// Playing the stages in the program, headless, the way a player does: every stage's answer
// cells against a cell beside them, the tutorials of a first play, the tick's timing, the line
// a clear opens and what a stray touch does.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PlayRun.h"

namespace aha::play {
namespace {

class PlayStagesTest : public PlayRun {
protected:
    // The time the gauge showed: the end of the countdown starts the stage's music.
    static double gaugeTime(const AhaResult& r) {
        return timeOf(r.find("bgm", {{"action", "play"}, {"id", 1}}));
    }
    // Round 0 loses once beside the answers, tries again and wins on the first answer cell; round k
    // wins on the k-th cell. Each stage's next leads on, 25 to 1.
    static std::string roundOfStages(size_t round) {
        std::string s;
        for (int stage = 1; stage <= 25; ++stage) {
            const std::vector<int> answers = PlayRun::answersOf(stage);
            const std::string n = std::to_string(stage);
            s += "wait-scene play\nwait 6.5\n";
            if (round == 0) {
                s += "tap-cell " + std::to_string(PlayRun::neighbourOf(stage)) + "\n";
                s += "expect visible imgResult02\nexpect store stage_clear" + n + " false\n";
                s += "wait 1\ntap btnReplay\nexpect hidden imgResult02\nwait 6.5\n";
            }
            s += "mark\ntap-cell " + std::to_string(answers[round % answers.size()]) + "\n";
            s += "expect visible imgResult01\nexpect store stage_clear" + n + " true\n";
            s += "expect event \"args\":[\"鑑定\",\"ステージ" + n + "\",\"成功\"]\n";
            s += "wait 1\ntap btnNext\n";
            s += "expect store last_play_stage " + std::to_string(stage == 25 ? 1 : stage + 1) +
                 "\n";
        }
        return s + "wait-scene play\nquit\n";
    }
};

TEST_F(PlayStagesTest, EveryAnswerCellOfEveryStageWinsAndACellBesideLoses) {
    seeAllTutorials();
    size_t rounds = 0;
    for (int stage = 1; stage <= 25; ++stage) {
        ASSERT_NE(neighbourOf(stage), 0) << "stage " << stage;
        rounds = std::max(rounds, answersOf(stage).size());
    }
    for (size_t round = 0; round < rounds; ++round) {
        const AhaResult r = aha.play(roundOfStages(round), {"--start", "play", "--stage", "1"});
        ASSERT_EQ(r.exitCode, 0) << "round " << round << "\n" << r.describe();
    }
}

TEST_F(PlayStagesTest, TheFirstPlayEverRunsItsTutorialsInTurn) {
    // Scenario 1 first; then the countdown; tutorial 2 holds the gauge (13 s would have run
    // out), tutorial 3 comes once the change is complete and holds it too; the time-out brings
    // the first failure's tutorial.
    const std::string script = "wait-scene play\nexpect visible imgTextBox\n" + tapsThrough(1) +
                               "expect event \"kind\":\"notify\",\"name\":\"call_game_start\"\n"
                               "expect visible imgPlayText\nwait 6.5\n"
                               "expect visible imgTextBox\nwait 20\nexpect hidden imgResult02\n" +
                               tapsThrough(2) +
                               "expect store tutorial02_end true\nwait 9.7\n"
                               "expect visible imgTextBox\nwait 20\nexpect hidden imgResult02\n" +
                               tapsThrough(3) +
                               "expect store tutorial03_end true\nwait 6\n"
                               "expect visible imgResult02\nexpect visible imgTextBox\nquit\n";
    const AhaResult r = aha.play(script, {"--start", "play", "--stage", "1", "--origin", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("store", {{"key", "tutorial01_end"}, {"value", true}})) << r.describe();
}

TEST_F(PlayStagesTest, APlayWithEveryTutorialSeenGoesStraightOn) {
    seeAllTutorials();
    const AhaResult r = aha.play(
        "wait-scene play\nexpect hidden imgTextBox\nwait 6.5\nexpect hidden imgTextBox\n"
        "wait 10\nexpect hidden imgTextBox\nexpect hidden imgResult02\nwait 4\n"
        "expect visible imgResult02\nquit\n",
        {"--start", "play", "--stage", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
}

struct TimeOutCase {
    int stage;
    double afterGauge;  // the first tick 0.5 s after the gauge, then one every 0.2 s
};

TEST_F(PlayStagesTest, TimeRunsOutOnTheLastTickOfTheGauge) {
    seeAllTutorials();
    // Stage 6: 10 s and 5 s, out on tick 75. Stage 18: 15 s and 5 s, empty after tick 100
    // and out on tick 101.
    for (const TimeOutCase& c :
         {TimeOutCase{6, 0.5 + 74 * 0.2}, TimeOutCase{18, 0.5 + 100 * 0.2}}) {
        const AhaResult r = aha.play("wait-scene play\nwait 40\nexpect visible imgResult02\nquit\n",
                                     {"--start", "play", "--stage", std::to_string(c.stage)});
        ASSERT_EQ(r.exitCode, 0) << r.describe();
        const double out = timeOf(r.find("se", {{"action", "play"}, {"id", 27}}));
        EXPECT_NEAR(out - gaugeTime(r), c.afterGauge, 0.002) << "stage " << c.stage;
    }
}

TEST_F(PlayStagesTest, TheTickRunsOnThreeTenthsAfterADialogCloses) {
    seeAllTutorials();
    const AhaResult r = aha.play(
        "wait-scene play\nwait 8.05\ntap btnTwitter\nwait 2\ntap btnClose\nwait 30\n"
        "expect visible imgResult02\nquit\n",
        {"--start", "play", "--stage", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const double gauge = gaugeTime(r);
    const double opened = timeOf(r.find("se", {{"action", "play"}, {"id", 20}}));
    const double closed = timeOf(r.find("se", {{"action", "play"}, {"id", 21}}));
    ASSERT_GT(opened, gauge);
    ASSERT_GT(closed, opened);
    int before = 0;  // ticks before the dialog took the tick
    while (gauge + 0.5 + 0.2 * before <= opened + 1e-3) {
        ++before;
    }
    const double out = timeOf(r.find("se", {{"action", "play"}, {"id", 27}}));
    EXPECT_NEAR(out, closed + 0.3 + 0.2 * (75 - before - 1), 0.002);
}

TEST_F(PlayStagesTest, ATouchThatSlidesOffItsCellIsNoAnswer) {
    seeAllTutorials();
    // Cells 45 and 46 of stage 3 both win; a press on 45 released on 46 answers nothing.
    const AhaResult r = aha.play(
        "wait-scene play\nwait 6.5\ndrag 288 707 352 707\nwait 1\nexpect hidden imgResult01\n"
        "expect hidden imgResult02\ntap-cell 45\nexpect visible imgResult01\nquit\n",
        {"--start", "play", "--stage", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
}

TEST_F(PlayStagesTest, ReplayFromTheSceneStartsTheStageAgain) {
    seeAllTutorials();
    // Stage 2 changes in 8 s; the replay button is on from the end of the prompt's fade.
    const AhaResult r = aha.play(
        "wait-scene play\nwait 6.5\nmark\ntap btnReplay\nexpect no-event \"kind\":\"se\"\n"
        "wait 10\nmark\ntap btnReplay\nexpect visible imgReplayText\n"
        "expect event \"kind\":\"se\",\"action\":\"play\",\"id\":29\nwait 6.5\n"
        "tap-cell 22\nexpect visible imgResult01\nquit\n",
        {"--start", "play", "--stage", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
}

TEST_F(PlayStagesTest, TheRoadFromTheBoardThroughResultNextReplayTopAndDetail) {
    seeAllTutorials();
    setTrue({"stage_clear1"});
    // Stage 1's print on the board: the first cell of the 5 x 5 grid.
    const std::string stageOne = "tap-at 89.5 932\n";
    const AhaResult r =
        aha.play("wait-scene stage_select\n" + stageOne +
                     "wait-scene play\nexpect visible btnDetail\nwait 6.5\n"
                     "tap-cell 56\nexpect visible imgResult01\nwait 1\n"
                     "tap btnNext\nwait-scene play\nexpect store last_play_stage 2\n"
                     "wait 6.5\ntap-cell 1\nexpect visible imgResult02\nwait 1\n"
                     "tap btnReplay\nwait 6.5\ntap-cell 22\n"
                     "expect visible imgResult01\nwait 1\ntap btnTop\n"
                     "wait-scene top\ntap btnStage\nwait-scene stage_select\n" +
                     stageOne +
                     "wait-scene play\nwait 6.5\ntap btnDetail\n"
                     "wait-scene detail\nquit\n",
                 {"--start", "stage_select"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
}

struct LineCase {
    const char* name;
    int stage;
    std::vector<std::string> before;  // keys true before the play
    const char* expectations;         // script lines after the winning tap
    std::vector<std::string> saved;   // progress written after the clear, up to its flush
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class PlayLinesTest : public PlayStagesTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PlayLinesTest, FourClearsOfALineOpenTheNextWithTheClearInOneFlush) {
    const LineCase& c = GetParam();
    seeAllTutorials();
    setTrue(c.before);
    const std::string stage = std::to_string(c.stage);
    const AhaResult r =
        aha.play("wait-scene play\nwait 6.5\nmark\ntap-cell " +
                     std::to_string(answersOf(c.stage).front()) + "\n" + c.expectations + "quit\n",
                 {"--start", "play", "--stage", stage});
    ASSERT_EQ(r.exitCode, 0) << r.describe();

    // The clear and the line it opens reach the disk together: no flush between them.
    size_t clear = r.events.size();
    for (size_t i = 0; i < r.events.size(); ++i) {
        const auto& e = r.events[i];
        if (e.value("kind", "") == "store" && e.value("key", "") == "stage_clear" + stage) {
            clear = i;
        }
    }
    ASSERT_LT(clear, r.events.size()) << r.describe();
    std::vector<std::string> saved;
    for (size_t i = clear + 1; i < r.events.size(); ++i) {
        const auto& e = r.events[i];
        if (e.value("kind", "") == "flush") {
            saved.push_back("flush");
            break;
        }
        if (e.value("kind", "") == "store") {
            saved.push_back(e.value("key", ""));
        }
    }
    EXPECT_EQ(saved, c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PlayLinesTest,
    ::testing::Values(LineCase{"FourthClearOfLineOne",
                               7,
                               {"stage_clear6", "stage_clear8", "stage_clear9"},
                               "expect store stage_release_line2 true\n"
                               "expect event \"args\":[\"開放\",\"通常開放\",\"扉2\"]\n",
                               {"stage_release_line2", "flush"}},
                      LineCase{"AClearOfAnOpenLine",
                               10,
                               {"stage_clear6", "stage_clear7", "stage_clear8", "stage_clear9",
                                "stage_release_line2"},
                               "expect event 解放済み\nexpect no-event 通常開放\n",
                               {"flush"}},
                      LineCase{
                          "TheLastLine",
                          22,
                          {"stage_clear21", "stage_clear23", "stage_clear24"},
                          "expect store stage_clear22 true\nexpect no-event stage_release_line\n"
                          "expect no-event 通常開放\n",
                          {"flush"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aha::play
