// The desktop host's keys, pressed through the script's `key` command as the window's keyboard
// presses them: Escape is the app's back button, F11 switches fullscreen (headless: only the
// wish), and no key reaches a game that is not running or is in the background.
#include "desktop/HostKeys.h"

#include <gtest/gtest.h>

#include "DesktopTestSupport.h"

namespace aha::test {
namespace {

class BackApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationDidPressBack() override { ++backs; }
    int backs = 0;
};

using HostKeysTest = DriverTest;

TEST_F(HostKeysTest, EscapeIsTheBackButtonAndEveryPressIsLogged) {
    BackApp app;
    ScriptDriver withApp(*frames, events, &app);
    ScriptError error;
    auto script = Script::parse("key escape\nbackground\nkey escape\nforeground\nkey escape\n",
                                ScriptDriver::commands(), error);
    ASSERT_TRUE(script);
    ASSERT_TRUE(withApp.run(*script).ok);
    EXPECT_EQ(app.backs, 0) << "a game that has not launched hears no key";

    ASSERT_TRUE(app.launch());
    ASSERT_TRUE(withApp.run(*script).ok);
    EXPECT_EQ(app.backs, 2) << "the press in the background reaches nothing";
    int logged = 0;
    for (const auto& line : events.linesSinceMark()) {
        logged += line.find(R"("kind":"key","name":"escape")") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(logged, 6);
}

TEST_F(HostKeysTest, F11SwitchesFullscreenBackAndForth) {
    ASSERT_TRUE(run("key f11\n").ok);
    EXPECT_TRUE(frames->isFullscreen());
    EXPECT_TRUE(events.findSinceMark(R"("kind":"window","fullscreen":true)"));
    events.mark();
    ASSERT_TRUE(run("key f11\n").ok);
    EXPECT_FALSE(frames->isFullscreen());
    EXPECT_TRUE(events.findSinceMark(R"("kind":"window","fullscreen":false)"));
}

TEST_F(HostKeysTest, ScriptsNameOnlyTheKeysTheHostKnows) {
    for (const char* name : {"escape", "f11", "m"}) {
        const auto key = HostKeys::named(name);
        ASSERT_TRUE(key) << name;
        EXPECT_STREQ(HostKeys::nameOf(*key), name);
    }
    ScriptError error;
    EXPECT_FALSE(Script::parse("key enter\n", ScriptDriver::commands(), error));
    EXPECT_EQ(error.message, "key: NAME must be a key: escape, f11 or m, got 'enter'");
    EXPECT_FALSE(Script::parse("key\n", ScriptDriver::commands(), error));
}

}  // namespace
}  // namespace aha::test
