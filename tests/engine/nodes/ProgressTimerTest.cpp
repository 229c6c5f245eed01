// The progress bar: how much of the sprite each percentage uncovers, from which side, with the
// texture cut to match, and the odd inputs (out of range, no sprite, the radial type).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/RecordingRenderer.h"
#include "tests/engine/nodes/SheetFixture.h"

namespace eng {
namespace {

using testing::Corners;
using testing::cornersOf;
using testing::expectCorners;
using testing::uprightUv;

// Draws a timer built over a frame of the shared sheet and compares the recorded quad, texture
// corners and colour with values worked out by hand. A test configures the timer, mostly through
// bar(), sets a percentage and calls visit(), which refills the one recorder. Expected corners
// come from the fixture's helpers. Since the next visit() clears the recorder, a draw's commands
// have to be checked before drawing again.
class ProgressTimerTest : public testing::SheetFixture {
protected:
    // A bar over a sprite; anchor (0, 0) at the origin so node space is world space.
    ProgressTimerPtr bar(const std::string& frameName, Vec2 midpoint, Vec2 rate) {
        auto timer = ProgressTimer::create(Sprite::createWithSpriteFrameName(frameName));
        timer->setType(ProgressTimer::Type::Bar);
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(rate);
        timer->setAnchorPoint(Vec2(0, 0));
        return timer;
    }
    // Clearing first makes the command count belong to this one draw, even when a test visits
    // several times in a loop.
    const std::vector<DrawCommand>& visit(Node& node) {
        recorder.clear();
        node.visit(recorder, AffineTransform::identity());
        return recorder.commands();
    }
    // GoogleTest builds a new fixture object for each test, so no commands carry over between
    // tests.
    RecordingRenderer recorder;
};

TEST_F(ProgressTimerTest, BarUncoversThePercentageFromTheMidpoint) {
    // plain.png is 4 x 2 and samples u 0.25..0.75, v 0.75..1 (v grows downwards).
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percentage;
        Rect quad;
        Corners uv;
    };
    // An axis with rate 1 shrinks with the percentage and one with rate 0 keeps its full extent;
    // the midpoint splits the hidden remainder. At 37.5 % the width is 4 * 0.375 = 1.5, so
    // midpoint x 1 puts the left edge at 4 - 1.5 = 2.5 and u at 0.75 - 0.5 * 0.375 = 0.5625. From
    // the centre at 50 %, the 2 hidden units are split evenly, giving x 1 to 3.
    const Case cases[] = {
        {"left to right, full",
         {0, 0},
         {1, 0},
         100,
         {0, 0, 4, 2},
         uprightUv(0.25f, 0.75f, 0.75f, 1)},
        {"left to right, 37.5 %",
         {0, 0},
         {1, 0},
         37.5f,
         {0, 0, 1.5f, 2},
         uprightUv(0.25f, 0.75f, 0.4375f, 1)},
        {"right to left, 37.5 %",
         {1, 0},
         {1, 0},
         37.5f,
         {2.5f, 0, 1.5f, 2},
         uprightUv(0.5625f, 0.75f, 0.75f, 1)},
        {"from the centre, 50 %",
         {0.5f, 0},
         {1, 0},
         50,
         {1, 0, 2, 2},
         uprightUv(0.375f, 0.75f, 0.625f, 1)},
        {"bottom to top, 50 %",
         {0, 0},
         {0, 1},
         50,
         {0, 0, 4, 1},
         uprightUv(0.25f, 0.875f, 0.75f, 1)},
        {"both axes, 50 %", {0, 0}, {1, 1}, 50, {0, 0, 2, 1}, uprightUv(0.25f, 0.875f, 0.5f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto timer = bar("plain.png", c.midpoint, c.rate);
        timer->setPercentage(c.percentage);
        // The ASSERT leaves the test when nothing was drawn, so commands()[0] below is not read
        // from an empty list.
        ASSERT_EQ(visit(*timer).size(), 1u);
        const DrawCommand& command = recorder.commands()[0];
        expectCorners(command.quad, cornersOf(c.quad));
        expectCorners(command.uv, c.uv);
        EXPECT_EQ(command.node, timer.get());
    }
}

TEST_F(ProgressTimerTest, RotatedFrameIsCutAlongItsUprightWidth) {
    // The upright left half of rotated.png is the top half of its stored 2 x 4 block.
    auto timer = bar("rotated.png", {0, 0}, {1, 0});
    timer->setPercentage(50);
    ASSERT_EQ(visit(*timer).size(), 1u);
    const DrawCommand& command = recorder.commands()[0];
    expectCorners(command.quad, cornersOf(Rect(0, 0, 2, 2)));
    // The stored block spans u 0.5..0.75 and v 0..0.5, and half of it ends at v 0.25. Turned
    // clockwise, the picture's bottom edge runs down the block's left side, so u stays 0.5 from
    // bottom-left to bottom-right while v grows.
    expectCorners(command.uv, Corners{{0.5f, 0}, {0.5f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0}});
    EXPECT_EQ(command.textureRect, Rect(4, 0, 2, 2));
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndZeroDrawsNothing) {
    struct Case {
        float set, kept;
        size_t commands;
    };
    // NaN needs its own row because ordering comparisons with it are false, so a plain min/max
    // clamp can let it through.
    const Case cases[] = {
        {0, 0, 0},     {-5, 0, 0},    {std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {150, 100, 1}, {100, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        auto timer = bar("plain.png", {0, 0}, {1, 0});
        timer->setPercentage(c.set);
        EXPECT_EQ(timer->getPercentage(), c.kept);
        EXPECT_EQ(visit(*timer).size(), c.commands);
        // 150 has to give the same 4 x 2 quad as 100, not one stretched to 6 wide.
        if (c.commands == 1) {
            expectCorners(recorder.commands()[0].quad, cornersOf(Rect(0, 0, 4, 2)));
        }
    }
}

TEST_F(ProgressTimerTest, TakesTheSpritesSizeAndItsOwnPlaceTintAndOpacity) {
    auto timer = bar("plain.png", {0, 0}, {1, 0});
    EXPECT_EQ(timer->getContentSize(), Size(4, 2));
    EXPECT_EQ(timer->getSprite()->getSpriteFrame(), frame("plain.png"));
    timer->setPercentage(100);
    timer->setPosition(10, 20);
    timer->setOpacity(128);
    timer->setColor(Color3B{255, 0, 128});
    timer->getSprite()->setPosition(500, 500);  // the sprite is drawn in the timer's place
    ASSERT_EQ(visit(*timer).size(), 1u);
    const DrawCommand& command = recorder.commands()[0];
    expectCorners(command.quad, cornersOf(Rect(10, 20, 4, 2)));
    EXPECT_EQ(command.color, (Color4B{255, 0, 128, 128}));

    // Zero opacity records no command at all, rather than a fully transparent one.
    timer->setOpacity(0);
    EXPECT_TRUE(visit(*timer).empty());
}

TEST_F(ProgressTimerTest, RadialIsReportedOnceAndShownWhole) {
    LogCapture capture;
    auto timer = ProgressTimer::create(Sprite::createWithSpriteFrameName("plain.png"));
    timer->setName("clock");
    timer->setType(ProgressTimer::Type::Radial);
    timer->setAnchorPoint(Vec2(0, 0));
    timer->setPercentage(30);
    // Three draws tell a single report from one made every frame, which would count 3.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(visit(*timer).size(), 1u);
    }
    // The percentage is 30, yet the quad keeps the full width of 4 instead of 1.2.
    expectCorners(recorder.commands()[0].quad, cornersOf(Rect(0, 0, 4, 2)));
    EXPECT_EQ(capture.count("radial"), 1u);
    EXPECT_TRUE(capture.contains("clock"));
}

TEST_F(ProgressTimerTest, WithoutAPictureItDrawsNothing) {
    LogCapture capture;  // the missing file's line belongs to the texture cache's own tests
    // Covers both a null sprite and a sprite whose image file cannot be found.
    for (const SpritePtr& sprite : {SpritePtr(), Sprite::create("other_image/nope.png")}) {
        auto timer = ProgressTimer::create(sprite);
        timer->setType(ProgressTimer::Type::Bar);
        // At full percentage an empty result can only come from the absent picture, as zero
        // percent draws nothing anyway.
        timer->setPercentage(100);
        EXPECT_EQ(timer->getContentSize(), Size(0, 0));
        EXPECT_TRUE(visit(*timer).empty());
    }
}

}  // namespace
}  // namespace eng
