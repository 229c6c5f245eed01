// The script commands other than touches: game time, scene waits, expectations and what they
// report when they fail, the event window, host and lifecycle commands, dumps and screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "DesktopTestSupport.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Application.h"
#include "engine/store/Store.h"

namespace aha::test {
namespace {

using ScriptDriverTest = DriverTest;

// Seconds become frames at 60 to the second: the first script runs 60, the second 30 for its half
// second and none for "wait 0". The count goes on from one run() to the next, which gives 90
// frames, and 90 / 60 is the 1.5 s the director reports.
TEST_F(ScriptDriverTest, WaitAdvancesExactlyThatManyFrames) {
    EXPECT_TRUE(run("wait 1\n").ok);
    EXPECT_EQ(frames->framesRun(), 60u);
    EXPECT_TRUE(run("wait 0.5\nwait 0\n").ok);
    EXPECT_EQ(frames->framesRun(), 90u);
    EXPECT_NEAR(eng::Director::getInstance()->getTotalTime(), 1.5, 1e-5);
}

TEST_F(ScriptDriverTest, WaitSceneWaitsForTheSceneAndTheEndOfItsFade) {
    // The scene's name is what "wait-scene" and "expect scene" compare with, so it has to be set
    // before the script runs.
    auto next = eng::Scene::create();
    next->setName("top");
    eng::Director::getInstance()->replaceSceneWithFade(next, 1.0f);
    // The expectation comes straight after the wait and costs no frame of its own. It therefore
    // holds only if the new scene is already the running one when the wait ends.
    const auto outcome = run("wait-scene top\nexpect scene top\n");
    EXPECT_TRUE(outcome.ok) << outcome.message;
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    // The fade starts and advances in the first frame: one second is 60 frames, not one more.
    EXPECT_EQ(frames->framesRun(), 60u);
}

TEST_F(ScriptDriverTest, WaitSceneGivesUpAfterItsTimeout) {
    // No scene change has been asked for, so the wait can end only by its timeout: 0.5 s at 60
    // frames a second is 30 frames. The failure repeats the command as written and then names the
    // scene that was found.
    const auto outcome = run("wait-scene top 0.5\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "wait-scene top 0.5: after 0.5 s the running scene is 'menu'");
    EXPECT_EQ(frames->framesRun(), 30u);
}

TEST_F(ScriptDriverTest, ExpectationsReportWhatWasFound) {
    // The position is the button's centre. With a size of 100 x 50 its rectangle starts at 100 -
    // 50 = 50 and 100 - 25 = 75, the [50, 75, 100, 50] of the last case.
    auto shown = addButton("shown", {100, 100});
    auto hidden = addButton("hidden", {300, 100});
    // The button is hidden itself while its parents stay visible, which is the reason the message
    // for "expect visible hidden" has to give.
    hidden->button->setVisible(false);
    struct Case {
        const char* line;
        const char* failure;  // empty: holds
    };
    // The two checks treat an unknown name differently: "expect visible nothing" fails because no
    // such node exists, while "expect hidden nothing" holds for the same reason.
    const Case cases[] = {
        {"expect scene menu", ""},
        {"expect scene top", "expect scene top: the running scene is 'menu'"},
        {"expect visible shown", ""},
        {"expect visible hidden",
         "expect visible hidden: not shown: Button 'hidden' is hidden itself"},
        {"expect visible nothing",
         "expect visible nothing: nothing named 'nothing' in scene 'menu'"},
        {"expect hidden hidden", ""},
        {"expect hidden nothing", ""},
        {"expect hidden shown",
         "expect hidden shown: Button 'shown' is shown at [50, 75, 100, 50]"},
    };
    // Each case is a script of its own, so a failing line does not keep the next one from running.
    // An outcome that holds has an empty message, which lets the one string decide both what ok
    // and what message must be.
    for (const Case& c : cases) {
        const auto outcome = run(std::string(c.line) + "\n");
        EXPECT_EQ(outcome.ok, std::string(c.failure).empty()) << c.line;
        EXPECT_EQ(outcome.message, c.failure) << c.line;
    }
}

TEST_F(ScriptDriverTest, ExpectStoreReadsTheStoreWithTheSchemaDefaults) {
    TempDir data;
    // Set before the store is first asked for, so that the singleton works in this test's own
    // directory.
    eng::FileUtils::getInstance()->setWritablePath(data.path().string());
    eng::Store* store = eng::Store::getInstance();
    // These two keys are the only ones written. The other keys in the table are absent, and what
    // the script sees for them is a default.
    store->setIntegerForKey("point", 30);
    store->setBoolForKey("tutorial_end", true);
    struct Case {
        const char* line;
        const char* failure;
    };
    // A boolean key may be compared with true or with 1. For an absent key that the schema does
    // not know, the expected value picks the kind of default: against 0 it reads as 0, against
    // true it reads as false.
    const Case cases[] = {
        {"expect store point 30", ""},
        {"expect store point 20", "expect store point 20: the store holds 30"},
        {"expect store tutorial_end true", ""},
        {"expect store tutorial_end 1", ""},
        {"expect store tutorial_end false",
         "expect store tutorial_end false: the store holds true"},
        // Absent: the schema's default (last_play_stage reads 1), else 0.
        {"expect store last_play_stage 1", ""},
        {"expect store stage_clear3 false", ""},
        {"expect store launching_count 1",
         "expect store launching_count 1: the store holds nothing (absent, reads as 0)"},
        {"expect store no_such_key 0", ""},
        {"expect store no_such_key true",
         "expect store no_such_key true: the store holds nothing (absent, and not a key the game "
         "keeps, reads as false)"},
    };
    for (const Case& c : cases) {
        const auto outcome = run(std::string(c.line) + "\n");
        EXPECT_EQ(outcome.ok, std::string(c.failure).empty()) << c.line;
        EXPECT_EQ(outcome.message, c.failure) << c.line;
    }
    // The store is a singleton and would outlive the test. It is closed here, while its directory
    // still exists, so that the next test does not see these keys.
    eng::Store::destroyInstance();
}

// A tester opens a line or gives points as the game would write them: a key of the schema with
// a value of its type, flushed.
TEST_F(ScriptDriverTest, SetStoreWritesAKeyOfTheSchemaAndFlushes) {
    TempDir data;
    eng::FileUtils::getInstance()->setWritablePath(data.path().string());
    struct Case {
        const char* line;
        const char* failure;
    };
    // Types are stricter here than in "expect store": 1 is refused for a boolean key, and true for
    // a number. The order matters too: the refused "point true" comes after 300 was written, and
    // the 300 read at the end shows that the refusal left the value alone.
    const Case cases[] = {
        {"set store stage_release_line1 true\nexpect store stage_release_line1 true", ""},
        {"set store point 300\nexpect store point 300", ""},
        {"set store point true", "set store point true: the key holds a number"},
        {"set store tutorial_end 1", "set store tutorial_end 1: the key holds true or false"},
        {"set store no_such_key 1", "set store no_such_key 1: not a key the game keeps"},
    };
    for (const Case& c : cases) {
        // The first two cases hold two lines each, so the value is set and read back within one
        // run.
        const auto outcome = run(std::string(c.line) + "\n");
        EXPECT_EQ(outcome.ok, std::string(c.failure).empty()) << c.line;
        EXPECT_EQ(outcome.message, c.failure) << c.line;
    }
    eng::Store::destroyInstance();  // opened again from its file: the writes were flushed
    EXPECT_TRUE(eng::Store::getInstance()->getBoolForKey("stage_release_line1"));
    EXPECT_EQ(eng::Store::getInstance()->getIntegerForKey("point"), 300);
    eng::Store::destroyInstance();
}

TEST_F(ScriptDriverTest, EventExpectationsLookSinceTheLastMark) {
    // Added straight to the record the driver reads, without any game code. An expectation looks
    // for its text inside the event written as JSON without spaces, so it can span a key and its
    // value, as in "name":"first".
    events.add("notify", {{"name", "first"}});
    EXPECT_TRUE(run("expect event \"name\":\"first\"\n").ok);
    EXPECT_TRUE(run("expect no-event second\n").ok);
    const auto after = run("mark\nexpect event first\n");
    EXPECT_FALSE(after.ok);
    EXPECT_EQ(after.line, 2);
    EXPECT_EQ(after.message,
              "expect event first: none of the 0 events since the last mark contains it");
    // "expect no-event second" held above because this event was not there yet. Now the same line
    // has to fail and quote the event it found.
    events.add("notify", {{"name", "second"}});
    const auto present = run("expect no-event second\n");
    EXPECT_FALSE(present.ok);
    EXPECT_EQ(present.message,
              "expect no-event second: there is one: "
              "{\"t\":0.0,\"kind\":\"notify\",\"name\":\"second\"}");
}

TEST_F(ScriptDriverTest, QuitStopsTheScriptThere) {
    // The last line would fail, since no scene is called "elsewhere". An outcome that is ok
    // therefore shows that it was not reached, and the reported line is that of "quit".
    const auto outcome = run("wait 0.1\nquit\nexpect scene elsewhere\n");
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.quit);
    EXPECT_EQ(outcome.line, 2);
}

// Counts the two lifecycle calls and answers them as a game would, by stopping and starting the
// director's animation. The test below checks the counts and the game time that results.
class LifecycleApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        eng::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        eng::Director::getInstance()->startAnimation();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

TEST_F(ScriptDriverTest, BackgroundStopsGameTimeUntilForeground) {
    LifecycleApp app;
    ASSERT_TRUE(app.launch());
    // A second driver that knows the app, sharing the fixture's frames and events. The run()
    // helper is not used with it, so the scripts are parsed by hand against the same command
    // table.
    ScriptDriver withApp(*frames, events, &app);
    ScriptError error;
    auto script = Script::parse("wait 1\nbackground\nwait 2\nforeground\nwait 1\n",
                                ScriptDriver::commands(), error);
    ASSERT_TRUE(script);
    // The waits add up to 4 s, or 240 frames. The 120 in the background add no time and neither
    // does the first one after "foreground", which leaves 60 + 59 = 119 frames, about 1.983 s.
    EXPECT_TRUE(withApp.run(*script).ok);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    // Waits count frames, so they end even in the background; the director counts no time
    // there, nor in the first frame back.
    EXPECT_NEAR(eng::Director::getInstance()->getTotalTime(), 2.0 - 1.0 / 60, 1e-5);
    // Touches cannot reach a game in the background.
    auto touch = Script::parse("background\ntap-at 1 1\n", ScriptDriver::commands(), error);
    // The line parses, as its two numbers are valid. The refusal comes when it is run, because
    // "background" has just been carried out.
    const auto outcome = withApp.run(*touch);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, "tap-at 1 1: the game is in the background");
}

TEST_F(ScriptDriverTest, HostCommandsGoToTheHostOrFailWithoutOne) {
    // The command is in the table and parses with or without a host. That there is no host shows
    // only when the line runs.
    const auto without = run("host movie-watched\n");
    EXPECT_FALSE(without.ok);
    EXPECT_EQ(without.message, "host movie-watched: no desktop host in this run");

    // The callbacks below refer to these locals, while the driver belongs to the fixture. No host
    // command may run once this test body has ended.
    int movies = 0, shares = 0;
    eng::Value payload;
    driver->setHostControls(
        {[&] { ++movies; }, [&] { ++shares; }, [&](const eng::Value& p) { payload = p; }});
    EXPECT_TRUE(run("host movie-watched\nhost share-returned\n"
                    "host notification-opened {\"stage\": 3, \"text\": \"hi\"}\n")
                    .ok);
    EXPECT_EQ(movies, 1);
    EXPECT_EQ(shares, 1);
    // The JSON text arrives as a value map that keeps the types: 3 is a number and "hi" a string.
    EXPECT_EQ(payload.asValueMap().at("stage"), eng::Value(3));
    EXPECT_EQ(payload.asValueMap().at("text"), eng::Value("hi"));
}

TEST_F(ScriptDriverTest, DumpWritesTheTreeWithWhatIsDrawn) {
    // A sheet of the engine's widget tests: its frames have names the dump should find.
    const std::filesystem::path sheets =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "engine/ui/fixtures";
    // Has to come before the sheet is loaded, since "ui.plist" is given without a directory.
    eng::FileUtils::getInstance()->setSearchPaths({sheets.string()});
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist"));
    // Relative, as `aha --assets build/assets` hands it over.
    driver->setPackDir(std::filesystem::relative(sheets).string());

    TempDir dir;
    // The dump is checked by index further down, so the order in which button, label and sprite
    // are added to the layer matters.
    auto button = addButton("ok", {320, 400});
    button->button->setOpacity(128);
    eng::LabelPtr label;
    {
        eng::LogCapture quiet;  // the font is missing on purpose: the text is kept anyway
        label = eng::Label::createWithBMFont("missing.fnt", "Hello");
    }
    label->setName("caption");
    layer->addChild(label);
    auto sprite = eng::Sprite::createWithSpriteFrameName("btn_normal.png");
    sprite->setTag(7);
    // A hidden node still belongs in the dump, marked as not visible.
    sprite->setVisible(false);
    layer->addChild(sprite, 3);
    // Without the cascade the layer's opacity would not reach its children, and the button would
    // be drawn with its own 128.
    layer->setCascadeOpacityEnabled(true);
    layer->setOpacity(128);

    const std::string file = dir.file("tree.json");
    // Asserted, not just expected: without the file the JSON parser below would throw on empty
    // input.
    ASSERT_TRUE(run("dump " + file + "\n").ok);
    std::ifstream in(file);
    const nlohmann::json tree = nlohmann::json::parse(in);
    EXPECT_EQ(tree["type"], "Scene");
    EXPECT_EQ(tree["name"], "menu");
    EXPECT_EQ(tree["rect"], nlohmann::json::parse("[0, 0, 640, 1136]"));
    // The tree is const, and a const nlohmann::json must not be indexed past its end, so the sizes
    // are asserted before a child is taken.
    ASSERT_EQ(tree["children"].size(), 1u);
    const auto& dumpedLayer = tree["children"][0];
    EXPECT_EQ(dumpedLayer["opacity"], 128);
    ASSERT_EQ(dumpedLayer["children"].size(), 3u);

    const auto& dumpedButton = dumpedLayer["children"][0];
    EXPECT_EQ(dumpedButton["type"], "Button");
    EXPECT_EQ(dumpedButton["name"], "ok");
    // No tag was set on the button, and -1 is how that reads.
    EXPECT_EQ(dumpedButton["tag"], -1);
    EXPECT_EQ(dumpedButton["z"], 0);
    EXPECT_EQ(dumpedButton["visible"], true);
    // Its own 128 under the layer's cascading 128: what is drawn.
    EXPECT_EQ(dumpedButton["opacity"], 64);
    // The centre {320, 400} less half of 100 x 50 gives the corner 270, 375.
    EXPECT_EQ(dumpedButton["rect"], nlohmann::json::parse("[270, 375, 100, 50]"));
    EXPECT_TRUE(dumpedButton["children"].is_array());

    const auto& dumpedLabel = dumpedLayer["children"][1];
    EXPECT_EQ(dumpedLabel["type"], "Label");
    EXPECT_EQ(dumpedLabel["name"], "caption");
    EXPECT_EQ(dumpedLabel["text"], "Hello");

    const auto& dumpedSprite = dumpedLayer["children"][2];
    EXPECT_EQ(dumpedSprite["type"], "Sprite");
    EXPECT_EQ(dumpedSprite["tag"], 7);
    EXPECT_EQ(dumpedSprite["z"], 3);
    EXPECT_EQ(dumpedSprite["visible"], false);
    // The name the sprite was created from comes back, although the pack directory was handed over
    // as a relative path.
    EXPECT_EQ(dumpedSprite["frame"], "btn_normal.png");
    // Both caches are singletons. They are dropped so that the sheet and its texture do not carry
    // over into the next test.
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
}

TEST_F(ScriptDriverTest, DumpOrScreenshotToAPlaceThatCannotBeWrittenFails) {
    // The parent directory does not exist, and the dump has to fail instead of creating it.
    const auto dump = run("dump /nonexistent-dir/tree.json\n");
    EXPECT_FALSE(dump.ok);
    EXPECT_NE(dump.message.find("cannot write /nonexistent-dir/tree.json"), std::string::npos)
        << dump.message;
}

TEST_F(ScriptDriverTest, ScreenshotDrawsOneMoreFrameAndSavesIt) {
    // SDL's dummy driver needs no display. It has to be chosen before the screenshot makes SDL
    // start its video, and it stays set for the rest of the process.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TempDir dir;
    const std::string file = dir.file("shot.png");
    ASSERT_TRUE(run("screenshot " + file + "\n").ok);
    // The script holds no wait, so the single frame is the one the screenshot runs for itself.
    EXPECT_EQ(frames->framesRun(), 1u);
    // file_size() throws if the file is missing, so this line checks that it exists as well as
    // that it is not empty.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

}  // namespace
}  // namespace aha::test
