// The ending on a plain game layer: its timeline of sounds, the black layer that takes every
// further touch, the flag written before the way back to the top scene.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/armature/Armature.h"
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

TEST_F(EndingTest, OnEveryWindowTheButtonIsOnScreenAndTheBlackCoversTheWindow) {
    struct Case {
        float w, h;
    };
    // The design window, a short one, the shortest phone shape, a tablet, a tall phone.
    const Case cases[] = {{640, 1136}, {640, 960}, {739, 1000}, {768, 1024}, {1080, 2340}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        eng::Director::destroyInstance();
        boot(c.w, c.h);
        const float h = eng::Director::getInstance()->getWinSize().height;
        layer->startEnding(0);
        frames(7);
        auto* root = layer->getChildByTag(Ending::kTag);
        ASSERT_NE(root, nullptr);
        const eng::Rect button = worldBox(eng::ui::Helper::find<eng::Node>(root, "btnCall"));
        EXPECT_GE(button.minY(), 0);
        EXPECT_LE(button.maxY(), h);
        // The animation hangs 250 under the top edge, clear of the header above it.
        eng::Node* animation = nullptr;
        for (const auto& child : root->getChildren()) {
            if (dynamic_cast<eng::Armature*>(child.get())) {
                animation = child.get();
            }
        }
        ASSERT_NE(animation, nullptr);
        EXPECT_NEAR(worldBox(animation).maxY(), h - 250, 0.01f);
        // It draws above the layout, so it must end above the button and its hint.
        const eng::Rect hint = worldBox(eng::ui::Helper::find<eng::Node>(root, "imgHint"));
        EXPECT_GE(worldBox(animation).minY(), hint.maxY());
        EXPECT_GE(hint.minY(), button.maxY() - 0.01f);

        tapWidget("btnCall");
        ASSERT_TRUE(layer->ending().isCalled());
        eng::Node* black = nullptr;
        for (const auto& child : root->getChildren()) {
            if (child->getLocalZOrder() == 1000) {
                black = child.get();
            }
        }
        ASSERT_NE(black, nullptr);
        const eng::Rect covered = worldBox(black);
        EXPECT_NEAR(covered.minY(), 0, 0.01f);
        EXPECT_NEAR(covered.maxY(), h, 0.01f);
        EXPECT_NEAR(covered.size.width, 640, 0.01f);
    }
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
