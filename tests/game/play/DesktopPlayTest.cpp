// The game as a desktop player meets it, headless: the top menu's sound button and the M key
// switch one setting that the store keeps and every later play honours, Escape is the phone's
// back button (the dialog in front, else the way back, else the top), and all sound pauses
// while the game is in the background.
#include <gtest/gtest.h>

#include "AhaRun.h"

namespace aha::play {
namespace {

class DesktopPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
    }
    std::string get(const std::string& key) { return aha.store({"get", key}).out; }

    AhaRun aha;
};

TEST_F(DesktopPlayTest, TheSoundButtonSilencesEveryLaterPlayAndTheStoreKeepsIt) {
    const AhaResult r = aha.play(
        "wait 0.2\n"
        "mark\n"
        "tap btnSound\n"
        "expect store sound_on false\n"
        "expect event \"kind\":\"bgm\",\"action\":\"stop\"\n"
        "expect event Sounds: sound off\n"
        "mark\n"
        "tap btnStage\n"
        "wait-scene stage_select 2\n"
        "tap btnTop\n"
        "wait-scene top 2\n"
        "expect no-event \"kind\":\"se\",\"action\":\"play\"\n"
        "expect no-event \"kind\":\"bgm\",\"action\":\"play\"\n",
        {"--start", "top"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    // The tap that switched sound off is heard, and the setting is flushed at once.
    size_t written = r.events.size();
    for (size_t i = 0; i < r.events.size(); ++i) {
        if (r.events[i]["kind"] == "store" && r.events[i]["key"] == "sound_on") {
            written = i;
            break;
        }
    }
    ASSERT_LT(written + 1, r.events.size()) << r.describe();
    EXPECT_EQ(r.events[written]["value"], false);
    EXPECT_EQ(r.events[written + 1]["kind"], "flush");
    EXPECT_TRUE(r.find("se", {{"action", "play"}, {"id", 20}}));
    EXPECT_EQ(get("sound_on"), "false\n");

    // The next launch stays silent until the player switches sound on: then the menu's music
    // plays at once, and so does every later effect.
    const AhaResult again = aha.play(
        "wait 0.2\n"
        "expect no-event \"kind\":\"bgm\",\"action\":\"play\"\n"
        "mark\n"
        "tap btnSound\n"
        "expect store sound_on true\n"
        "expect event \"kind\":\"bgm\",\"action\":\"play\",\"id\":2\n"
        "expect event \"kind\":\"se\",\"action\":\"play\",\"id\":20\n",
        {"--start", "top"});
    EXPECT_EQ(again.exitCode, 0) << again.describe();
    EXPECT_EQ(get("sound_on"), "true\n");
}

TEST_F(DesktopPlayTest, TheMKeySwitchesTheSameSetting) {
    const AhaResult r = aha.play(
        "key m\n"
        "expect store sound_on false\n"
        "expect event \"kind\":\"notify\",\"name\":\"sound_setting_changed\"\n"
        "key m\n"
        "expect store sound_on true\n",
        {"--start", "top"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("key", {{"name", "m"}}));
}

TEST_F(DesktopPlayTest, EscapeClosesTheFrontDialogElseGoesBack) {
    // On the top menu: the how-to pages close; then there is nowhere to go back to.
    const AhaResult top = aha.play(
        "tap btnHelp\n"
        "wait 0.3\n"
        "expect visible DialogHowTo\n"
        "key escape\n"
        "wait 0.3\n"
        "expect hidden DialogHowTo\n"
        "key escape\n"
        "wait 0.3\n"
        "expect scene top\n"
        "expect event Back: nowhere to go back to\n"
        "tap btnStage\n"
        "wait-scene stage_select 2\n"
        "key escape\n"
        "wait-scene top 2\n",
        {"--start", "top"});
    EXPECT_EQ(top.exitCode, 0) << top.describe();

    ASSERT_EQ(aha.store({"set", "tutorial_detail_end", "true"}).exitCode, 0);
    // A photo's detail reached from the board goes back to the board.
    const AhaResult board = aha.play("key escape\nwait-scene stage_select 2\n",
                                     {"--start", "detail", "--stage", "1", "--origin", "1"});
    EXPECT_EQ(board.exitCode, 0) << board.describe();
    // Reached with the top's continue, it asks before going to the top: Escape answers no.
    const AhaResult asked = aha.play(
        "key escape\n"
        "wait 0.3\n"
        "expect visible Dialog\n"
        "key escape\n"
        "wait 0.3\n"
        "expect hidden Dialog\n"
        "expect scene detail\n",
        {"--start", "detail", "--stage", "1", "--origin", "0"});
    EXPECT_EQ(asked.exitCode, 0) << asked.describe();
}

TEST_F(DesktopPlayTest, AllSoundPausesInTheBackgroundAndKeysWait) {
    const AhaResult r = aha.play(
        "mark\n"
        "background\n"
        "expect event \"kind\":\"audio\",\"action\":\"pause_all\"\n"
        "key m\n"
        "expect store sound_on true\n"
        "foreground\n"
        "expect event \"kind\":\"audio\",\"action\":\"resume_all\"\n",
        {"--start", "top"});
    EXPECT_EQ(r.exitCode, 0) << r.describe();
}

}  // namespace
}  // namespace aha::play
