// Node::stopTimer / restartTimer: a keyed timer suspended and started again by code that does not
// know its callback (a dialog pausing the play scene's countdown).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

constexpr float kFrame = 0.05f;

// `play` is on stage, like the play scene; frames are 0.05 s, counted in `frame`, and every
// call of a timer records the frame it came in.
class NodeTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        stage = Node::create();
        stage->onEnter();
        play = Node::create();
        play->setName("play");
        stage->addChild(play);
    }
    void TearDown() override {
        stage->onExit();
        stage->cleanup();
        stage.reset();
        play.reset();
        eng::test::resetEngine();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            Director::getInstance()->getScheduler().update(kFrame);
        }
    }
    std::function<void(float)> recorder(std::vector<int>& calls) {
        return [this, &calls](float) { calls.push_back(frame); };
    }
    static size_t timers() { return Director::getInstance()->getScheduler().size(); }

    NodePtr stage;
    NodePtr play;
    int frame = 0;
};

TEST_F(NodeTimerTest, RestartAfterStopFiresAtTheDelayThenEveryInterval) {
    std::vector<int> ticks;
    play->schedule(recorder(ticks), 0.2f, "countDown");
    frames(4);
    EXPECT_EQ(ticks, (std::vector<int>{4}));

    EXPECT_TRUE(play->stopTimer("countDown"));
    EXPECT_FALSE(play->isScheduled("countDown"));
    frames(10);
    EXPECT_EQ(ticks, (std::vector<int>{4})) << "silent while the dialog is up";

    EXPECT_TRUE(play->restartTimer("countDown", 0.2f, REPEAT_FOREVER, 0.3f));
    EXPECT_TRUE(play->isScheduled("countDown"));
    frames(14);
    // Restarted after frame 14: t = 0.3, 0.5, 0.7 later.
    EXPECT_EQ(ticks, (std::vector<int>{4, 20, 24, 28}));
    EXPECT_TRUE(play->stopTimer("countDown")) << "stopping twice is harmless";
    EXPECT_TRUE(play->stopTimer("countDown"));
}

TEST_F(NodeTimerTest, RestartWhileScheduledReschedulesTheSameTimer) {
    std::vector<int> ticks;
    play->schedule(recorder(ticks), 0.2f, "countDown");
    const size_t before = timers();
    frames(3);
    EXPECT_TRUE(play->restartTimer("countDown", 0.1f, 1, 0));
    EXPECT_EQ(timers(), before) << "no second entry";
    frames(6);
    EXPECT_EQ(ticks, (std::vector<int>{5, 7})) << "elapsed restarts; two calls, then done";
    EXPECT_FALSE(play->isScheduled("countDown"));

    // A timer that ran out is stopped, not forgotten.
    EXPECT_TRUE(play->restartTimer("countDown", 0, 0, 0.1f));
    frames(3);
    EXPECT_EQ(ticks, (std::vector<int>{5, 7, 11}));
}

TEST_F(NodeTimerTest, EveryScheduleFormRemembersTheCallbackTheTimerRuns) {
    std::vector<int> first, second;
    play->scheduleOnce(recorder(first), 0.1f, "hint");
    // The scheduler keeps the callback of a key that is still scheduled, and so does the memory.
    play->schedule(recorder(second), 0.1f, 0, 0, "hint");
    frames(2);
    play->restartTimer("hint", 0, 0, 0.1f);
    frames(2);
    EXPECT_EQ(first, (std::vector<int>{2, 4}));
    EXPECT_EQ(second, std::vector<int>{});

    // Once it has run out, a new schedule brings a new callback.
    play->schedule(recorder(second), "hint");
    play->stopTimer("hint");
    play->restartTimer("hint", 0, 0, 0.1f);
    frames(2);
    EXPECT_EQ(first, (std::vector<int>{2, 4}));
    EXPECT_EQ(second, (std::vector<int>{6}));
}

TEST_F(NodeTimerTest, UnknownOrForgottenKeysAreRefused) {
    struct Case {
        const char* what;
        bool cleanup;  // removed with cleanup before the restart
        const char* scheduledKey;
        bool restarts;
    };
    const Case cases[] = {
        {"a key never scheduled", false, "other", false},
        {"removed without cleanup", false, "countDown", true},
        {"removed with cleanup", true, "countDown", false},
    };
    for (const Case& c : cases) {
        NodePtr node = Node::create();
        node->setName("dialog");
        stage->addChild(node);
        std::vector<int> ticks;
        node->schedule(recorder(ticks), 0.1f, c.scheduledKey);
        node->removeFromParentAndCleanup(c.cleanup);
        LogCapture cap;
        EXPECT_EQ(node->stopTimer("countDown"), c.restarts) << c.what;
        EXPECT_EQ(node->restartTimer("countDown", 0.2f, REPEAT_FOREVER, 0.3f), c.restarts)
            << c.what;
        EXPECT_EQ(node->isScheduled("countDown"), c.restarts) << c.what;
        EXPECT_EQ(cap.count("no timer of that key"), c.restarts ? 0u : 1u) << c.what;
        if (!c.restarts) {
            EXPECT_TRUE(cap.contains("'countDown'") && cap.contains("'dialog'")) << c.what;
        }
    }
}

// A node removed with cleanup drops its remembered callbacks, and whatever they owned.
TEST_F(NodeTimerTest, CleanupReleasesWhatRememberedCallbacksOwn) {
    NodePtr owned = Node::create();
    Weak<Node> ownedAlive(owned);
    play->scheduleOnce([owned](float) {}, 0.05f, "once");
    owned.reset();
    frames(3);
    EXPECT_FALSE(play->isScheduled("once"));
    EXPECT_FALSE(ownedAlive.expired()) << "remembered for a restart";
    play->removeFromParent();
    EXPECT_TRUE(ownedAlive.expired());
}

}  // namespace
}  // namespace eng
