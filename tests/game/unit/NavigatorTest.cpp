// The way from one scene to the next: the scene factory, installed as the Navigator's builder,
// records the run (the scene id, a play's stage and origin) as it builds; without a builder a
// scene change is refused with a log line.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/app/SceneFactory.h"
#include "game/scenes/DetailScene.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/PlayScene.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

// The base SetUp installs the scene factory as the builder again for every test, so a test may
// remove it without harm to the next.
class NavigatorTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        if (!havePack()) {
            GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
        }
    }
    eng::LogCapture log;
};

struct RecordCase {
    const char* name;
    Destination to;
    int sceneId;
    int stage;   // recorded
    int origin;  // recorded
};

// Joins the pack check and the log of NavigatorTest with one table row per test.
class NavigatorRecordTest : public NavigatorTest,
                            public ::testing::WithParamInterface<RecordCase> {};

TEST_P(NavigatorRecordTest, TheFactoryRecordsTheRunAsItBuilds) {
    const RecordCase& c = GetParam();
    auto* game = GameManager::getInstance();
    // Stage 9 and origin 1 are put in first, so a row that expects them back shows that the
    // factory left them alone.
    game->stage = 9;
    game->startOrigin = 1;
    ASSERT_NE(SceneFactory::create(c.to), nullptr);
    EXPECT_EQ(game->sceneId, c.sceneId);
    EXPECT_EQ(game->stage, c.stage);
    EXPECT_EQ(game->startOrigin, c.origin);
}

// Stage 30 and stage 0 do not exist, and both are recorded as stage 1. Going to the top sets the
// stage to 0 but keeps the origin, while stage select keeps both the 9 and the 1.
INSTANTIATE_TEST_SUITE_P(
    Destinations, NavigatorRecordTest,
    ::testing::Values(
        RecordCase{"play", Destination::play(4, 0), SceneId::Play, 4, 0},
        RecordCase{"playOfNoStage", Destination::play(30, 1), SceneId::Play, 1, 1},
        RecordCase{"detail", Destination::detail(12, 1), SceneId::Detail, 12, 1},
        RecordCase{"detailOfNoStage", Destination::detail(0, 1), SceneId::Detail, 1, 1},
        RecordCase{"topHasNoStage", Destination::top(), SceneId::Top, 0, 1},
        RecordCase{"menusKeepTheStage", Destination::stageSelect(), SceneId::StageSelect, 9, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The scenes are only built, never run: the layer, their first child, must know its stage from
// construction on.
TEST_F(NavigatorTest, APlayIsBuiltWithItsArguments) {
    auto scene = SceneFactory::create(Destination::play(6, 0));
    auto* play = dynamic_cast<PlayScene*>(scene->getChildren().front().get());
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->stage(), 6);
    auto detail = SceneFactory::create(Destination::detail(8, 1));
    auto* shown = dynamic_cast<DetailScene*>(detail->getChildren().front().get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->stage(), 8);
}

TEST_F(NavigatorTest, WithoutABuilderASceneStaysWhereItIs) {
    boot();
    // Removed only after boot(), so the story scene is already running and there is a scene to
    // stay on.
    Navigator::install(nullptr);
    // Emptied so that the refusal must be the only line logged.
    log.clear();
    Navigator::go(Destination::top());
    frames(2);
    EXPECT_FALSE(eng::Director::getInstance()->isInTransition());
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getName(), "story");
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "Navigator: no scene builder installed; staying on this scene"});
}

}  // namespace
