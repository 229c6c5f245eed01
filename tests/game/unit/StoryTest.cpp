// The text box, the typewriter, the navigator and scenario playback on the real pack, with
// small scenarios where the content has no such case.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "StoryFixture.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

class StoryTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // A skip in SetUp keeps the test body from running, so nothing is booted without the pack.
        if (!havePack()) {
            GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
        }
    }

    // Null when the box has no text area or the area is empty, which is also how a test sees that
    // a line has no text.
    eng::Label* label() {
        auto* area = layer->scenario().textBox().textArea();
        if (!area || area->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<eng::Label*>(area->getChildren().front().get());
    }
    // Which letters show, as '1' / '0', '-' for an index without a letter.
    std::string shown() {
        eng::Label* l = label();
        std::string out;
        // The test of l in the condition makes a missing label give an empty string, which differs
        // from a label whose letters are all hidden.
        for (int i = 0; l && i < l->getStringLength(); ++i) {
            // Catches whatever getLetter logs about an index without a letter.
            eng::LogCapture quiet;
            eng::Sprite* letter = l->getLetter(i);
            out += letter ? (letter->isVisible() ? '1' : '0') : '-';
        }
        return out;
    }
    bool typing() { return layer->scenario().textBox().isTyping(); }
    // The arrow is told by its opacity: 0 while a line is being typed, 255 once it waits for the
    // next touch.
    int arrowOpacity() { return layer->scenario().textBox().arrow()->getOpacity(); }
};

TEST_F(StoryTest, LatinLettersAppearOnePerIndexAtAThirtiethOfASecond) {
    boot();
    eng::ValueMap lines;
    lines["1"] = eng::Value(line("Aha", true));
    putScenario(50, lines);
    // Lays out the whole line at once with its letters hidden; typing then only makes them
    // visible, so the string has its full length before the first frame.
    layer->startCommentary(50);
    EXPECT_EQ(shown(), "000");
    EXPECT_TRUE(typing());
    EXPECT_EQ(arrowOpacity(), 0);
    frames(1);  // t = 0: the first letter
    EXPECT_EQ(shown(), "100");
    // One step is two frames of 1/60 s, so the three letters come on frames 1, 3 and 5.
    frames(2);  // t = 1/30
    EXPECT_EQ(shown(), "110");
    EXPECT_TRUE(typing());
    frames(2);  // t = 2/30: the last one ends typing
    EXPECT_EQ(shown(), "111");
    EXPECT_FALSE(typing());
    EXPECT_EQ(arrowOpacity(), 255);
}

TEST_F(StoryTest, WideCharactersKeepATenthOfASecondEach) {
    boot();
    // The literal below is split before the A because a hex escape takes in all the hex digits
    // that follow it, and the A would become part of the last byte's escape.
    eng::ValueMap lines;
    // Two ideographs the font lacks (no letter, but their slots), then a letter.
    lines["1"] =
        eng::Value(line("\xE6\x97\xA5\xE6\x9C\xAC"
                        "A",
                        true));
    putScenario(50, lines);
    layer->startCommentary(50);
    // The two missing characters hold their slots of 0.1 s each although nothing is drawn, so the
    // A is due at 0.2 s, which is frame 12.
    frames(11);  // 11/60 s: the letter waits for two tenths
    EXPECT_EQ(shown(), "--0");
    EXPECT_TRUE(typing());
    frames(1);  // 0.2 s
    EXPECT_EQ(shown(), "--1");
    EXPECT_FALSE(typing());
}

TEST_F(StoryTest, ALineBreakTakesASlotAndStartsALineLower) {
    boot();
    eng::ValueMap lines;
    lines["1"] = eng::Value(line("A\nB", true));
    putScenario(50, lines);
    layer->startCommentary(50);
    // A shows on frame 1 and the break uses up frame 3, which leaves B for frame 5.
    frames(1 + 2);
    EXPECT_EQ(shown(), "1-0");
    frames(2);
    EXPECT_EQ(shown(), "1-1");
    eng::Label* l = label();
    // The break is index 1, so B is index 2. With y growing upwards, the earlier line minus the
    // later one gives a positive line height of 35.
    EXPECT_NEAR(l->getLetter(0)->getPositionY() - l->getLetter(2)->getPositionY(), 35.0f, 0.01f);
}

TEST_F(StoryTest, ALastLetterTheFontLacksLeavesTypingToATouch) {
    boot();
    eng::ValueMap lines;
    lines["1"] = eng::Value(line("Ab\xE2\x98\x83", true));  // a snowman: not in the font
    putScenario(50, lines);
    layer->startCommentary(50);
    // Far longer than three slots need. Typing ends when the last letter appears, and here the
    // last index has no letter that could appear, so time alone does not end it.
    seconds(1);
    EXPECT_TRUE(typing());
    EXPECT_EQ(arrowOpacity(), 0);
    tap();
    EXPECT_FALSE(typing());
    EXPECT_EQ(arrowOpacity(), 255);
    EXPECT_EQ(layer->scenario().scenarioNumber(), 50) << "completing is not advancing";
}

TEST_F(StoryTest, AnEmptyLineTypesNothingUntilATouchShowsTheArrow) {
    boot();
    eng::ValueMap lines;
    lines["1"] = eng::Value(line("", true));
    putScenario(50, lines);
    layer->startCommentary(50);
    // An empty line has no last letter either, so it waits like the line above until a touch
    // completes it.
    seconds(1);
    EXPECT_TRUE(typing());
    tap();
    EXPECT_FALSE(typing());
    EXPECT_EQ(arrowOpacity(), 255);
    EXPECT_EQ(layer->getChildByTag(TextBox::kOverlayTag) != nullptr, true);
    // The second touch ends the finished line's scenario, and 0.2 s is more than the fade of the
    // overlay takes.
    tap();
    seconds(0.2f);
    EXPECT_EQ(layer->getChildByTag(TextBox::kOverlayTag), nullptr);
}

TEST_F(StoryTest, ATouchCompletesFirstAndAdvancesSecond) {
    boot();
    eng::ValueMap lines;
    lines["1"] = eng::Value(line("First line"));
    lines["2"] = eng::Value(line("Last", true));
    putScenario(50, lines);
    layer->startCommentary(50);
    // Three frames show two of the ten letters, so the next touch meets a line still being typed.
    frames(3);
    tap();  // completes line 1
    EXPECT_EQ(layer->scenario().scenarioText(), "First line");
    // Ten characters, ten ones: the space counts as a letter that shows.
    EXPECT_EQ(shown(), "1111111111");
    tap();  // line 2
    EXPECT_EQ(layer->scenario().scenarioText(), "Last");
    EXPECT_TRUE(layer->scenario().isLastLine());
    tap();  // completes the last line: still running
    EXPECT_TRUE(layer->scenario().isRunning());
    tap();  // ends it
    EXPECT_FALSE(layer->scenario().isRunning());
    EXPECT_EQ(layer->scenario().scenarioNumber(), 0);
    EXPECT_NE(layer->getChildByTag(TextBox::kOverlayTag), nullptr) << "fading for 0.1 s";
    // Just past the 0.1 s fade, after which the overlay must have left the layer.
    seconds(0.15f);
    EXPECT_EQ(layer->getChildByTag(TextBox::kOverlayTag), nullptr);
    EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 1) << "music 1 after a scenario";
}

TEST_F(StoryTest, AScenarioWithoutAnEndGoesOnPastItsLastLine) {
    boot();
    eng::ValueMap lines;
    lines["1"] = eng::Value(line("Only"));
    putScenario(50, lines);
    layer->startCommentary(50);
    // Long enough for the four letters to be typed, so the first tap below already advances
    // instead of completing the line.
    seconds(0.5f);
    eng::LogCapture log;
    tap();
    tap();
    // Each tap moves on to a line number that does not exist and clears the box once. No line
    // carried the finished mark, so the scenario counts as running still.
    EXPECT_EQ(log.count("scenario clear"), 2u);
    EXPECT_TRUE(layer->scenario().isRunning());
    EXPECT_EQ(label(), nullptr) << "an empty text box";
}

TEST_F(StoryTest, AMissingScenarioShowsNothing) {
    boot();
    layer->startCommentary(77);
    EXPECT_EQ(layer->getChildByTag(TextBox::kOverlayTag), nullptr);
    EXPECT_FALSE(layer->scenario().isRunning());
    // The number is kept although nothing runs, so it cannot serve as a sign that a scenario is
    // playing.
    EXPECT_EQ(layer->scenario().scenarioNumber(), 77);
}

TEST_F(StoryTest, StoriesDimTheSceneAndTutorialsKeepTheirVeil) {
    boot();
    layer->startCommentary(101);
    auto* overlay = dynamic_cast<eng::ui::Layout*>(layer->scenario().textBox().overlay());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getBackGroundColorOpacity(), 140);
    // Above scene nodes of a lower order, such as the buttons that the test on tall windows adds
    // at 15.
    EXPECT_EQ(overlay->getLocalZOrder(), 20);
    EXPECT_EQ(overlay->getTag(), 1110);
}

TEST_F(StoryTest, TheOverlayIsCentredForAnyWindowHeight) {
    struct Case {
        float w, h;
        // The overlay's top edge when its 1136 units are centred. The design width stays 640, so
        // 720 x 1280 is 1137.8 units high and the top lies at 1136.9, which the table rounds;
        // hence the wider tolerance on this value. At 640 x 960 it is (960 + 1136) / 2 = 1048,
        // above the window's edge.
        float top;  // (H + 1136) / 2 in design units
    };
    const Case cases[] = {{640, 1136, 1136}, {640, 960, 1048}, {720, 1280, 1137}};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        boot(c.w, c.h);
        layer->startCommentary(2);
        auto* overlay = layer->scenario().textBox().overlay();
        const float h = eng::Director::getInstance()->getWinSize().height;
        EXPECT_NEAR(overlay->getPositionY(), (h + 1136) / 2, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(overlay->getPositionY(), c.top, 1.0f) << c.w << "x" << c.h;
    }
}

TEST_F(StoryTest, OnATallWindowNothingAboveOrBelowTheOverlayTakesATouch) {
    // At 720 wide these are about 1010 and 1422 design units high. The first is shorter than the
    // overlay, which covers it all; the second leaves bands of about 143 units above and below.
    for (float height : {1136.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        eng::Director::destroyInstance();
        boot(720, height);
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        // A button of the scene in the band above the centred overlay (where the navigation
        // bar's are) and one in the band below.
        int pressed = 0;
        std::vector<eng::ui::ButtonPtr> buttons;
        for (float y : {win.height - 10, 10.0f}) {
            auto button = eng::ui::Button::create("other_image/white.jpg");
            button->setScale(100, 20);
            button->setPosition(eng::Vec2(320, y));
            button->addTouchEndedListener([&pressed](eng::ui::Widget*) { ++pressed; });
            // Order 15 is below the overlay's 20, so the overlay and its bands get the chance to
            // take the touch first.
            layer->addChild(button, 15);
            buttons.push_back(button);
        }
        layer->startCommentary(2);
        auto* overlay = dynamic_cast<eng::ui::Layout*>(layer->scenario().textBox().overlay());
        ASSERT_NE(overlay, nullptr);
        for (const auto& button : buttons) {
            const eng::Vec2 at = button->convertToWorldSpace(eng::Vec2(0.5f, 0.5f));
            // Nodes use design units with y upwards, while tap() takes window pixels with y
            // downwards. A button 10 units under the top edge is therefore touched about 11 pixels
            // down.
            tap(at.x * 720 / 640, (win.height - at.y) * 720 / 640);
        }
        EXPECT_EQ(pressed, 0);
        // The bands are dimmed like the overlay itself.
        for (const auto& child : overlay->getChildren()) {
            // Looks at the bands that are there without asking for one; whether the touches were
            // stopped is settled by the count above.
            if (auto* band = dynamic_cast<eng::ui::Layout*>(child.get());
                band && band->getName() == "shieldBand") {
                EXPECT_EQ(band->getBackGroundColorOpacity(), overlay->getBackGroundColorOpacity());
                EXPECT_EQ(band->getBackGroundColor(), overlay->getBackGroundColor());
            }
        }
    }
}

TEST_F(StoryTest, TheNavigatorWalksInAndStands) {
    struct Case {
        float w, h;
        int position;
        float anchorX;
    };
    const Case cases[] = {{640, 1136, 1, 1},    {640, 1136, 2, 0.5f}, {768, 1024, 1, 1},
                          {768, 1024, 2, 0.5f}, {720, 1600, 1, 1},    {720, 1600, 2, 0.5f}};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        boot(c.w, c.h);
        eng::ValueMap first = line("Hello", true);
        // Position 1 stands at the right edge and 2 in the middle, which the expected anchor and x
        // below follow.
        eng::ValueMap navi;
        navi["position"] = eng::Value(c.position);
        first["navi"] = eng::Value(navi);
        eng::ValueMap lines;
        lines["1"] = eng::Value(first);
        putScenario(50, lines);
        layer->startCommentary(50);
        auto* overlay = layer->scenario().textBox().overlay();
        // The figure walking in and the one standing carry the same tag one after the other, so
        // the overlay has to be asked again after the change.
        auto* entry = overlay->getChildByTag(TextBox::kNavigatorTag);
        ASSERT_NE(entry, nullptr);
        frames(2);  // the entry's first movement event
        auto* standing =
            dynamic_cast<eng::Armature*>(overlay->getChildByTag(TextBox::kNavigatorTag));
        ASSERT_NE(standing, nullptr);
        // The first figure may be gone by now, so its pointer is compared and not followed.
        EXPECT_NE(standing, entry);
        EXPECT_EQ(standing->getAnimation()->getCurrentMovementID(), "Stand01");
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        EXPECT_FLOAT_EQ(standing->getAnchorPoint().x, c.anchorX);
        // 100 under the window's top edge, also where the centred overlay's own top lies
        // lower (a tall window): her head stays on the screen.
        EXPECT_FLOAT_EQ(overlay->convertToWorldSpace(standing->getPosition()).y, win.height - 100);
        // With the anchor at her right side, position 1 puts that side 100 beyond the window's
        // edge, at x = 740.
        EXPECT_FLOAT_EQ(standing->getPositionX(),
                        c.position == 1 ? win.width + 100 : win.width / 2);
    }
}

TEST_F(StoryTest, TheStagePrintShowsOnTheDetailSceneOnceItsTutorialIsDone) {
    struct Case {
        int printOf;  // what the scene asks for: the detail scene its stage, others nothing
        bool tutorialDone;
        bool print;
    };
    const Case cases[] = {{7, true, true}, {7, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        store()->setBoolForKey("tutorial_detail_end", c.tutorialDone);
        // The frames of the print are loaded beforehand, so that the sprite has a frame to show
        // when the overlay is built.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("other_image/print07.plist");
        boot();
        // Has to come before startCommentary(), which builds the overlay that would hold the
        // print.
        layer->scenario().textBox().showPrintOf(c.printOf);
        layer->startCommentary(107);
        auto* overlay = layer->scenario().textBox().overlay();
        bool found = false;
        for (const auto& child : overlay->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            // The print is recognised by its traits: a sprite at order 0, with tag -1 and a frame
            // set.
            found = found || (sprite && sprite->getLocalZOrder() == 0 && child->getTag() == -1 &&
                              sprite->getSpriteFrame() != nullptr);
        }
        EXPECT_EQ(found, c.print) << "print of " << c.printOf << " done " << c.tutorialDone;
    }
}

TEST_F(StoryTest, ATutorialsEndWritesItsFlagsOnceFlushed) {
    struct Case {
        int scenario;
        // All the flags that this scenario's end must write; any other flag found set is a
        // failure. Scenario 5 writes its own, the one of scenario 4 and the one for the tutorials
        // as a whole, and 103 writes none.
        std::vector<const char*> flags;
    };
    const Case cases[] = {
        {1, {"tutorial01_end"}},
        {2, {"tutorial02_end"}},
        {3, {"tutorial03_end"}},
        {4, {"tutorial04_end"}},
        {5, {"tutorial04_end", "tutorial05_end", "tutorial_end"}},
        {6, {"tutorial_stage01_end"}},
        {7, {"tutorial_stage02_end"}},
        {8, {"tutorial_stage03_end"}},
        {9, {"tutorial_detail_end"}},
        {10, {"tutorial_title_end"}},
        {11, {"tutorial_keystore_end"}},
        {103, {}},
    };
    const char* all[] = {"tutorial01_end",       "tutorial02_end",       "tutorial03_end",
                         "tutorial04_end",       "tutorial05_end",       "tutorial_end",
                         "tutorial_stage01_end", "tutorial_stage02_end", "tutorial_stage03_end",
                         "tutorial_detail_end",  "tutorial_title_end",   "tutorial_keystore_end"};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        for (const char* flag : all) {
            store()->deleteValueForKey(flag);
        }
        // Flushed so that the store reopened at the end cannot bring back a flag from an earlier
        // case.
        store()->flush();
        boot();
        int posts = 0;
        // Counts the posts, so that scenario 1 must announce the start exactly once and the others
        // not at all.
        layer->observe("call_game_start", [&posts] { ++posts; });
        layer->startCommentary(c.scenario);
        ASSERT_TRUE(layer->scenario().isRunning()) << c.scenario;
        // A line takes up to two taps, one to complete it and one to advance, so this is enough
        // for 20 lines. The limit turns a scenario without an end into a failure instead of an
        // endless loop.
        for (int i = 0; i < 40 && layer->scenario().isRunning(); ++i) {
            tap();
        }
        ASSERT_FALSE(layer->scenario().isRunning()) << c.scenario;
        EXPECT_EQ(posts, c.scenario == 1 ? 1 : 0) << c.scenario;
        // What a restart reads: only what was flushed.
        eng::Store::destroyInstance();
        for (const char* flag : all) {
            const bool expected =
                std::find_if(c.flags.begin(), c.flags.end(), [flag](const char* f) {
                    // Compares the text; two const char pointers compared directly would only
                    // compare addresses.
                    return std::string(f) == flag;
                }) != c.flags.end();
            EXPECT_EQ(store()->getBoolForKey(flag), expected) << c.scenario << " " << flag;
        }
    }
}

TEST_F(StoryTest, TheTicksTutorialsRestartThePlayTick) {
    boot();
    int ticks = 0;
    // Registers a timer under the name that the end of scenario 2 restarts. Its first tick then
    // comes 0.3 s after the end and not after the 0.5 s given here, and the following ones every
    // 0.2 s.
    layer->schedule([&ticks](float) { ++ticks; }, 0.2f, eng::REPEAT_FOREVER, 0.5f, "countDown");
    layer->stopTimer("countDown");
    layer->startCommentary(2);
    for (int i = 0; i < 40 && layer->scenario().isRunning(); ++i) {
        tap();
    }
    ASSERT_FALSE(layer->scenario().isRunning());
    // The taps above ran frames of their own, and the stopped timer must have kept still through
    // them.
    EXPECT_EQ(ticks, 0);
    frames(16);  // with the tap's last frame, 17 frames: 0.28 s
    EXPECT_EQ(ticks, 0);
    frames(1);  // 0.3 s after the end
    EXPECT_EQ(ticks, 1);
    seconds(0.2f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(StoryTest, ASceneReplacedMidScenarioLeavesNothingBehind) {
    boot();
    layer->startCommentary(1);
    frames(3);
    auto* director = eng::Director::getInstance();
    auto next = eng::Scene::create();
    director->replaceScene(next);
    // Taken while the fixture still holds the scene, because the strong reference is dropped on
    // the next line; as long as that one lived, the scene could not expire.
    eng::Weak<eng::Node> old(scene);
    scene.reset();
    // A plain pointer into the scene that is about to go, so it is cleared along with it.
    layer = nullptr;
    // Gives the director the frames it needs to swap the scenes and let go of the old one.
    frames(2);
    EXPECT_TRUE(old.expired());
    tap();  // nobody may hear it
    seconds(1);
    // The end of scenario 1 would write this flag, so it shows that neither the touch nor a
    // leftover timer carried the old scenario on.
    EXPECT_FALSE(store()->getBoolForKey("tutorial01_end"));
}

}  // namespace
