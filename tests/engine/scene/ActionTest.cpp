// Actions driven through the Director's scheduler: exact end values, time carried across a
// sequence, containers, removal, and callbacks that stop actions or tear the tree down mid-step.
#include "engine/scene/Actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

// Runs actions on nodes and checks values, frame counts and removal after a known number of
// updates. The fixture resets the engine, enters a stage node by hand and hangs a test node below
// it; frames and framesUntil then push time through the Director's scheduler. Calling the
// scheduler directly leaves scene changes and drawing out, and only the test that replaces a scene
// goes through mainLoop. Steps are a sixtieth or a thirtieth of a second unless a test passes its
// own, so expected frame numbers follow from duration divided by step.
constexpr float k60 = 1.0f / 60;
constexpr float k30 = 1.0f / 30;

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        stage = Node::create();
        // No scene is running, so the stage is entered by hand. Without this its children would
        // count as off stage and their actions would wait.
        stage->onEnter();
        node = Node::create();
        stage->addChild(node);
    }
    // Undoes SetUp in reverse: leave the stage, clean up, release the nodes, and only then reset
    // the engine they were registered with.
    void TearDown() override {
        stage->onExit();
        stage->cleanup();
        node.reset();
        stage.reset();
        eng::test::resetEngine();
    }
    // Runs frames until `done` holds; returns how many it took (or -1 after `limit`).
    template <class Pred>
    static int framesUntil(Pred done, float dt = k60, int limit = 10000) {
        // Updates before it asks, so the result counts from 1: a condition met by the first update
        // gives 1, even if it already held before.
        for (int i = 1; i <= limit; ++i) {
            Director::getInstance()->getScheduler().update(dt);
            if (done()) {
                return i;
            }
        }
        return -1;
    }
    static void frames(int n, float dt = k60) {
        for (int i = 0; i < n; ++i) {
            Director::getInstance()->getScheduler().update(dt);
        }
    }

    NodePtr stage;
    NodePtr node;
};

// ---- timed actions ----

using IntervalActions = ActionFixture;

TEST_F(IntervalActions, FadesEndOnExactlyTheirTarget) {
    struct Case {
        const char* what;
        uint8_t start;
        ActionPtr action;
        uint8_t expected;
    };
    const Case cases[] = {
        {"FadeIn from 0", 0, FadeIn::create(0.7f), 255},
        {"FadeIn starts from the current opacity", 200, FadeIn::create(0.1f), 255},
        {"FadeOut", 255, FadeOut::create(0.35f), 0},
        {"FadeTo up", 3, FadeTo::create(0.3f, 201), 201},
        {"FadeTo down", 250, FadeTo::create(1.3f, 7), 7},
        {"zero duration", 10, FadeTo::create(0, 99), 99},
    };
    for (const auto& c : cases) {
        // All rows share one node, so nothing from the row before may still be running.
        node->stopAllActions();
        node->setOpacity(c.start);
        node->runAction(c.action);
        // 120 steps of 1/30 s make 4 s, well beyond the longest row of 1.3 s.
        frames(120, k30);
        // Compared exactly, although 0.35 s is 10.5 steps: the last step overshoots and has to be
        // clamped to the target. The row with zero duration must get there without dividing by it.
        EXPECT_EQ(node->getOpacity(), c.expected) << c.what;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.what << " is removed when done";
    }
}

TEST_F(IntervalActions, MovesAndScalesAreLinear) {
    node->setPosition(10, 20);
    node->setScale(1);
    node->runAction(MoveTo::create(1.0f, Vec2(110, 220)));
    node->runAction(ScaleTo::create(1.0f, 3.0f, 5.0f));
    // 15 frames are a quarter of the second: x is 10 + 100/4 = 35, y is 20 + 200/4 = 70, and the
    // scales are 1 + 2/4 = 1.5 and 1 + 4/4 = 2.
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 35, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 70, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 2.0f, 1e-4);
    frames(45);
    // Finished actions are compared exactly, because the last step must land on the target and not
    // on a rounded sum.
    EXPECT_EQ(node->getPosition(), Vec2(110, 220));
    EXPECT_EQ(node->getScaleX(), 3.0f);
    EXPECT_EQ(node->getScaleY(), 5.0f);

    // Relative to where MoveTo ended, (110, 220): halfway x is 105, and the end is (100, 250).
    node->runAction(MoveBy::create(0.5f, Vec2(-10, 30)));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 105, 1e-3);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 250));
}

TEST_F(IntervalActions, AnActionOnANodeOffStageWaitsUntilItEnters) {
    NodePtr later = Node::create();
    later->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(later->getPositionX(), 0);
    stage->addChild(later);
    frames(30);
    // The half second spent off stage does not count. Only the 30 frames since entering do, giving
    // half of 60; otherwise the move would be complete by now.
    EXPECT_NEAR(later->getPositionX(), 30, 1e-3);
}

// ---- sequences and other containers ----

using ActionContainers = ActionFixture;

TEST_F(ActionContainers, ACallAfterAFadeRunsInTheFrameWhereTheFadeEnds) {
    struct Case {
        float dt;
        int expectedFrame;
    };
    // The call is expected in the first frame whose total time reaches 0.1 s: 6 × 1/60, 3 × 1/30,
    // 2 × 0.05, or a single 0.25 that overshoots. Rounding in the summed steps must not push it
    // one frame later.
    for (const Case c : {Case{k60, 6}, Case{k30, 3}, Case{0.05f, 2}, Case{0.25f, 1}}) {
        node->setOpacity(0);
        bool called = false;
        uint8_t opacityAtCall = 0;
        node->runAction(Sequence::create(FadeIn::create(0.1f), CallFunc::create([&] {
                                             called = true;
                                             opacityAtCall = node->getOpacity();
                                         })));
        EXPECT_EQ(framesUntil([&] { return called; }, c.dt), c.expectedFrame) << "dt " << c.dt;
        // The fade has to write its final value before the sequence goes on to the call.
        EXPECT_EQ(opacityAtCall, 255);
    }
}

TEST_F(ActionContainers, LeftoverTimeCarriesIntoTheNextStep) {
    node->runAction(
        Sequence::create(MoveBy::create(0.1f, Vec2(100, 0)), MoveBy::create(0.1f, Vec2(0, 100))));
    // The first move uses 0.1 s of this frame and hands the remaining 0.05 s to the second, which
    // is half of its duration, so y is 50.
    frames(1, 0.15f);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    frames(1, 0.05f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionContainers, InstantStepsRunInOrderWithinOneFrame) {
    std::string trail;
    // The trail is captured by reference to collect all marks, but c by value, because the
    // parameter is gone when the call runs.
    auto mark = [&](char c) { return CallFunc::create([&trail, c] { trail += c; }); };
    node->runAction(Sequence::create(mark('a'), Hide::create(), mark('b'), DelayTime::create(0),
                                     mark('c'), Show::create(), DelayTime::create(0.5f),
                                     mark('d')));
    // One frame runs everything up to the half-second delay. Hide and Show both happen in it, so
    // the node ends up visible.
    frames(1);
    EXPECT_EQ(trail, "abc");
    EXPECT_TRUE(node->isVisible());
    // The first frame already counted towards the delay, so 29 more make the 30 × 1/60 = 0.5 s.
    frames(29);
    EXPECT_EQ(trail, "abcd");
}

TEST_F(ActionContainers, SpawnEndsWithItsLongestMember) {
    bool after = false;
    auto spawn = Spawn::create(MoveTo::create(0.2f, Vec2(20, 0)), FadeOut::create(0.5f));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.5f);
    node->runAction(Sequence::create(spawn, CallFunc::create([&] { after = true; })));
    // 12 frames are 0.2 s: the move is over, but the sequence waits for the fade, which needs 30
    // frames in all and so 18 more.
    frames(12);
    EXPECT_EQ(node->getPositionX(), 20);
    EXPECT_FALSE(after);
    EXPECT_EQ(framesUntil([&] { return after; }), 18);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionContainers, RepeatRunsItsActionNTimes) {
    int calls = 0;
    auto once =
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }));
    auto repeat = Repeat::create(once, 3);
    // The call takes no time, so a round lasts 0.1 s and three rounds 0.3 s.
    EXPECT_FLOAT_EQ(repeat->getDuration(), 0.3f);
    node->runAction(repeat);
    // One second covers all three rounds. Each MoveBy starts where the last one ended, so x adds
    // up to 30, and the 0.7 s left over starts no further round.
    frames(1, 1.0f);
    EXPECT_EQ(calls, 3) << "a long frame runs every due round";
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 0));
    frames(1);
    EXPECT_EQ(calls, 3) << "zero times runs nothing";
}

TEST_F(ActionContainers, RepeatForeverKeepsGoingAndNeverSpinsWithinAFrame) {
    int ticks = 0, instant = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++ticks; }))));
    // This member uses up no time, so repeating it for as long as frame time is left would never
    // end. The limit of one round per frame prevents that.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++instant; })));
    frames(60);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(instant, 60) << "a member that takes no time runs once per frame";
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActions();
    // Six frames are another 0.1 s, enough for an eleventh tick if the stopped action were still
    // running.
    frames(6);
    EXPECT_EQ(ticks, 10);
}

TEST_F(ActionContainers, CloneGivesAnIndependentCopy) {
    NodePtr other = Node::create();
    stage->addChild(other);
    auto move = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), Hide::create());
    node->runAction(move);
    // A running action cannot be given to a second node. The copy is taken after the original was
    // started, so it must not bring along the original's target or progress.
    other->runAction(move->clone());
    frames(30);
    EXPECT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(other->getPositionX(), 10);
    EXPECT_FALSE(other->isVisible());
}

// ---- removal and stopping ----

using ActionRemoval = ActionFixture;

TEST_F(ActionRemoval, RemoveSelfWithAndWithoutCleanup) {
    for (bool cleanup : {true, false}) {
        NodePtr n = Node::create();
        stage->addChild(n);
        // Gives the node a scheduled timer as well, which must not keep it alive once its parent
        // lets go.
        n->schedule([](float) {}, 1.0f, "t");
        Weak<Node> handle(n);
        n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(cleanup)));
        // Leaves the stage as the only owner, so removal destroys the node with or without
        // cleanup.
        n.reset();
        frames(6);
        EXPECT_TRUE(handle.expired()) << "the parent held the last reference";
        // The one child left is the fixture's own node.
        EXPECT_EQ(stage->getChildrenCount(), 1u);
    }
    NodePtr kept = Node::create();
    stage->addChild(kept);
    kept->schedule([](float) {}, 1.0f, "t");
    kept->runAction(RemoveSelf::create(false));
    frames(1);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_TRUE(kept->isScheduled("t")) << "without cleanup its timers stay";
    kept->runAction(RemoveSelf::create(true));
    // The node is off stage after its removal, so the new action is registered but waits.
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionRemoval, TagsFindAndStopActions) {
    auto fade = FadeOut::create(1.0f);
    fade->setTag(4);
    node->runAction(fade);
    node->runAction(DelayTime::create(1.0f));
    EXPECT_EQ(node->getActionByTag(4), fade.get());
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(4);
    EXPECT_EQ(node->getActionByTag(4), nullptr);
    // The test's own pointer keeps the action alive after the stop, so its target can still be
    // read.
    EXPECT_EQ(fade->getTarget(), nullptr) << "a stopped action lets go of its node";
    frames(6);
    EXPECT_EQ(node->getOpacity(), 255);

    auto delay = DelayTime::create(1.0f);
    node->runAction(delay);
    NodePtr other = Node::create();
    // Stopping through a node that does not run the action must leave it alone; the two counted
    // are the first delay and this one.
    other->stopAction(delay);  // not its action
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAction(delay);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// A CallFunc in the middle of a sequence does damage; the step after it must not run on a node
// that was cleaned up, and nothing freed may be touched (ASan watches that).
TEST_F(ActionRemoval, ACallThatTearsThingsDownEndsItsSequenceSafely) {
    enum class Damage { RemoveOwnNode, ClearTheTree, StopAllActions, StopOtherByTag };
    struct Case {
        const char* what;
        Damage damage;
        bool sameSequenceContinues;
        bool otherNodeContinues;
    };
    const Case cases[] = {
        {"removes its own node", Damage::RemoveOwnNode, false, true},
        {"clears the whole tree", Damage::ClearTheTree, false, false},
        {"stops all actions of its node", Damage::StopAllActions, false, true},
        {"stops another action by tag", Damage::StopOtherByTag, true, true},
    };
    for (const auto& c : cases) {
        // Also removes the fixture's node and whatever the last round left behind.
        stage->removeAllChildren();
        NodePtr victim = Node::create();
        NodePtr bystander = Node::create();
        stage->addChild(victim);
        stage->addChild(bystander);
        bool afterCall = false, bystanderRan = false, taggedRan = false;
        // The callback gets a raw pointer, because a captured NodePtr would keep the node alive
        // and hide the case where removal drops its last owner.
        Node* raw = victim.get();
        // Due after the same 0.05 s as the damaging sequence but added after it, so it is removed
        // in the very frame in which it was about to fire. All four kinds of damage remove it.
        auto tagged =
            Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { taggedRan = true; }));
        tagged->setTag(9);
        victim->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&, raw] {
                                               switch (c.damage) {
                                                   case Damage::RemoveOwnNode:
                                                       raw->removeFromParent();
                                                       break;
                                                   case Damage::ClearTheTree:
                                                       stage->removeAllChildren();
                                                       break;
                                                   case Damage::StopAllActions:
                                                       raw->stopAllActions();
                                                       break;
                                                   case Damage::StopOtherByTag:
                                                       raw->stopActionByTag(9);
                                                       break;
                                               }
                                               // With the test's references gone, removal drops the
                                               // parent's hold on the node, so the running step
                                               // must keep it alive until the call returns.
                                               raw->setTag(
                                                   1);  // game code often goes on touching its node
                                           }),
                                           CallFunc::create([&] { afterCall = true; })));
        victim->runAction(tagged);
        bystander->runAction(Sequence::create(DelayTime::create(0.05f),
                                              CallFunc::create([&] { bystanderRan = true; })));
        Weak<Node> victimHandle(victim);
        // From here on the test no longer owns the nodes, so the damage really can free them.
        victim.reset();
        bystander.reset();
        // The calls are due in the third frame; the rest would show a removed action stepping
        // later.
        frames(10);
        EXPECT_EQ(afterCall, c.sameSequenceContinues) << c.what;
        EXPECT_EQ(bystanderRan, c.otherNodeContinues) << c.what;
        EXPECT_FALSE(taggedRan) << c.what
                                << ": a removed action never steps again, even later "
                                   "in the same frame";
    }
}

TEST_F(ActionRemoval, ACallMayReplaceTheRunningScene) {
    Director* director = Director::getInstance();
    ScenePtr first = Scene::create();
    ScenePtr second = Scene::create();
    NodePtr actor = Node::create();
    first->addChild(actor);
    bool after = false;
    // The long delay keeps the sequence unfinished when the scenes are swapped, so the last call
    // would run only if the action outlived its scene.
    actor->runAction(Sequence::create(CallFunc::create([&] { director->replaceScene(second); }),
                                      DelayTime::create(10),
                                      CallFunc::create([&] { after = true; })));
    Weak<Node> actorHandle(actor);
    actor.reset();
    director->runWithScene(first);
    // Leaves the director as the owner of the first scene, so the swap can destroy it along with
    // the actor.
    first.reset();
    // The first frame runs the call, the next makes the swap, and the others show that nothing of
    // the old scene goes on.
    for (int i = 0; i < 5; ++i) {
        director->mainLoop(k60);
    }
    EXPECT_EQ(director->getRunningScene(), second.get());
    EXPECT_TRUE(actorHandle.expired()) << "the old scene and its nodes are gone";
    EXPECT_FALSE(after);
}

// ---- refusals ----

TEST_F(ActionRemoval, BadActionsAreRefusedWithALogLine) {
    LogCapture cap;
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    // The null member is skipped instead of spoiling the sequence, whose duration is that of the
    // remaining delay.
    auto seq = Sequence::create({DelayTime::create(0.1f), nullptr});
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.1f);

    auto shared = DelayTime::create(1.0f);
    NodePtr other = Node::create();
    stage->addChild(other);
    node->runAction(shared);
    // An action has one target at a time: the second node is refused, and the first keeps the
    // action.
    other->runAction(shared);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shared->getTarget(), node.get());

    EXPECT_TRUE(cap.contains("null action refused"));
    EXPECT_TRUE(cap.contains("Repeat: null action"));
    EXPECT_TRUE(cap.contains("RepeatForever: null action"));
    EXPECT_TRUE(cap.contains("null member"));
    EXPECT_TRUE(cap.contains("run a clone()"));
}

}  // namespace
}  // namespace eng
