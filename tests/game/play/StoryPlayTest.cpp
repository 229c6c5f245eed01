// The story in the real program: every tutorial's flags and follow-ups read back after a
// restart, and the ending on a finished game as a player meets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AhaRun.h"

namespace aha::play {
namespace {

class StoryPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
    }
    // Every stage cleared, the ending not yet seen.
    void finishTheGame() {
        for (int s = 1; s <= 25; ++s) {
            ASSERT_EQ(aha.store({"set", "stage_clear" + std::to_string(s), "true"}).exitCode, 0);
        }
    }
    // Taps through a scenario in the middle of the screen: each tap completes or advances.
    static std::string tapThrough(int taps) {
        std::string s;
        for (int i = 0; i < taps; ++i) {
            s += "tap-at 320 600\nwait 0.05\n";
        }
        return s;
    }
    AhaRun aha;
};

TEST_F(StoryPlayTest, ATutorialsFlagsOutliveTheProgram) {
    struct Case {
        int scenario;
        std::vector<std::string> flags;
        const char* followUp;  // a notification its end posts, or ""
    };
    const Case cases[] = {
        {1, {"tutorial01_end"}, "call_game_start"},
        {5, {"tutorial04_end", "tutorial05_end", "tutorial_end"}, ""},
        {6, {"tutorial_stage01_end"}, ""},
        {9, {"tutorial_detail_end"}, ""},
        {11, {"tutorial_keystore_end"}, ""},
        {104, {}, ""},
    };
    for (const auto& c : cases) {
        AhaRun run;
        const AhaResult first = run.play("scenario " + std::to_string(c.scenario) + "\n" +
                                             "mark\n" + tapThrough(24) + "wait 0.5\n",
                                         {"--start", "top"});
        ASSERT_EQ(first.exitCode, 0) << c.scenario << first.describe();
        if (*c.followUp) {
            EXPECT_TRUE(first.find("notify", {{"name", c.followUp}})) << c.scenario;
        }
        EXPECT_TRUE(first.find("log", {{"text", "remove touch event"}})) << c.scenario;
        EXPECT_TRUE(first.find("bgm", {{"action", "play"}, {"id", 1}})) << "music 1 at the end";
        std::string expectations;
        for (const auto& flag : c.flags) {
            expectations += "expect store " + flag + " true\n";
        }
        if (c.flags.empty()) {
            expectations += "expect store tutorial01_end false\n";
        }
        const AhaResult second = run.play(expectations, {"--start", "top"});
        EXPECT_EQ(second.exitCode, 0) << c.scenario << second.describe();
    }
}

TEST_F(StoryPlayTest, TheEndingPlaysOnceToTheEnd) {
    finishTheGame();
    const AhaResult r = aha.play(
        "wait 0.75\n"
        "expect hidden btnCall\n"
        "wait 0.2\n"
        "expect visible btnCall\n"
        "mark\n"
        "tap btnCall\n"
        "tap-at 320 196\n"  // a second press on the call area: the black layer takes it
        "wait 8.1\n"
        "expect store show_ending true\n"
        "wait-scene top\n"
        "wait 2\n"
        "expect hidden btnCall\n",
        {"--start", "top"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    // Sounds 33 at the press, 32 at 3 s, 28 at 5 s; the flag and the fade at 8 s.
    std::vector<std::string> effects;
    double pressed = -1;
    for (const auto& e : r.ofKind("se")) {
        if (e.value("action", "") == "play") {
            effects.push_back(std::to_string(e["id"].get<int>()));
            if (e["id"] == 33) {
                pressed = e["t"].get<double>();
            }
        }
    }
    EXPECT_NE(std::find(effects.begin(), effects.end(), "31"), effects.end());
    const auto* swell = r.find("se", {{"action", "play"}, {"id", 32}});
    const auto* chime = r.find("se", {{"action", "play"}, {"id", 28}});
    ASSERT_TRUE(swell && chime && pressed > 0) << r.describe();
    EXPECT_NEAR(swell->at("t").get<double>() - pressed, 3.0, 0.02);
    EXPECT_NEAR(chime->at("t").get<double>() - pressed, 5.0, 0.02);
    int presses = 0;
    for (const auto& e : r.ofKind("se")) {
        presses += e.value("action", "") == "play" && e["id"] == 33 ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(r.find("host", {{"method", "trackEvent"}})) << r.describe();
}

TEST_F(StoryPlayTest, QuittingBeforeTheEndOffersItAgain) {
    finishTheGame();
    const AhaResult first = aha.play("wait 1\ntap btnCall\nwait 6\nquit\n", {"--start", "top"});
    ASSERT_EQ(first.exitCode, 0) << first.describe();
    const AhaResult second = aha.play(
        "expect store show_ending false\nwait 1\nexpect visible btnCall\n", {"--start", "top"});
    EXPECT_EQ(second.exitCode, 0) << second.describe();
}

}  // namespace
}  // namespace aha::play
