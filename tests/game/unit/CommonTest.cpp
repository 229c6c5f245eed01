// What building any scene's layer does: the music and the analytics screen of the scene id, the
// ending check, the progression predicates.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/scene/Director.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

// Sets a scene id and the stage flags, builds a story layer with boot(), then reads the outcome
// from the store, the recorded host and audio calls and the layer's ending. The inputs must be in
// place before boot(), since music and screen view are checked straight after it with no further
// step. Tests that loop over cases destroy the Director on each turn, so one case's scene does not
// carry over into the next. Without the baked pack each test is skipped.
class CommonTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        if (!havePack()) {
            GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
        }
    }
    void clearAll() {
        for (int s = 1; s <= 25; ++s) {
            store()->setBoolForKey("stage_clear" + std::to_string(s), true);
        }
    }
};

TEST_F(CommonTest, EachSceneIdHasItsMusicAndScreen) {
    struct Case {
        int sceneId;
        int music;  // what "play_bgm_id" records, 0 for none
        const char* screen;
    };
    // Play follows two cases with music 2, so its expected 0 also shows that the id of an earlier
    // scene is not left in the store. The play screen's name carries the stage number, 7 here, and
    // id 9 stands for one with neither music nor screen.
    const Case cases[] = {{SceneId::Top, 2, "トップ画面"}, {SceneId::StageSelect, 2, "写真選択"},
                          {SceneId::Play, 0, "ステージ7"}, {SceneId::Detail, 3, "写真詳細"},
                          {SceneId::Shop, 2, "扉の鍵"},    {SceneId::Title, 2, "称号一覧"},
                          {SceneId::Splash, 0, nullptr},   {9, 0, nullptr}};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        // Drops the trackView calls of the case before, or the count of exactly one would fail.
        host.clear();
        GameManager::getInstance()->sceneId = c.sceneId;
        GameManager::getInstance()->stage = 7;
        boot();
        EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), c.music) << c.sceneId;
        const auto views = hostCalls("trackView");
        if (c.screen) {
            ASSERT_EQ(views.size(), 1u) << c.sceneId;
            EXPECT_EQ(views[0].args[0].asString(), c.screen);
        } else {
            EXPECT_TRUE(views.empty()) << c.sceneId;
        }
    }
}

TEST_F(CommonTest, MenusKeepTheirMusicPlaying) {
    GameManager::getInstance()->sceneId = SceneId::Top;
    boot();
    // Forgets the start of the music by the first menu. Top and StageSelect share music 2, so
    // building the second layer must record no PlayMusic at all.
    audio.clear();
    GameManager::getInstance()->sceneId = SceneId::StageSelect;
    auto next = Common::createScene<StoryLayer>("next");
    for (const auto& c : audio.calls()) {
        EXPECT_NE(c.kind, eng::RecordingAudioEngine::Kind::PlayMusic) << "no restart";
    }
}

TEST_F(CommonTest, TheEndingStartsOnAMenuOnceEverythingIsCleared) {
    struct Case {
        int sceneId;
        bool allClear;
        bool shown;
        bool starts;
    };
    const Case cases[] = {
        {SceneId::Top, true, false, true},     {SceneId::StageSelect, true, false, true},
        {SceneId::Detail, true, false, true},  {SceneId::Shop, true, false, true},
        {SceneId::Title, true, false, true},   {SceneId::Play, true, false, false},
        {SceneId::Splash, true, false, false}, {SceneId::Top, false, false, false},
        {SceneId::Top, true, true, false}};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        for (int s = 1; s <= 25; ++s) {
            // Without allClear only stage 25 is missing, the nearest miss. The false is written
            // out because an earlier case may have left the flag true.
            store()->setBoolForKey("stage_clear" + std::to_string(s), c.allClear || s != 25);
        }
        store()->setBoolForKey("show_ending", c.shown);
        GameManager::getInstance()->sceneId = c.sceneId;
        boot();  // the layer is on stage after one frame
        // The two waits bracket the start: still hidden after 0.75 s, shown by 0.85 s if it starts
        // at all.
        seconds(0.75f);
        EXPECT_FALSE(layer->ending().isShown()) << c.sceneId;
        seconds(0.1f);
        EXPECT_EQ(layer->ending().isShown(), c.starts) << c.sceneId << " " << c.allClear;
    }
}

TEST_F(CommonTest, ALineIsClearWhenItsFiveStagesAre) {
    boot();
    for (int s = 21; s <= 25; ++s) {
        store()->setBoolForKey("stage_clear" + std::to_string(s), true);
    }
    EXPECT_TRUE(layer->isLineClear(5));
    EXPECT_FALSE(layer->isLineClear(1));
    EXPECT_FALSE(layer->isAllClear());
    for (int s = 1; s <= 4; ++s) {
        store()->setBoolForKey("stage_clear" + std::to_string(s), true);
    }
    EXPECT_FALSE(layer->isLineClear(1)) << "stage 5 is missing";
    clearAll();
    EXPECT_TRUE(layer->isAllClear());
}

}  // namespace
