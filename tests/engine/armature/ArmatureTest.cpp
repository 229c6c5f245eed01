// Armatures on the Director's virtual clock: bone layout and drawing order, poses relative to the
// parent bone, movement events and their timing, and callbacks that pull the rug away.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

// fixtures/Puppet.ExportJson over fixtures/pieces.plist (plain.png and rotated.png are 4 x 2,
// trimmed.png a 3 x 2 cut at (2, 2) of a 5 x 4 original). Puppet's bones, in list order:
//   body (z 0) > head (z 1) > hat (z 1); body > shadow (z -1); tail (z 0, a root)
// Idle, the first movement: 1 s one-shot at 30 fps, body moving x 0 -> 30, head switching to
// rotated.png at frame 15. Loop: 0.8 s loop, head hidden. Pose: one frame with body at (10, 0)
// turned 90 and scaled 2, head and hat offset along it at half opacity. Blink: a 2-frame loop.
// Idle's first frame spans x -2..2, y -3..7 around the bones' origin.
const std::filesystem::path kFixtures = std::filesystem::path(__FILE__).parent_path() / "fixtures";
constexpr float kDt = 1.0f / 60;

const char* typeName(MovementEventType type) {
    switch (type) {
        case MovementEventType::START:
            return "START";
        case MovementEventType::COMPLETE:
            return "COMPLETE";
        case MovementEventType::LOOP_COMPLETE:
            return "LOOP_COMPLETE";
    }
    return "?";
}

struct Event {
    std::string what;  // "START Idle"
    double time;       // Director's total time when it arrived
};

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        director().setFrameSize(Size(320, 480));
        director().setRenderer(&renderer);
        FileUtils::getInstance()->setSearchPaths({kFixtures.string() + "/"});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pieces.plist"));
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("Puppet.ExportJson"));
        scene = Scene::create();
        director().runWithScene(scene);
    }

    void TearDown() override { eng::test::resetEngine(); }

    static Director& director() { return *Director::getInstance(); }

    // A Puppet on stage at the scene's origin with its box's corner there (anchor 0, 0), so
    // world = bone space + (2, 3).
    ArmaturePtr addPuppet() {
        ArmaturePtr armature = Armature::create("Puppet");
        armature->setAnchorPoint(Vec2(0, 0));
        scene->addChild(armature);
        return armature;
    }

    void listen(Armature& armature, std::function<void(Armature*, MovementEventType)> also = {}) {
        armature.getAnimation()->setMovementEventCallFunc(
            [this, also](Armature* a, MovementEventType type, const std::string& movement) {
                events.push_back(
                    {std::string(typeName(type)) + " " + movement, director().getTotalTime()});
                if (also) {
                    also(a, type);
                }
            });
    }

    void run(double seconds, float dt = kDt) {
        const int frames = static_cast<int>(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            director().mainLoop(dt);
        }
    }

    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const Event& e : events) {
            names.push_back(e.what);
        }
        return names;
    }

    Rect boundsOf(const std::string& node) const {
        const DrawCommand* command = renderer.firstOf(node);
        EXPECT_NE(command, nullptr) << node << " was not drawn";
        return command ? RecordingRenderer::boundsOf(*command) : Rect();
    }

    static SpriteFramePtr frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    static void expectRect(const Rect& actual, const Rect& expected) {
        EXPECT_NEAR(actual.minX(), expected.minX(), 1e-4);
        EXPECT_NEAR(actual.minY(), expected.minY(), 1e-4);
        EXPECT_NEAR(actual.maxX(), expected.maxX(), 1e-4);
        EXPECT_NEAR(actual.maxY(), expected.maxY(), 1e-4);
    }

    RecordingRenderer renderer;
    ScenePtr scene;
    std::vector<Event> events;
};

// ---- building and drawing ----

TEST_F(ArmatureTest, BonesAreSpritesDrawnByZThenListOrder) {
    ArmaturePtr armature = addPuppet();
    run(kDt);
    EXPECT_EQ(armature->getBones().size(), 5u);
    EXPECT_EQ(armature->getChildrenCount(), 5u);
    EXPECT_EQ(renderer.nodeNames(),
              (std::vector<std::string>{"shadow", "body", "tail", "head", "hat"}));
    ASSERT_NE(armature->getBone("head"), nullptr);
    EXPECT_EQ(armature->getBone("head")->getSpriteFrame(), frame("plain.png"));
    EXPECT_EQ(armature->getBone("nope"), nullptr);
}

TEST_F(ArmatureTest, ContentSizeIsTheFirstPoseAndTheAnchorRefersToIt) {
    ArmaturePtr armature = addPuppet();
    EXPECT_EQ(armature->getContentSize(), Size(4, 10));
    EXPECT_EQ(armature->getOrigin(), Vec2(2, 3));

    // The game's placement: the top middle of the box at (100, 200).
    armature->setAnchorPoint(Vec2(0.5f, 1));
    armature->setPosition(100, 200);
    run(kDt);
    expectRect(boundsOf("hat"), Rect(98, 198, 4, 2));
    expectRect(boundsOf("shadow"), Rect(98, 190, 4, 2));
    expectRect(boundsOf("tail"), Rect(99, 193, 3, 2));  // only the trimmed pixels are drawn
}

TEST_F(ArmatureTest, BonesFollowTheirParentsPositionTurnScaleAndOpacity) {
    ArmaturePtr armature = addPuppet();
    armature->getAnimation()->play("Pose");
    run(kDt);

    // body at (10, 0) turned 90 clockwise and scaled 2: its 4 x 2 picture becomes 4 wide, 8 high.
    expectRect(boundsOf("body"), Rect(10, -1, 4, 8));
    // head is 3 along the body's turned, doubled x axis: 6 straight down; it turns with it.
    expectRect(boundsOf("head"), Rect(10, -7, 4, 8));
    // hat is 1 along the head's frame, which carries the body's turn and scale: 2 further down.
    expectRect(boundsOf("hat"), Rect(10, -9, 4, 8));
    // A bone without keyframes sits at its parent's origin, turned and scaled with it.
    expectRect(boundsOf("shadow"), Rect(10, -1, 4, 8));

    EXPECT_EQ(renderer.firstOf("body")->color.a, 255);
    EXPECT_EQ(renderer.firstOf("head")->color.a, 128);
    EXPECT_EQ(renderer.firstOf("hat")->color.a, 64);  // 128 of the head's 128

    armature->setOpacity(128);
    run(kDt);
    EXPECT_EQ(renderer.firstOf("body")->color.a, 128);
    EXPECT_EQ(renderer.firstOf("hat")->color.a, 32);
}

TEST_F(ArmatureTest, HiddenDisplayHidesOnlyThatBone) {
    ArmaturePtr armature = addPuppet();
    armature->getAnimation()->play("Loop");
    run(kDt);
    EXPECT_EQ(renderer.firstOf("head"), nullptr);
    EXPECT_FALSE(armature->getBone("head")->isVisible());
    EXPECT_NE(renderer.firstOf("hat"), nullptr);
}

TEST_F(ArmatureTest, UnknownArmatureIsEmptyWithOneLogLine) {
    LogCapture cap;
    ArmaturePtr armature = Armature::create("Nobody");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(cap.count("Nobody"), 1u);
    EXPECT_EQ(armature->getChildrenCount(), 0u);
    EXPECT_EQ(armature->getContentSize(), Size());

    scene->addChild(armature);
    armature->getAnimation()->play("Idle");
    armature->getAnimation()->playWithIndex(0);
    run(0.1);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "");
    EXPECT_EQ(cap.count("no movement"), 2u);
}

TEST_F(ArmatureTest, MissingFrameDrawsNothingAndIsLoggedOnce) {
    LogCapture cap;
    ArmaturePtr armature = Armature::create("Broken");
    scene->addChild(armature);
    armature->getAnimation()->play("Still", -1, 1);
    run(0.5);
    EXPECT_EQ(cap.count("no_such_frame.png"), 1u);
    EXPECT_EQ(renderer.nodeNames(), (std::vector<std::string>{"ok"}));
}

// ---- poses over time ----

TEST_F(ArmatureTest, PoseIsSampledAtTheMovementsFrameRate) {
    struct Case {
        double at;
        float bodyX;
        const char* headFrame;
        bool playing;
    };
    const Case cases[] = {
        {0, 0, "plain.png", true},        // play() shows the first frame at once
        {0.25, 7.5, "plain.png", true},   // frame 7.5: between the keyframes
        {0.6, 18, "rotated.png", true},   // past frame 15: the second display
        {2.0, 30, "rotated.png", false},  // held on the last frame
    };
    ArmaturePtr armature = addPuppet();
    armature->getAnimation()->play("Idle");
    double now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        run(c.at - now);
        now = c.at;
        EXPECT_NEAR(armature->getBone("body")->getPositionX(), c.bodyX, 1e-3);
        EXPECT_EQ(armature->getBone("head")->getSpriteFrame(), frame(c.headFrame));
        EXPECT_EQ(armature->getAnimation()->isPlaying(), c.playing);
    }
}

TEST_F(ArmatureTest, DurationToBlendsFromThePreviousPose) {
    ArmaturePtr armature = addPuppet();
    ArmatureAnimation* animation = armature->getAnimation();
    Bone* body = armature->getBone("body");
    animation->play("Pose");
    run(kDt);

    animation->play("Idle", 10);
    EXPECT_NEAR(body->getPositionX(), 10, 1e-3);  // nothing moved yet
    EXPECT_NEAR(body->getRotation(), 90, 1e-3);
    run(10 * kDt);  // Idle's frame 5: half-way through the 10-frame blend
    EXPECT_NEAR(body->getPositionX(), 7.5, 1e-3);
    EXPECT_NEAR(body->getRotation(), 45, 1e-3);
    EXPECT_NEAR(body->getScaleX(), 1.5, 1e-3);
    run(10 * kDt);  // blend over: Idle alone, at its frame 10
    EXPECT_NEAR(body->getPositionX(), 10, 1e-3);
    EXPECT_NEAR(body->getRotation(), 0, 1e-3);
}

// ---- events ----

TEST_F(ArmatureTest, EventsArriveOnTimeOnTheVirtualClock) {
    struct Case {
        const char* movement;
        int loop;
        float dt;
        double seconds;
        std::vector<Event> expected;
    };
    // 0.02f is a hair under 0.02: forty of them fall just short of 0.8 s, and the loop must
    // still end in that frame rather than one later.
    constexpr float kShortDt = 0.02f;
    const Case cases[] = {
        {"Idle", -1, kDt, 2.0, {{"START Idle", kDt}, {"COMPLETE Idle", 1.0}}},
        {"Loop",
         -1,
         kDt,
         2.5,
         {{"START Loop", kDt},
          {"LOOP_COMPLETE Loop", 0.8},
          {"LOOP_COMPLETE Loop", 1.6},
          {"LOOP_COMPLETE Loop", 2.4}}},
        {"Loop",
         -1,
         kShortDt,
         2.5,
         {{"START Loop", kShortDt},
          {"LOOP_COMPLETE Loop", 0.8},
          {"LOOP_COMPLETE Loop", 1.6},
          {"LOOP_COMPLETE Loop", 2.4}}},
        {"Idle",
         1,
         kDt,
         2.5,
         {{"START Idle", kDt}, {"LOOP_COMPLETE Idle", 1.0}, {"LOOP_COMPLETE Idle", 2.0}}},
        {"Loop", 0, kDt, 2.5, {{"START Loop", kDt}, {"COMPLETE Loop", 0.8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movement) + " loop " + std::to_string(c.loop) + " dt " +
                     std::to_string(c.dt));
        Director::destroyInstance();
        director().runWithScene(scene = Scene::create());
        events.clear();
        ArmaturePtr armature = addPuppet();
        armature->getAnimation()->play(c.movement, -1, c.loop);
        listen(*armature);  // after play(), as the game does: START must still come
        EXPECT_TRUE(events.empty());
        run(c.seconds, c.dt);
        ASSERT_EQ(events.size(), c.expected.size()) << ::testing::PrintToString(eventNames());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].what, c.expected[i].what);
            EXPECT_NEAR(events[i].time, c.expected[i].time, 1e-4) << events[i].what;
        }
    }
}

TEST_F(ArmatureTest, CompletedMovementHoldsItsLastPose) {
    ArmaturePtr armature = addPuppet();
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("Idle");
    run(1.5);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "Idle");
    EXPECT_FLOAT_EQ(animation->getCurrentFrame(), 30);
    EXPECT_NEAR(armature->getBone("body")->getPositionX(), 30, 1e-3);
}

TEST_F(ArmatureTest, CallbacksMayTakeOverSafely) {
    // Blink loops every 1/15 s, so one 0.25 s frame ends three loops: whatever a callback does
    // on the first must keep the other two from running on a node it gave up.
    enum class Act { Nothing, Remove, RemoveKeepingIt, Stop, Pause, PlayIdle, ReplaceScene };
    struct Case {
        const char* name;
        MovementEventType on;
        Act act;
        std::vector<std::string> expected;
        bool survives;  // the armature is still alive afterwards
    };
    const std::string start = "START Blink", loop = "LOOP_COMPLETE Blink";
    const Case cases[] = {
        {"nothing",
         MovementEventType::START,
         Act::Nothing,
         {start, loop, loop, loop, loop, loop, loop, loop},
         true},
        {"remove at start", MovementEventType::START, Act::Remove, {start}, false},
        {"remove at a loop", MovementEventType::LOOP_COMPLETE, Act::Remove, {start, loop}, false},
        {"remove without cleanup",
         MovementEventType::LOOP_COMPLETE,
         Act::RemoveKeepingIt,
         {start, loop},
         true},
        {"stop", MovementEventType::LOOP_COMPLETE, Act::Stop, {start, loop}, true},
        {"pause", MovementEventType::LOOP_COMPLETE, Act::Pause, {start, loop}, true},
        {"play another",
         MovementEventType::LOOP_COMPLETE,
         Act::PlayIdle,
         {start, loop, "START Idle"},
         true},
        // The Director swaps scenes at the next frame, so this frame's loops still arrive.
        {"replace the scene",
         MovementEventType::LOOP_COMPLETE,
         Act::ReplaceScene,
         {start, loop, loop, loop},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director::destroyInstance();
        director().runWithScene(scene = Scene::create());
        events.clear();
        Weak<Armature> handle;  // only the scene owns the armature
        NodePtr keptByTest;
        {
            ArmaturePtr armature = addPuppet();
            handle = armature;
            armature->getAnimation()->play("Blink");
        }
        bool acted = false;
        Armature* raw = handle.get();
        listen(*raw, [&](Armature* a, MovementEventType type) {
            if (acted || type != c.on) {
                return;
            }
            acted = true;
            switch (c.act) {
                case Act::Nothing:
                    break;
                case Act::Remove:
                    a->removeFromParent();
                    break;
                case Act::RemoveKeepingIt:
                    keptByTest = a->shared_from_this();
                    a->removeFromParentAndCleanup(false);
                    break;
                case Act::Stop:
                    a->getAnimation()->stop();
                    break;
                case Act::Pause:
                    a->getAnimation()->pause();
                    break;
                case Act::PlayIdle:
                    a->getAnimation()->play("Idle");
                    break;
                case Act::ReplaceScene:
                    director().replaceScene(Scene::create());
                    break;
            }
        });
        scene.reset();  // the Director's reference is the only one left
        run(0.5, 0.25f);
        EXPECT_EQ(eventNames(), c.expected);
        EXPECT_EQ(!handle.expired(), c.survives);
    }
}

// ---- control ----

TEST_F(ArmatureTest, PauseFreezesTimeAndStopEndsTheMovement) {
    ArmaturePtr armature = addPuppet();
    ArmatureAnimation* animation = armature->getAnimation();
    Bone* body = armature->getBone("body");
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "");

    animation->play("Idle");
    listen(*armature);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "Idle");
    run(0.5);
    EXPECT_NEAR(body->getPositionX(), 15, 1e-3);

    animation->pause();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "Idle");
    run(0.5);
    EXPECT_NEAR(body->getPositionX(), 15, 1e-3);

    animation->resume();
    EXPECT_TRUE(animation->isPlaying());
    run(1.0);
    // The half second spent paused does not count: COMPLETE at 1.5 s instead of 1 s.
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"START Idle", "COMPLETE Idle"}));
    EXPECT_NEAR(events[1].time, 1.5, 1e-4);

    animation->pause();
    animation->play("Loop");  // a new movement is not born paused
    EXPECT_TRUE(animation->isPlaying());
    run(0.3);
    const float y = body->getPositionY();
    animation->stop();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "");
    run(1.0);
    EXPECT_FLOAT_EQ(body->getPositionY(), y);  // the pose stays where it stopped
    EXPECT_EQ(eventNames().back(), "START Loop");
}

TEST_F(ArmatureTest, PlayingWhileAnotherRunsSwitchesAtOnce) {
    ArmaturePtr armature = addPuppet();
    ArmatureAnimation* animation = armature->getAnimation();
    Bone* body = armature->getBone("body");
    animation->play("Loop");
    listen(*armature);
    run(0.3);  // Loop's frame 9: body 6 up
    EXPECT_NEAR(body->getPositionY(), 6, 1e-3);

    animation->play("Idle");
    EXPECT_EQ(animation->getCurrentMovementID(), "Idle");
    EXPECT_NEAR(body->getPositionY(), 0, 1e-3);  // Idle's first frame, before any update
    EXPECT_EQ(events.size(), 1u);                // its START waits for the update
    run(2.0);
    ASSERT_EQ(eventNames(),
              (std::vector<std::string>{"START Loop", "START Idle", "COMPLETE Idle"}));
    EXPECT_NEAR(events[1].time, 0.3 + kDt, 1e-4);
    EXPECT_NEAR(events[2].time, 1.3, 1e-4);
}

TEST_F(ArmatureTest, TimeRunsOnlyOnStage) {
    ArmaturePtr armature = Armature::create("Puppet");
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("Loop");
    listen(*armature);
    run(1.0);
    EXPECT_TRUE(events.empty());  // never on stage yet

    scene->addChild(armature);
    run(0.5);
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"START Loop"}));

    // Off stage without cleanup: paused, and it carries on where it was when it comes back.
    armature->removeFromParentAndCleanup(false);
    run(1.0);
    scene->addChild(armature);
    run(0.3);
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"START Loop", "LOOP_COMPLETE Loop"}));
    EXPECT_NEAR(events[1].time, 2.8, 1e-4);

    // Cleanup ends the movement for good; a later play() on stage works again.
    armature->removeFromParentAndCleanup(true);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "");
    scene->addChild(armature);
    run(1.0);
    EXPECT_EQ(events.size(), 2u);
    animation->play("Idle");
    run(kDt);
    EXPECT_EQ(eventNames().back(), "START Idle");
}

TEST_F(ArmatureTest, BadPlayRequestsAreLoggedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(ArmatureAnimation&)> call;
        const char* logged;
        const char* movementAfter;
        bool loopsAfter;
    };
    const Case cases[] = {
        {"index past the end", [](ArmatureAnimation& a) { a.playWithIndex(4); },
         "no movement #4 (it has 4)", "Loop", true},
        {"negative index", [](ArmatureAnimation& a) { a.playWithIndex(-1); }, "no movement #-1",
         "Loop", true},
        {"unknown name", [](ArmatureAnimation& a) { a.play("Dance"); }, "no movement 'Dance'",
         "Loop", true},
        // A nonsense option falls back to the data's own: Idle plays once, without a blend.
        {"bad loop", [](ArmatureAnimation& a) { a.play("Idle", -1, -5); }, "loop -5", "Idle",
         false},
        {"bad durationTo", [](ArmatureAnimation& a) { a.play("Idle", -3); }, "durationTo -3",
         "Idle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArmaturePtr armature = addPuppet();
        ArmatureAnimation* animation = armature->getAnimation();
        animation->play("Loop");
        run(0.3);
        LogCapture cap;
        c.call(*animation);
        EXPECT_EQ(cap.count(c.logged), 1u) << ::testing::PrintToString(cap.lines());
        EXPECT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(animation->getCurrentMovementID(), c.movementAfter);
        events.clear();
        listen(*armature);
        run(2.0);
        const std::string expectedEnd =
            std::string(c.loopsAfter ? "LOOP_COMPLETE " : "COMPLETE ") + c.movementAfter;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().what, expectedEnd);
        if (!c.loopsAfter) {
            // Switched at once: Idle's first frame shows straight after the request.
            EXPECT_NEAR(events.back().time, 0.3 + 1.0, 1e-4);
        }
        armature->removeFromParent();
        Director::destroyInstance();
        director().runWithScene(scene = Scene::create());
    }
}

}  // namespace
}  // namespace eng
