// The monkey's touches: the same seed gives the same taps and drags, another seed others, and
// all of them inside the visible area; played, they reach the game as touches.
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "desktop/Monkey.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TouchListener.h"

namespace aha::test {
namespace {

TEST(MonkeyPlanTest, TheSameSeedGivesTheSameTouches) {
    const eng::Size area(640, 1136);
    const auto first = Monkey::plan(200, 42, area);
    EXPECT_EQ(first, Monkey::plan(200, 42, area));
    EXPECT_NE(first, Monkey::plan(200, 43, area));
    ASSERT_EQ(first.size(), 200u);
    int drags = 0;
    for (const auto& a : first) {
        EXPECT_GE(a.waitFrames, 0);
        EXPECT_LE(a.waitFrames, Monkey::kMaxWaitFrames);
        for (const eng::Vec2& p : {a.from, a.to}) {
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, area.width);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, area.height);
        }
        drags += a.drag ? 1 : 0;
    }
    // Both kinds, roughly in the planned share.
    EXPECT_GT(drags, 30);
    EXPECT_LT(drags, 100);
}

using MonkeyPlayTest = DriverTest;

TEST_F(MonkeyPlayTest, EveryActionArrivesAsATouchAtItsPlace) {
    const auto actions = Monkey::plan(20, 7, eng::Size(640, 1136));
    std::vector<eng::Vec2> began;
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch* touch, eng::Event*) {
        began.push_back(touch->getLocation());
        return true;
    };
    eng::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(listener,
                                                                                         1);
    ASSERT_TRUE(Monkey::play(actions, *frames, driver->touches()));
    ASSERT_EQ(began.size(), actions.size());
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_NEAR(began[i].x, actions[i].from.x, 0.01);
        EXPECT_NEAR(began[i].y, actions[i].from.y, 0.01);
    }
    eng::Director::getInstance()->getEventDispatcher().removeEventListener(listener);
}

}  // namespace
}  // namespace aha::test
