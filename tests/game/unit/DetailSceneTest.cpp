// The stage detail scene on the real pack: the photograph under the navigation bar, the before
// and after tabs, the story, its first-visit tutorial, and a stage number that is no stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SceneRunFixture.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "game/scenes/DetailScene.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

// Opens the detail scene for a chosen stage and checks what its layer shows, by sprite frame,
// widget visibility and running scenario, after taps and waits. The stage goes in through
// GameManager and the progress through store flags, both before the scene is opened. The helpers
// boil the screen down to a view name and a scenario number, which the case tables compare. Loops
// destroy the Director between cases so that each one opens afresh.
std::string frameOf(const char* format, int stage) {
    // Room for 31 characters and the closing null; the longest name made here, such as
    // aha_25a.png, has 11.
    char name[32];
    std::snprintf(name, sizeof name, format, stage);
    return name;
}

// Compares the frame objects themselves, so the sprite must hold the very frame the cache returns
// for that name. A null sprite, or one without a frame, counts as not showing it, which lets
// callers pass the result of a failed cast.
bool showsFrame(const eng::Sprite* sprite, const std::string& frame) {
    return sprite && sprite->getSpriteFrame() &&
           sprite->getSpriteFrame() ==
               eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

// Helpers that look up the nodes of whichever layer is running at the time of the call, so they
// stay right after a case reopens the scene.
class DetailSceneTest : public SceneRunFixture {
protected:
    // Sets the stage before the scene is built, as the scene takes it from GameManager. The cast
    // is to a reference, so a running layer of another type throws instead of giving null.
    DetailScene& open(int stage, float width = 640, float height = 1136) {
        GameManager::getInstance()->stage = stage;
        return dynamic_cast<DetailScene&>(run("detail", width, height));
    }
    eng::ui::Widget* widget(const char* name) {
        return eng::ui::Helper::find<eng::ui::Widget>(runningLayer()->layoutRoot.get(), name);
    }
    // Searches inside the given button, because the three tabs each have a child named imgLock.
    eng::ui::Widget* cover(const char* button) {
        return eng::ui::Helper::find<eng::ui::Widget>(widget(button), "imgLock");
    }
    eng::Sprite* picture() { return dynamic_cast<eng::Sprite*>(runningLayer()->getChildByTag(10)); }
    // The after picture is the first child of the before picture, so it moves with it; null when
    // there is no photograph or it has no child.
    eng::Sprite* overlay() {
        eng::Sprite* p = picture();
        return p && !p->getChildren().empty()
                   ? dynamic_cast<eng::Sprite*>(p->getChildren().front().get())
                   : nullptr;
    }
    // "before" or "after" when every part of the view agrees, else what is shown.
    std::string view() {
        // Needs an open scene with its overlay in place. A cover lies on each tab except the one
        // in view, so btn03, which opens the story, is covered in both views.
        const int opacity = overlay()->getOpacity();
        const bool beforeTitle = widget("imgBeforeTitle")->isVisible();
        const bool afterTitle = widget("imgAfterTitle")->isVisible();
        const bool cover1 = cover("btn01")->isVisible();
        const bool cover2 = cover("btn02")->isVisible();
        const bool cover3 = cover("btn03")->isVisible();
        if (opacity == 0 && beforeTitle && !afterTitle && !cover1 && cover2 && cover3) {
            return "before";
        }
        if (opacity == 255 && !beforeTitle && afterTitle && cover1 && !cover2 && cover3) {
            return "after";
        }
        // A mixed state becomes text that matches neither name, so a failed comparison prints it:
        // "opacity 255 titles 10 covers 011" is an opaque overlay with the before title and tabs
        // still showing.
        return "opacity " + std::to_string(opacity) + " titles " + std::to_string(beforeTitle) +
               std::to_string(afterTitle) + " covers " + std::to_string(cover1) +
               std::to_string(cover2) + std::to_string(cover3);
    }
    // The scenario on screen, 0 for none.
    int talking() {
        Common* layer = runningLayer();
        return layer && layer->scenario().isRunning() ? layer->scenario().scenarioNumber() : 0;
    }
    // The limit of 40 taps keeps a scenario that does not end from hanging the test; callers check
    // talking() afterwards.
    void tapThrough() {
        for (int i = 0; i < 40 && runningLayer()->scenario().isRunning(); ++i) {
            tap();
        }
    }
};

TEST_F(DetailSceneTest, ThePhotographHangsUnderTheBarInTheBeforeView) {
    const struct { float w, h; } windows[] = {{640, 1136}, {768, 1024}, {640, 960}};
    for (const auto& window : windows) {
        eng::Director::destroyInstance();
        DetailScene& layer = open(7, window.w, window.h);
        const std::string at = std::to_string(int(window.w)) + "x" + std::to_string(int(window.h));
        const float h = Screen::winSize().height;

        ASSERT_NE(picture(), nullptr) << at;
        EXPECT_EQ(picture()->getLocalZOrder(), 10) << at;
        EXPECT_TRUE(showsFrame(picture(), "aha_07.jpg")) << at;
        EXPECT_FLOAT_EQ(picture()->getPositionX(), 320) << at;
        // With h at 1136 this gives 683, with 960 it gives 595 - 88 = 507. Both lie 453 below the
        // top, which the next check states directly: the h terms cancel, so the distance is the
        // same for every height.
        EXPECT_FLOAT_EQ(picture()->getPositionY(), (h / 2 + 115) - (1136 - h) / 2) << at;
        EXPECT_FLOAT_EQ(h - picture()->getPositionY(), 453) << at << ": from the window's top";
        ASSERT_NE(overlay(), nullptr) << at;
        EXPECT_TRUE(showsFrame(overlay(), "aha_07a.png")) << at;
        EXPECT_EQ(overlay()->getAnchorPoint(), eng::Vec2(0, 0)) << at;
        EXPECT_EQ(overlay()->getPosition(), eng::Vec2(0, 0)) << at;
        EXPECT_EQ(view(), "before") << at;

        auto bar = layer.naviBar.lock();
        ASSERT_NE(bar, nullptr) << at;
        EXPECT_TRUE(bar->isVisible()) << at;
        // The bar's position is taken as its top edge, while the photograph's is its centre, hence
        // the whole height here and half of it below.
        const float barBottom = bar->getPositionY() - bar->getContentSize().height;
        const float photoTop = picture()->getPositionY() + picture()->getContentSize().height / 2;
        EXPECT_LT(photoTop, barBottom) << at << ": the bar covers no part of the photograph";
        eng::ui::Widget* tab = widget("btn01");
        // The tab's upper corner in world coordinates, so that the offsets of its parents are
        // counted before it is compared with the photograph.
        const float tabTop = tab->convertToWorldSpace(eng::Vec2(0, tab->getContentSize().height)).y;
        EXPECT_GT(picture()->getPositionY() - picture()->getContentSize().height / 2, tabTop)
            << at << ": the tabs are below it";
    }
}

TEST_F(DetailSceneTest, EveryStagesPhotographShowsWithoutTheLoadingSceneBefore) {
    // The last stages' photographs are on the sheets the loading scene adds.
    for (int stage : {1, 18, 19, 25}) {
        SCOPED_TRACE(stage);
        eng::Director::destroyInstance();
        // Empties the frame cache as well, or sheets loaded by an earlier case could supply a
        // frame that this scene failed to load.
        eng::SpriteFrameCache::destroyInstance();
        open(stage);
        EXPECT_TRUE(showsFrame(picture(), frameOf("aha_%02d.jpg", stage)));
        EXPECT_TRUE(showsFrame(overlay(), frameOf("aha_%02da.png", stage)));
    }
}

TEST_F(DetailSceneTest, TheTabsSwitchAndTheStoryGoesBackToBefore) {
    const struct Case {
        std::vector<const char*> taps;
        const char* view;
        int story;
    } cases[] = {
        {{}, "before", 0},
        {{"btn02"}, "after", 0},
        {{"btn02", "btn02"}, "after", 0},
        {{"btn01"}, "before", 0},
        {{"btn02", "btn01"}, "before", 0},
        {{"btn02", "btn01", "btn02"}, "after", 0},
        {{"btn02", "btn03"}, "before", 112},
        {{"btn03"}, "before", 112},
    };
    for (const Case& c : cases) {
        eng::Director::destroyInstance();
        // Cleared before the scene opens, so that the count of effect 20 below covers this case
        // alone.
        audio.clear();
        open(12);
        std::string taps;
        for (const char* name : c.taps) {
            tap(widget(name));
            taps += std::string(name) + " ";
        }
        EXPECT_EQ(view(), c.view) << taps;
        EXPECT_EQ(talking(), c.story) << taps;
        // Tapping the tab already in view changes nothing but still sounds, so btn02 twice must
        // give two effects.
        EXPECT_EQ(effectsOf(20), static_cast<int>(c.taps.size())) << taps << ": one sound a tap";
    }
}

TEST_F(DetailSceneTest, TheStoryCoversTheTabs) {
    open(12);
    tap(widget("btn03"));
    ASSERT_EQ(talking(), 112);
    // Forgets the sound of btn03 itself; from here a single effect 20 would mean that the tap
    // reached the tab under the story.
    audio.clear();
    tap(widget("btn02"));
    EXPECT_EQ(effectsOf(20), 0);
    tapThrough();
    EXPECT_EQ(talking(), 0);
    EXPECT_EQ(view(), "before");
}

TEST_F(DetailSceneTest, TheStoryShowsThePrintOnceTheTutorialIsDone) {
    for (bool tutorialDone : {true, false}) {
        eng::Director::destroyInstance();
        // Only this flag varies. With tutorial_end not set here, a false value does not bring up
        // tutorial 9, so the tap on btn03 opens story 112 in both cases.
        store()->setBoolForKey("tutorial_detail_end", tutorialDone);
        open(12);
        tap(widget("btn03"));
        ASSERT_EQ(talking(), 112);
        bool print = false;
        // The print is looked for among all children of the text box's overlay, whatever their
        // order; children that are not sprites cast to null and do not match.
        for (const auto& child : runningLayer()->scenario().textBox().overlay()->getChildren()) {
            print = print || showsFrame(dynamic_cast<eng::Sprite*>(child.get()), "syousai_12.png");
        }
        EXPECT_EQ(print, tutorialDone);
    }
}

TEST_F(DetailSceneTest, TheFirstVisitAfterTheTutorialsHasItsTutorial) {
    const struct Case {
        bool tutorialEnd, detailEnd;
        // Scenario 9 needs both conditions: the main tutorials finished and its own flag still
        // false.
        int talking;
    } cases[] = {{false, false, 0}, {true, false, 9}, {true, true, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        eng::Director::destroyInstance();
        store()->setBoolForKey("tutorial_end", c.tutorialEnd);
        store()->setBoolForKey("tutorial_detail_end", c.detailEnd);
        open(3);
        EXPECT_EQ(talking(), c.talking) << c.tutorialEnd << c.detailEnd;
    }
}

TEST_F(DetailSceneTest, TheTutorialWaitsForTheFadeAndComesOnce) {
    store()->setBoolForKey("tutorial_end", true);
    GameManager::getInstance()->stage = 3;
    run("stage_select");
    // Goes through Navigator from another scene, so that the fade between the two is part of what
    // is timed: no tutorial at 0.5 s, running by 0.75 s.
    Navigator::go(Destination::detail(3, 1));
    seconds(0.5f);
    ASSERT_NE(dynamic_cast<DetailScene*>(runningLayer()), nullptr);
    EXPECT_EQ(talking(), 0) << "still fading in";
    seconds(0.25f);
    EXPECT_EQ(talking(), 9);
    tapThrough();
    EXPECT_EQ(talking(), 0);
    EXPECT_TRUE(store()->getBoolForKey("tutorial_detail_end"));

    Navigator::go(Destination::detail(3, 1));
    // Longer than the 0.75 s by which the first visit's tutorial had begun, so silence here is not
    // just the fade.
    seconds(1);
    ASSERT_NE(dynamic_cast<DetailScene*>(runningLayer()), nullptr);
    EXPECT_EQ(talking(), 0) << "the second visit";
}

TEST_F(DetailSceneTest, AStageThatIsNoStageShowsStageOne) {
    const struct Case {
        int stage;
        int shown;
        // Stages run from 1 to 25. The cases take the first number past each end, a negative one,
        // and both valid ends, which must open as they are and log nothing.
        bool logged;
    } cases[] = {{0, 1, true}, {26, 1, true}, {-3, 1, true}, {1, 1, false}, {25, 25, false}};
    for (const Case& c : cases) {
        eng::Director::destroyInstance();
        // Made anew for each case and before the scene opens, since the message is logged while
        // opening and must not be carried into the next case.
        eng::LogCapture log;
        DetailScene& layer = open(c.stage);
        EXPECT_EQ(layer.stage(), c.shown) << c.stage;
        EXPECT_EQ(GameManager::getInstance()->stage, c.shown)
            << c.stage << ": the story's print too";
        EXPECT_TRUE(showsFrame(picture(), frameOf("aha_%02d.jpg", c.shown))) << c.stage;
        EXPECT_TRUE(showsFrame(overlay(), frameOf("aha_%02da.png", c.shown))) << c.stage;
        EXPECT_EQ(log.contains("is not a stage"), c.logged) << c.stage;
        tap(widget("btn03"));
        // A stage's story has the number 100 plus the stage, so 26 falls back to stage 1 and story
        // 101, while 25 gives 125.
        EXPECT_EQ(talking(), 100 + c.shown) << c.stage;
    }
}

TEST_F(DetailSceneTest, TheBarsStageButtonOpensTheBoard) {
    DetailScene& layer = open(4);
    tap(eng::ui::Helper::find<eng::ui::Button>(layer.naviBar.get(), "btnStageSelect"));
    // Long enough for the change of scene to finish. After it the checks ask the Director and
    // GameManager, not the layer reference, which belongs to the scene just left.
    seconds(0.8f);
    ASSERT_NE(runningLayer(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getName(), "stage_select");
    EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::StageSelect);
}

}  // namespace
