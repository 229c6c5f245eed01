// Fading from one scene to the next: the timeline of hooks and overlay, touches during the fade,
// requests made while it runs, and tearing down in the middle of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineReset.h"
#include "tests/engine/scene/RecordingScene.h"

namespace eng {
namespace {

using testing::HookLog;
using testing::RecordingScene;
using Hooks = std::vector<std::string>;

// At this step a 0.7 s fade takes 42 frames, with its midpoint of 0.35 s on frame 21. The frame
// numbers in the tests below depend on both values.
constexpr float kFrame = 1.0f / 60;

// Starts each test with scene A running and an empty hook log. The scenes write their life cycle
// into hooks, touches go into heard, and outgoing tells whether A still exists without keeping it
// alive.
class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        director().setFrameSize(Size(640, 1136));
        director().setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
        director().runWithScene(RecordingScene::make("A", hooks));
        outgoing = Weak<Scene>(director().getRunningScene());
        // Drops what A logged while it went on stage, so a test's expected list starts with the
        // fade.
        hooks.clear();
    }
    void TearDown() override { eng::test::resetEngine(); }

    Director& director() { return *Director::getInstance(); }
    size_t count(const std::string& hook) const {
        return static_cast<size_t>(std::count(hooks.begin(), hooks.end(), hook));
    }
    // A top-priority listener that claims every touch and records what it hears.
    TouchListenerPtr listenEverywhere() {
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch*, Event*) {
            heard.push_back("began");
            return true;
        };
        l->onTouchMoved = [this](Touch*, Event*) { heard.push_back("moved"); };
        l->onTouchEnded = [this](Touch*, Event*) { heard.push_back("ended"); };
        l->onTouchCancelled = [this](Touch*, Event*) { heard.push_back("cancelled"); };
        // A fixed priority without an owner ties the listener to neither scene, so it stays
        // registered across the swap and can show when input is dropped and when it comes back.
        director().getEventDispatcher().addEventListenerWithFixedPriority(l, -1);
        return l;
    }

    HookLog hooks;
    Hooks heard;
    Weak<Scene> outgoing;
};

TEST_F(TransitionTest, FadeSwapsAtTheMidpointAndFinishesOnce) {
    int outgoingTicks = 0;
    // Runs once per frame while A is live, so the tick count must equal the frame number during
    // the whole first half.
    outgoing->schedule([&](float) { ++outgoingTicks; }, "tick");
    auto listener = listenEverywhere();
    auto b = RecordingScene::make("B", hooks);
    Weak<Scene> incoming(b);
    director().replaceSceneWithFade(b, 0.7f);
    // Leaves the Director as the only owner of B, which must keep it alive until the swap.
    b.reset();
    EXPECT_TRUE(director().isInTransition());

    // Below every real opacity, so the first frame passes the "still rising" check whatever it
    // starts from.
    int previousOpacity = -1;
    for (int frame = 1; frame <= 42; ++frame) {
        SCOPED_TRACE(frame);
        director().mainLoop(kFrame);
        int opacity = director().getTransitionOverlayOpacity();
        if (frame < 21) {  // first half: the old scene is live under a darkening overlay
            EXPECT_TRUE(outgoing);
            EXPECT_EQ(outgoingTicks, frame);
            EXPECT_FALSE(incoming->isRunning());
            EXPECT_GT(opacity, previousOpacity);
        } else if (frame == 21) {  // 0.35 s
            // A is destroyed and B has entered within the same frame, under a fully opaque
            // overlay, so the cut is never seen.
            EXPECT_FALSE(outgoing);
            EXPECT_TRUE(incoming->isRunning());
            EXPECT_EQ(count("B:enter"), 1u);
            EXPECT_EQ(count("B:enterDone"), 0u);
            EXPECT_EQ(opacity, 255);
        } else if (frame < 42) {
            EXPECT_LT(opacity, previousOpacity);
            EXPECT_EQ(count("B:enterDone"), 0u);
        }
        if (frame < 42) {
            EXPECT_TRUE(director().isInTransition());
        }
        // One complete tap in each half of the fade. Neither may reach the listener, which
        // heard.empty() checks after the loop.
        if (frame == 10 || frame == 30) {
            director().handleTouchBegan(1, Vec2(100, 100));
            director().handleTouchEnded(1, Vec2(100, 100));
        }
        previousOpacity = opacity;
    }
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getTransitionOverlayOpacity(), 0);
    // A is completely gone before B enters, and B's enterDone waits for the end of the fade.
    EXPECT_EQ(hooks, (Hooks{"A:exitStart", "A:exit", "A:cleanup", "A:destroyed", "B:enter",
                            "B:enterDone"}));
    EXPECT_TRUE(heard.empty());

    for (int i = 0; i < 10; ++i) {
        director().mainLoop(kFrame);
    }
    EXPECT_EQ(count("B:enterDone"), 1u);
    // The listener that heard nothing during the fade hears this, so input is open again.
    director().handleTouchBegan(2, Vec2(100, 100));
    EXPECT_EQ(heard, (Hooks{"began"}));
}

TEST_F(TransitionTest, OverlayRisesThenFalls) {
    struct Step {
        int frame;
        int opacity;
        bool outgoingAlive;
    };
    // 0.8 s fade in frames of 0.1 s: a quarter of a half is 64/255.
    const Step steps[] = {{1, 64, true},   {2, 128, true},  {3, 191, true}, {4, 255, false},
                          {5, 191, false}, {6, 128, false}, {7, 64, false}, {8, 0, false}};
    // Each half lasts 0.4 s, so the overlay moves by 255 * 0.25 = 63.75 per frame: 63.75, 127.5
    // and 191.25 round to 64, 128 and 191, and the second half runs back down.
    director().replaceSceneWithFade(RecordingScene::make("B", hooks), 0.8f, Color3B::white());
    int frame = 0;
    for (const Step& s : steps) {
        while (frame < s.frame) {
            director().mainLoop(0.1f);
            ++frame;
        }
        SCOPED_TRACE(frame);
        EXPECT_EQ(director().getTransitionOverlayOpacity(), s.opacity);
        EXPECT_EQ(static_cast<bool>(outgoing), s.outgoingAlive);
        EXPECT_EQ(director().getTransitionOverlayColor(), Color3B::white());
    }
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(TransitionTest, TouchInProgressIsCancelledWhenTheFadeStarts) {
    auto listener = listenEverywhere();
    director().handleTouchBegan(7, Vec2(10, 10));
    director().replaceSceneWithFade(RecordingScene::make("B", hooks), 0.7f);
    // Input closes with the request, but the listener learns of it only when the next frame starts
    // the fade and cancels its touch.
    director().handleTouchMoved(7, Vec2(20, 20));  // requested: input is already dropped
    EXPECT_EQ(heard, (Hooks{"began"}));

    director().mainLoop(kFrame);
    EXPECT_EQ(heard, (Hooks{"began", "cancelled"}));
    EXPECT_FALSE(listener->hasClaimed(7));

    LogCapture cap;
    // The finger is still down on the host's side, so its remaining events keep coming. The
    // Director has to remember the cancelled id to tell them from a touch that never began.
    director().handleTouchMoved(7, Vec2(30, 30));
    director().handleTouchEnded(7, Vec2(30, 30));
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(cap.lines().empty());  // the rest of a cancelled touch is expected, not an error
}

TEST_F(TransitionTest, ReplaceRequestedDuringTheFadeRunsAfterIt) {
    auto c = RecordingScene::make("C", hooks);
    // The outgoing scene's own timer asks, mid-fade, for yet another scene.
    outgoing->scheduleOnce([&](float) { director().replaceScene(c); }, 0.1f, "again");
    director().replaceSceneWithFade(RecordingScene::make("B", hooks), 0.7f);
    // The timer fires after 0.1 s, well inside the first half. The request must wait through all
    // 42 frames, and B must finish its entrance before it is replaced.
    for (int i = 0; i < 42; ++i) {
        director().mainLoop(kFrame);
    }
    EXPECT_EQ(director().getRunningScene()->isRunning(), true);
    EXPECT_EQ(hooks.back(), "B:enterDone");
    hooks.clear();

    // The waiting request runs on the very next frame, as a plain replacement in which C gets
    // enter and enterDone together.
    director().mainLoop(kFrame);
    EXPECT_EQ(director().getRunningScene(), c.get());
    EXPECT_EQ(hooks, (Hooks{"B:exitStart", "B:exit", "B:cleanup", "B:destroyed", "C:enter",
                            "C:enterDone"}));
}

TEST_F(TransitionTest, OneLongFrameCanCrossTheMidpointAndTheEnd) {
    director().replaceSceneWithFade(RecordingScene::make("B", hooks), 0.2f);
    // One step has to do the work of both halves, and no hook may be lost or change its order.
    director().mainLoop(1.0f);  // clamped to 0.25 s, longer than the whole fade
    EXPECT_EQ(hooks, (Hooks{"A:exitStart", "A:exit", "A:cleanup", "A:destroyed", "B:enter",
                            "B:enterDone"}));
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(TransitionTest, NonsenseDurationReplacesWithoutAFade) {
    // NaN is listed on its own because every ordered comparison with it is false, so a test for
    // "zero or less" would let it through.
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(duration);
        hooks.clear();
        LogCapture cap;
        auto b = RecordingScene::make("B", hooks);
        director().replaceSceneWithFade(b, duration);
        EXPECT_TRUE(cap.contains("without a fade"));
        // The replacement is still carried out by the next frame, just as without a fade; only the
        // transition is left out.
        EXPECT_FALSE(director().isInTransition());
        director().mainLoop(kFrame);
        EXPECT_EQ(director().getRunningScene(), b.get());
        EXPECT_EQ(hooks.back(), "B:enterDone");
    }
}

TEST_F(TransitionTest, EndingMidFadeTearsBothScenesDown) {
    struct Case {
        int framesBeforeEnd;
        Hooks expected;
    };
    const Case cases[] = {
        // First half: B never went on stage, so it only has its timers cleared.
        {5, {"A:exitStart", "A:exit", "A:cleanup", "A:destroyed", "B:cleanup", "B:destroyed"}},
        {30,
         {"A:exitStart", "A:exit", "A:cleanup", "A:destroyed", "B:enter", "B:exitStart", "B:exit",
          "B:cleanup", "B:destroyed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBeforeEnd);
        // Ends the fixture's scene or the previous case, so every round starts with a new
        // Director. The hooks this produces are cleared before the fade is requested.
        Director::destroyInstance();
        director().runWithScene(RecordingScene::make("A", hooks));
        hooks.clear();
        director().replaceSceneWithFade(RecordingScene::make("B", hooks), 0.7f);
        // Five frames stop before the swap on frame 21 and thirty stop after it. In the second
        // case B has entered, so it must also leave, but it never gets enterDone.
        for (int i = 0; i < c.framesBeforeEnd; ++i) {
            director().mainLoop(kFrame);
        }
        Director::destroyInstance();
        EXPECT_EQ(hooks, c.expected);
        // Asked after the instance was destroyed, so these checks show that nothing of the
        // broken-off fade carries over.
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(director().getTransitionOverlayOpacity(), 0);
        EXPECT_EQ(director().getRunningScene(), nullptr);
        hooks.clear();
    }
}

}  // namespace
}  // namespace eng
