// One whole run over a small application instead of the game: what is refused before the game
// starts (exit 2), a script that holds (0) or fails (1), a first scene that never comes, and
// the event file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "DesktopTestSupport.h"
#include "desktop/PlaySession.h"
#include "engine/base/Log.h"
#include "engine/scene/Application.h"
#include "engine/store/Store.h"
#include "support/EngineReset.h"

namespace aha::test {
namespace {

// Starts with one scene named "menu" holding a button "ok" that writes the store when pressed.
class MenuApp : public eng::Application {
public:
    // With starts false the launch reports failure before it touches the director, so no scene
    // ever runs.
    explicit MenuApp(bool starts = true) : starts_(starts) {}
    bool applicationDidFinishLaunching() override {
        if (!starts_) {
            return false;
        }
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
        auto scene = eng::Scene::create();
        scene->setName("menu");
        auto button = eng::ui::Button::create();
        button->setName("ok");
        button->setContentSize(eng::Size(200, 100));
        // The centre of the 640x1136 design. With ShowAll the whole design stays in view, so a tap
        // on the button has a point to land on.
        button->setPosition(eng::Vec2(320, 568));
        button->addTouchEventListener([](eng::ui::Widget*, eng::ui::Widget::TouchEventType t) {
            // Only a completed press counts: the store changes on release, not on touch-down. That
            // is why the event file shows the write one frame after the press.
            if (t == eng::ui::Widget::TouchEventType::ENDED) {
                eng::Store::getInstance()->setIntegerForKey("point", 10);
                eng::Store::getInstance()->flush();
            }
        });
        scene->addChild(button);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    bool starts_;
};

class PlaySessionTest : public ::testing::Test {
protected:
    // The options describe a headless run that is valid as it stands: a directory that exists as
    // the pack, and the data and event file inside it. Each test then changes only what it is
    // about.
    void SetUp() override {
        eng::test::resetEngine();
        options.headless = true;
        options.assets = pack.path().string();
        options.data = (pack.path() / "data").string();
        options.events = pack.file("events.jsonl");
    }
    void TearDown() override { eng::test::resetEngine(); }

    // The file name is fixed, so a second call in the same test replaces the first script.
    std::string script(const std::string& text) {
        const std::string path = pack.file("script.aha");
        std::ofstream(path) << text;
        return path;
    }

    struct Ran {
        int status;
        std::string err;
    };
    // Takes the two steps in the order a session needs them: prepare() does the checks, and run()
    // starts the game only if they passed. A refusal gives its text through message, a failed run
    // through the error stream; both come back in err, so tests look in one place.
    Ran run(eng::Application& app, const std::string& firstScene = "") {
        eng::LogCapture quiet;
        PlaySession session(options);
        std::ostringstream err;
        session.setErrorStream(err);
        int status = 0;
        std::string message;
        if (!session.prepare(status, message)) {
            return {status, message};
        }
        session.setExpectedFirstScene(firstScene);
        // The session is a local, so it is gone before a test opens the event file.
        status = session.run(app);
        return {status, err.str()};
    }

    std::vector<std::string> eventLines() {
        std::ifstream in(options.events);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    TempDir pack;
    // gtest builds a new fixture for every test, so a change made to the options in one test does
    // not reach the next.
    Options options;
};

TEST_F(PlaySessionTest, AScriptThatHoldsEndsWithZeroAndItsEventsAreWritten) {
    // The store expectation follows the tap with no wait between them, so tap has to last until
    // the release has reached the button's listener.
    options.script = script("expect scene menu\ntap ok\nexpect store point 10\n");
    MenuApp app;
    const Ran ran = run(app);
    // Streaming err shows which script line failed when the status is not 0.
    EXPECT_EQ(ran.status, 0) << ran.err;
    const auto lines = eventLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), R"({"t":0.0,"kind":"scene","name":"menu"})");
    // The press lands after the first frame has drawn the button (t 0.017), the release a
    // frame later.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        R"({"t":0.033,"kind":"store","key":"point","value":10})"),
              lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(PlaySessionTest, TheFirstFailureEndsTheRunWithOne) {
    // The second command fails, so "wait 100" is never reached. The 2 at the start of the message
    // is the script's line number.
    options.script = script("wait 0.5\nexpect scene other\nwait 100\n");
    MenuApp app;
    const Ran ran = run(app);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "2: expect scene other: the running scene is 'menu'\n");
}

TEST_F(PlaySessionTest, AFirstSceneTheGameCannotShowEndsWithOne) {
    struct Case {
        bool starts;
        const char* message;
    };
    // The game refuses to start, or starts with another scene than the one asked for.
    for (const Case c : {Case{false, "aha: the game cannot show the scene 'shop' yet\n"},
                         Case{true, "aha: the game cannot show the scene 'shop' yet\n"}}) {
        // With starts false there is no scene at all; with true the scene is "menu", not "shop".
        // Both must give the same message and status 1, not 2, because by then the game has been
        // started.
        MenuApp app(c.starts);
        const Ran ran = run(app, "shop");
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err, c.message);
        // The director is a singleton that outlives app. Dropping it keeps one case's scene and
        // design size from being there when the next case starts.
        eng::Director::destroyInstance();
    }
}

TEST_F(PlaySessionTest, WhatIsRefusedBeforeTheGameStartsEndsWithTwo) {
    struct Case {
        const char* what;
        std::function<void(Options&)> change;
        const char* message;
    };
    // Nothing creates this path. It serves as an absent script, an absent pack and, as the parent
    // directory, an event file that cannot be opened.
    const std::string missing = pack.file("missing");
    const Case cases[] = {
        {"a script that does not parse",
         [&](Options& o) { o.script = script("wait 1\nwait-scene\n"); },
         "2: wait-scene wants wait-scene NAME [S]: NAME is missing"},
        {"no script file", [&](Options& o) { o.script = missing; }, "aha: cannot read the script "},
        {"no pack", [&](Options& o) { o.assets = missing; }, "aha: no asset pack at "},
        {"an event file that cannot be written",
         [&](Options& o) { o.events = pack.file("missing/events.jsonl"); }, "aha: cannot write "},
    };
    for (const Case& c : cases) {
        // change() edits the fixture's own options, because run() reads those. The copy is put
        // back at the end of the loop, so each case has just one thing wrong with it.
        Options saved = options;
        c.change(options);
        MenuApp app;
        const Ran ran = run(app);
        EXPECT_EQ(ran.status, 2) << c.what;
        // Only the start of the message is compared, since some of these messages go on with a
        // path in the temporary directory.
        EXPECT_EQ(ran.err.rfind(c.message, 0), 0u) << c.what << ": " << ran.err;
        options = saved;
    }
}

}  // namespace
}  // namespace aha::test
