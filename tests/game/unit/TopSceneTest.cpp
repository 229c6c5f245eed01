// The top scene: its buttons to the scenes they lead to with their sounds and the state they
// write, the review prompt by launch count, and the panels on a short window.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "MenuFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/app/SceneFactory.h"
#include "game/scenes/TopScene.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

// Boots the top scene through the menu fixture, taps its buttons or fills the store, and checks
// the sounds, scene ids, dialogs and store writes that follow. widget() searches the fixture's
// layer, so a boot has to come first, and a widget found before a later boot belongs to the old
// scene. Input such as launching_count goes into the store before the scene is entered, because
// the scene acts on it from there. The window tests compare the scene with a second copy of its
// layout file, loaded apart from it.
class TopSceneTest : public MenuFixture {
protected:
    eng::ui::Widget* widget(const std::string& name) {
        return eng::ui::Helper::find<eng::ui::Widget>(layer, name);
    }
    bool reviewShown() { return dialogNamed("DialogReview") != nullptr; }
};

TEST_F(TopSceneTest, EachSceneButtonPlaysItsSoundAndLeadsToItsScene) {
    struct Case {
        const char* button;
        int sound;
        int sceneId;
        const char* scene;
    };
    const Case cases[] = {
        {"btnStart", 30, SceneId::Play, "play"},
        {"btnStage", 20, SceneId::StageSelect, "stage_select"},
        {"btnRecord", 20, SceneId::Title, "title"},
        {"btnBuyKey", 20, SceneId::Shop, "shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(boot<TopScene>("top"), nullptr);
        audio.clear();
        log.clear();
        tap(widget(c.button));
        // The scene it leads to may start a sound of its own (the play's first tutorial).
        ASSERT_FALSE(effectIds().empty());
        EXPECT_EQ(effectIds().front(), c.sound);
        EXPECT_EQ(GameManager::getInstance()->sceneId, c.sceneId);
        EXPECT_EQ(sceneReached(), c.scene);
    }
}

TEST_F(TopSceneTest, ContinuePlaysTheLastStageFromTheTopOrTheFirstForANewPlayer) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int stage;
    };
    const Case cases[] = {
        {"never played", [] {}, 1},
        {"stage 7 last", [this] { store()->setIntegerForKey("last_play_stage", 7); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        ASSERT_NE(boot<TopScene>("top"), nullptr);
        auto* game = GameManager::getInstance();
        EXPECT_EQ(game->stage, 0) << "the top scene clears the stage";
        game->startOrigin = 1;
        tap(widget("btnStart"));
        EXPECT_EQ(game->stage, c.stage);
        EXPECT_EQ(game->startOrigin, 0) << "started from the top";
        EXPECT_EQ(game->sceneId, SceneId::Play);
        seconds(Navigator::kSceneFade + 0.1f);  // the fade to the play ends before the next boot
    }
}

TEST_F(TopSceneTest, TheSharedButtonsOpenTheirDialogsAndPages) {
    ASSERT_NE(boot<TopScene>("top"), nullptr);
    tap(widget("btnHelp"));
    EXPECT_NE(dialogNamed("DialogHowTo"), nullptr);

    for (const char* button : {"btnTwitter", "btnFacebook", "btnLine"}) {
        SCOPED_TRACE(button);
        ASSERT_NE(boot<TopScene>("top"), nullptr);
        tap(widget(button));
        EXPECT_NE(dialogNamed("DialogShare"), nullptr);
    }

    ASSERT_NE(boot<TopScene>("top"), nullptr);
    audio.clear();
    tap(widget("btnBD"));
    EXPECT_EQ(effectIds(), std::vector<int>{20});
    EXPECT_EQ(hostCalls("showOpenUrl").size(), 1u);
}

TEST_F(TopSceneTest, AButtonPressThatSlidesOffDoesNothing) {
    ASSERT_NE(boot<TopScene>("top"), nullptr);
    audio.clear();
    auto* button = widget("btnRecord");
    const eng::Size size = button->getContentSize();
    const eng::Vec2 on =
        pixelOf(button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    auto* director = eng::Director::getInstance();
    director->handleTouchBegan(0, on);
    frames(1);
    director->handleTouchMoved(0, eng::Vec2(on.x, on.y + 400));
    director->handleTouchEnded(0, eng::Vec2(on.x, on.y + 400));
    frames(2);
    EXPECT_TRUE(effectIds().empty());
    EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::Top);
}

TEST_F(TopSceneTest, TheReviewPromptComesOnEveryFourthCountUntilTheRewardIsTaken) {
    struct Case {
        int count;
        bool rewardTaken;
        bool shown;
    };
    // The 8 shows that multiples of 4 count, not just 4 itself, and 5 to 7 cover the counts
    // between. In the last row the count is due and only the taken reward holds the prompt back.
    const Case cases[] = {
        {4, false, true},  {8, false, true},  {5, false, false},
        {6, false, false}, {7, false, false}, {4, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << (c.rewardTaken ? " taken" : ""));
        // Both keys are written for every case, since a shown prompt leaves the count at 1 for the
        // next. The journal is cleared after these writes, so it holds only what the scene writes
        // itself.
        store()->setIntegerForKey("launching_count", c.count);
        store()->setBoolForKey("get_review_item", c.rewardTaken);
        clearJournal();
        ASSERT_NE(boot<TopScene>("top"), nullptr);
        EXPECT_EQ(reviewShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(store()->getIntegerForKey("launching_count"), 1);
            // Compares the whole journal: one write of the count, then the flush, and no other
            // write in between or after.
            EXPECT_EQ(journal, (std::vector<std::string>{"launching_count=1", "flush"}));
        } else {
            EXPECT_EQ(store()->getIntegerForKey("launching_count"), c.count);
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(TopSceneTest, TheReviewPromptWaitsForTheEntryFadeAndComesOncePerLaunch) {
    store()->setIntegerForKey("launching_count", 4);
    ASSERT_NE(boot<TopScene>("top"), nullptr);
    ASSERT_TRUE(reviewShown());

    // Back to the top on the same launch: the count was set back to 1.
    Navigator::go(Destination::top());
    seconds(Navigator::kSceneFade + 0.1f);
    layer = dynamic_cast<Common*>(
        eng::Director::getInstance()->getRunningScene()->getChildren().front().get());
    EXPECT_FALSE(reviewShown());

    // A later launch with a count of 4 again: nothing during the fade, the prompt after it.
    store()->setIntegerForKey("launching_count", 4);
    Navigator::go(Destination::top());
    seconds(Navigator::kSceneFade / 2 + 0.1f);  // past the swap in the black
    auto* director = eng::Director::getInstance();
    layer = dynamic_cast<Common*>(director->getRunningScene()->getChildren().front().get());
    ASSERT_TRUE(director->isInTransition());
    EXPECT_FALSE(reviewShown());
    EXPECT_EQ(store()->getIntegerForKey("launching_count"), 4);
    seconds(Navigator::kSceneFade / 2);
    EXPECT_TRUE(reviewShown());
    EXPECT_EQ(store()->getIntegerForKey("launching_count"), 1);
}

TEST_F(TopSceneTest, BothPanelsRiseByWhatAShortWindowLacksAndStandAboveATallOnesBanner) {
    struct Case {
        float height;
        float lift;
    };
    // 640 x 960 pixels is a 640 x 960 window in design units; 768 x 1024 shows the whole design.
    // A tall window keeps the banner's strip under the panels and gives them the rest.
    const Case cases[] = {
        {960, 176}, {1136, 0}, {1200, 0}, {1386, -(1386 - 1136 - Screen::kBannerStrip)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        ASSERT_NE(boot<TopScene>("top", 640, c.height), nullptr);
        EXPECT_FLOAT_EQ(eng::Director::getInstance()->getWinSize().height, c.height);
        auto authored = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Top.json");
        for (const char* panel : {"mainBtn", "otherBtn"}) {
            SCOPED_TRACE(panel);
            const float y =
                eng::ui::Helper::find<eng::ui::Widget>(authored.get(), panel)->getPositionY();
            EXPECT_FLOAT_EQ(widget(panel)->getPositionY(), y + c.lift);
        }
    }
}

// The header hangs from the top with the layout on every window; a short one shrinks it.
TEST_F(TopSceneTest, OnAShortWindowTheHeaderShrinksAboutTheTopAndEndsAboveThePanels) {
    const float shortScale = (960 - TopScene::kHeaderBottom) / (1136 - TopScene::kHeaderBottom);
    const struct {
        float height;
        float scale;
    } cases[] = {{960, shortScale}, {1136, 1}, {1386, 1}};
    auto authored = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Top.json");
    const float logoOnDesign =
        eng::ui::Helper::find<eng::ui::Widget>(authored.get(), "imgLogo")->getPositionY();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height);
        ASSERT_NE(boot<TopScene>("top", 640, c.height), nullptr);
        eng::Node* logo = widget("imgLogo");
        eng::Node* animation = eng::ui::Helper::find<eng::Node>(layer, "TopAnimation");
        ASSERT_NE(animation, nullptr);
        EXPECT_FLOAT_EQ(logo->getScale(), c.scale);
        EXPECT_FLOAT_EQ(animation->getScale(), c.scale);
        // About the window's top: what stood d below it on the design stands d * scale below.
        EXPECT_NEAR(logo->getPositionY(), 1136 - (1136 - logoOnDesign) * c.scale, 1e-3);
        // On a tall window it keeps to the middle of the band the lower panels leave it.
        const float drop = std::max(0.0f, c.height - 1136 - Screen::kBannerStrip);
        EXPECT_NEAR(animation->getPositionY(), 1136 - (1136 - 568) * c.scale - drop / 2, 1e-3);
        // The header's art ends above the menu panels' top.
        const eng::Vec2 artBottom =
            animation->convertToWorldSpace(eng::Vec2(320, TopScene::kHeaderBottom));
        EXPECT_GE(artBottom.y + 1e-3f, worldBox(widget("mainBtn")).maxY());
    }
}

}  // namespace
