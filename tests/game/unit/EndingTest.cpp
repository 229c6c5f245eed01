// The ending on a plain game layer: its timeline of sounds, the black layer that takes every
// further touch, the flag written before the way back to the top scene.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"

namespace {

using Kind = eng::RecordingAudioEngine::Kind;

class EndingTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        if (!havePack()) {
            GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
        }
    }
    std::vector<std::string> played() { return effectNames(); }
    // The centre of btnCall in window pixels (640 x 1136: one unit is one pixel, y down).
    eng::Vec2 callButton() {
        auto* root = layer->getChildByTag(Ending::kTag);
        auto* button = eng::ui::Helper::find<eng::ui::Widget>(root, "btnCall");
        const eng::Size size = button->getContentSize();
        eng::Vec2 world = button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
        return eng::Vec2(world.x, 1136 - world.y);
    }
};

TEST_F(EndingTest, TheCallButtonRunsTheTimelineAndGoesBackToTheTop) {
    boot();
    layer->startEnding(0);
    frames(7);
    ASSERT_NE(layer->getChildByTag(Ending::kTag), nullptr);
    EXPECT_EQ(layer->getChildByTag(Ending::kTag)->getLocalZOrder(), Ending::kZ);
    EXPECT_EQ(played(), std::vector<std::string>{"se_ending_loop"}) << "31 loops";
    audio.clear();

    const eng::Vec2 at = callButton();
    tap(at.x, at.y);
    EXPECT_TRUE(layer->ending().isCalled());
    EXPECT_EQ(played(), std::vector<std::string>{"se_ending_boom"});
    tap(at.x, at.y);  // the black layer takes it
    EXPECT_EQ(played().size(), 1u);

    seconds(3);
    EXPECT_EQ(played().back(), "se_ending_swell");
    seconds(2);
    EXPECT_EQ(played().back(), "se_ending_chime");
    EXPECT_FALSE(store()->getBoolForKey("show_ending"));
    seconds(3);
    EXPECT_TRUE(store()->getBoolForKey("show_ending"));
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition()) << "the fade to the top";
}

TEST_F(EndingTest, LeavingBeforeTheEndWritesNothing) {
    boot();
    layer->startEnding(0);
    frames(7);
    const eng::Vec2 at = callButton();
    tap(at.x, at.y);
    seconds(4);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    scene.reset();
    layer = nullptr;
    seconds(6);
    EXPECT_FALSE(store()->getBoolForKey("show_ending"));
}

}  // namespace
