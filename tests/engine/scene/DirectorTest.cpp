// The Director's scene changes, frame loop, main-thread queue and the Application base.
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Application.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineReset.h"
#include "tests/engine/scene/RecordingScene.h"

namespace eng {
namespace {

using testing::HookLog;
using testing::RecordingScene;
using Hooks = std::vector<std::string>;

// Steps a Director through mainLoop and checks what a frame does to scenes, timers, drawing and
// queued work. RecordingScene writes its lifecycle hooks into the fixture's list, so enter, exit,
// cleanup and destruction can be compared as one ordered sequence. A frame first drains the
// main-thread queue, then carries out a requested scene change, then advances timers and actions
// and draws, which is why a test asks for a change and then runs a frame. The Director is a
// singleton, so the engine is reset around each test. The last part checks which host events an
// Application passes on.
constexpr float kFrame = 1.0f / 60;

// Counts how often the frame drew it.
class DrawCounter : public Node {
public:
    void draw(Renderer&, const AffineTransform&) override { ++draws; }
    int draws = 0;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { eng::test::resetEngine(); }
    // Runs while the hook list still exists, since scenes destroyed by the reset write their last
    // hooks into it.
    void TearDown() override { eng::test::resetEngine(); }

    // Fetched anew on each call because some tests destroy the instance; a stored reference would
    // dangle.
    Director& director() { return *Director::getInstance(); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            director().mainLoop(dt);
        }
    }

    HookLog hooks;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    auto a = RecordingScene::make("A", hooks);
    director().runWithScene(a);
    // No frame has run: with no scene to leave, the first one enters inside the call itself.
    EXPECT_EQ(hooks, (Hooks{"A:enter", "A:enterDone"}));
    EXPECT_EQ(director().getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, ReplaceSceneWaitsForTheNextFrameThenSwapsInOrder) {
    // The scene is passed as a temporary, so the director is its only owner and the swap can
    // destroy it.
    director().runWithScene(RecordingScene::make("A", hooks));
    Weak<Scene> oldScene(director().getRunningScene());
    hooks.clear();

    auto b = RecordingScene::make("B", hooks);
    director().replaceScene(b);
    EXPECT_TRUE(hooks.empty());
    EXPECT_NE(director().getRunningScene(), b.get());

    director().mainLoop(kFrame);
    // The old scene is completely gone before the new one enters, so the two are never on stage
    // together.
    EXPECT_EQ(hooks, (Hooks{"A:exitStart", "A:exit", "A:cleanup", "A:destroyed", "B:enter",
                            "B:enterDone"}));
    EXPECT_FALSE(oldScene);
    EXPECT_EQ(director().getRunningScene(), b.get());
}

TEST_F(DirectorTest, ReplacedSceneHeldByTheGameLivesOnButIsCleanedUp) {
    auto a = RecordingScene::make("A", hooks);
    director().runWithScene(a);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    director().replaceScene(RecordingScene::make("B", hooks));
    // The first of these frames makes the swap before it runs timers, so the per-frame timer of A
    // never fires.
    frames(3);
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(a->isScheduled("tick"));
    EXPECT_EQ(ticks, 0);  // replaced before any timer ran
    // The test still owns A, so the director's release must not destroy it, though its timers are
    // gone.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "A:destroyed"), 0);
}

TEST_F(DirectorTest, ReplaceFromInsideTheOldScenesOwnTimerIsDeferred) {
    auto a = RecordingScene::make("A", hooks);
    Weak<Scene> weakA(a);
    director().runWithScene(a);
    auto b = RecordingScene::make("B", hooks);
    int fired = 0;
    // The timer belongs to the scene, so it captures a raw pointer; a shared one would let the
    // scene keep itself alive and weakA would not expire.
    a->schedule(
        [&, raw = a.get()](float) {
            ++fired;
            director().replaceScene(b);
            // Still alive: the swap happens between frames, not inside this call.
            EXPECT_TRUE(raw->isRunning());
        },
        0.1f, "leave");
    a.reset();  // only the director owns A now

    frames(6);  // 0.1 s: the timer fires in the sixth frame
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weakA);
    // The timer asked for the change during the sixth frame, after that frame's point for swaps,
    // so the seventh makes it.
    director().mainLoop(kFrame);
    EXPECT_FALSE(weakA);
    EXPECT_EQ(director().getRunningScene(), b.get());
    // Longer than the 0.1 s interval, so a timer that survived its scene would fire again.
    frames(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, TheNewestPendingRequestWins) {
    director().runWithScene(RecordingScene::make("A", hooks));
    {
        LogCapture cap;
        director().replaceScene(RecordingScene::make("B", hooks));
        director().replaceScene(RecordingScene::make("C", hooks));
        EXPECT_TRUE(cap.contains("newer request"));
    }
    // Cleared after both requests, because dropping the replaced request may itself have logged
    // the end of B. What follows must show that B never entered.
    hooks.clear();
    director().mainLoop(kFrame);
    EXPECT_EQ(hooks, (Hooks{"A:exitStart", "A:exit", "A:cleanup", "A:destroyed", "C:enter",
                            "C:enterDone"}));
}

TEST_F(DirectorTest, BadSceneRequestsAreLoggedAndIgnored) {
    auto a = RecordingScene::make("A", hooks);
    LogCapture cap;
    director().runWithScene(nullptr);
    director().replaceScene(nullptr);
    EXPECT_EQ(cap.count("nullptr) ignored"), 2u);
    EXPECT_EQ(director().getRunningScene(), nullptr);

    director().runWithScene(a);
    hooks.clear();
    // Carrying this out would exit and clean up the very scene that is meant to run, so it is
    // refused and the next frame produces no hooks.
    director().replaceScene(a);
    EXPECT_TRUE(cap.contains("already running"));
    director().mainLoop(kFrame);
    EXPECT_TRUE(hooks.empty());

    // A second runWithScene becomes a replace instead of leaking the first scene.
    director().runWithScene(RecordingScene::make("B", hooks));
    EXPECT_TRUE(cap.contains("replacing it instead"));
    director().mainLoop(kFrame);
    EXPECT_EQ(hooks.back(), "B:enterDone");
}

TEST_F(DirectorTest, FramesAdvanceTimersAndActionsAndDrawTheScene) {
    auto scene = Scene::create();
    auto child = Node::create();
    scene->addChild(child);
    child->setOpacity(0);
    // Started before the scene runs, so the fade waits and its time begins with the first frame.
    child->runAction(FadeIn::create(0.1f));
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    director().runWithScene(scene);
    // Nothing has been drawn yet. Numbers are given out during drawing, parent before child, which
    // explains the comparison after the frames.
    EXPECT_EQ(child->getGlobalDrawOrder(), 0u);

    frames(6);
    // Scheduled without an interval, the timer fires once per frame, and six frames of 1/60 s also
    // complete the 0.1 s fade.
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_GT(child->getGlobalDrawOrder(), scene->getGlobalDrawOrder());
    EXPECT_EQ(director().getTotalFrames(), 6u);
    EXPECT_NEAR(director().getTotalTime(), 0.1, 1e-6);
}

// The renderer is told where the world lands before every frame, so it never asks the director:
// a letterboxed frame, then the same design on a resized window.
TEST_F(DirectorTest, EachFrameHandsTheRendererTheViewOfThatFrame) {
    RecordingRenderer recorder;
    director().setRenderer(&recorder);
    director().runWithScene(Scene::create());
    director().setFrameSize(Size(768, 1024));
    director().setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    for (const Size frame : {Size(768, 1024), Size(1280, 720)}) {
        // Only the frame size changes here; the design size is not set again, so the director has
        // to work out scale and viewport anew by itself.
        director().setFrameSize(frame);
        frames(1);
        const FrameView& view = recorder.frameView();
        EXPECT_EQ(view.frameSize, frame);
        EXPECT_EQ(view.viewport, director().getViewportRect());
        EXPECT_FLOAT_EQ(view.scaleX, director().getScaleX());
        EXPECT_FLOAT_EQ(view.scaleY, director().getScaleY());
    }
    // ShowAll takes the smaller ratio so that the whole design fits: 1280/640 is 2 and 720/1136 is
    // about 0.63, so height decides.
    EXPECT_FLOAT_EQ(recorder.frameView().scaleY, 720.0f / 1136);
    // The recorder is a local variable, so the director must let go of it before the test returns.
    director().setRenderer(nullptr);
}

// A backdrop is drawn first, with the viewport's clip off, and the scene after it with the clip
// back on; the frame it may cover is the whole frame in world units, bars included.
TEST_F(DirectorTest, ABackdropDrawsUnderTheSceneOverTheWholeFrame) {
    class ClipLog : public RecordingRenderer {
    public:
        void setClipToViewport(bool clip) override { steps.push_back(clip ? "clip" : "noclip"); }
        void submit(const DrawCommand& command) override {
            RecordingRenderer::submit(command);
            steps.push_back(command.node ? command.node->getName() : "");
        }
        std::vector<std::string> steps;
    } recorder;
    class Quad : public Node {
    public:
        void draw(Renderer& renderer, const AffineTransform&) override {
            DrawCommand command;
            command.node = this;
            renderer.submit(command);
        }
    };
    director().setRenderer(&recorder);
    director().setFrameSize(Size(768, 1024));
    director().setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    const Rect frame = director().getFrameRectInWorld();
    EXPECT_NEAR(frame.minX(), -(768 - 640 * 1024.0f / 1136) / 2 / (1024.0f / 1136), 1e-2);
    EXPECT_NEAR(frame.size.width, 768 * 1136.0f / 1024, 1e-2);
    EXPECT_NEAR(frame.size.height, 1136, 1e-2);

    auto scene = Scene::create();
    auto inScene = std::make_shared<Quad>();
    inScene->setName("scene");
    scene->addChild(inScene);
    director().runWithScene(scene);
    auto backdrop = std::make_shared<Quad>();
    backdrop->setName("backdrop");
    director().setBackdrop(backdrop);
    frames(1);
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"noclip", "backdrop", "clip", "scene"}));
    EXPECT_EQ(director().getBackdrop(), backdrop.get());
    director().setBackdrop(nullptr);
    recorder.steps.clear();
    frames(1);
    EXPECT_EQ(recorder.steps, std::vector<std::string>{"scene"});
    director().setRenderer(nullptr);
}

TEST_F(DirectorTest, FrameTimeIsClampedToAQuarterSecond) {
    struct Case {
        float dt;
        double advanced;
        bool logs;
    };
    const Case cases[] = {
        {kFrame, kFrame, false},
        {0.25f, 0.25, false},
        {1.0f, 0.25, false},
        {30.0f, 0.25, false},
        {0.0f, 0.0, false},
        {-0.5f, 0.0, true},
        {std::numeric_limits<float>::quiet_NaN(), 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        // A new director per row, so that the total time starts at zero and equals what this one
        // frame added.
        Director::destroyInstance();
        LogCapture cap;
        director().mainLoop(c.dt);
        // NaN needs its own check, because comparisons with it are false and it would spoil the
        // total for good.
        EXPECT_NEAR(director().getTotalTime(), c.advanced, 1e-7);
        // A frame that is too long is cut without a log line and zero is valid; only negative and
        // NaN durations are reported.
        EXPECT_EQ(cap.contains("not a valid duration"), c.logs);
    }
}

TEST_F(DirectorTest, NothingHappensWhileTheAnimationIsStopped) {
    auto scene = Scene::create();
    auto drawn = std::make_shared<DrawCounter>();
    scene->addChild(drawn);
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 1.0f, "once");
    director().runWithScene(scene);
    int drained = 0;

    frames(30);  // 0.5 s
    director().stopAnimation();
    EXPECT_FALSE(director().isAnimating());
    // Posted while stopped: it must neither run nor get lost, and it runs in the first frame after
    // the restart.
    director().getMainThreadQueue().post([&] { ++drained; });
    for (int i = 0; i < 20; ++i) {
        director().mainLoop(0.25f);  // five seconds of a stopped loop
    }
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(drained, 0);
    EXPECT_EQ(director().getTotalFrames(), 30u);
    // One draw for each frame before the stop and none for the 20 calls after it.
    EXPECT_EQ(drawn->draws, 30);

    director().startAnimation();
    // The host's first dt spans the whole stop; it does not count.
    director().mainLoop(5.0f);
    EXPECT_EQ(drained, 1);
    EXPECT_EQ(fired, 0);
    // Had the 5 s counted, even cut to 0.25 s, the timer would fire after 15 of these frames and
    // not after 30.
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);  // 0.5 s + 0.5 s of running time
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, StartAnimationWhileRunningKeepsTheNextFrame) {
    director().startAnimation();
    // A restart discards the time of the next frame; this call restarted nothing, so the full 0.1
    // s must count.
    director().mainLoop(0.1f);
    EXPECT_NEAR(director().getTotalTime(), 0.1, 1e-6);
}

TEST_F(DirectorTest, QueuedWorkRunsFirstInTheFrameAndMayChangeScenes) {
    director().runWithScene(RecordingScene::make("A", hooks));
    auto b = RecordingScene::make("B", hooks);
    director().getMainThreadQueue().post([&] { director().replaceScene(b); });
    // One frame is enough because the queue is drained before the swap. A request made from a
    // timer needs another frame.
    director().mainLoop(kFrame);
    EXPECT_EQ(director().getRunningScene(), b.get());
}

TEST_F(DirectorTest, AnimationIntervalRejectsNonsense) {
    LogCapture cap;
    director().setAnimationInterval(1.0 / 30);
    director().setAnimationInterval(0);
    director().setAnimationInterval(-1);
    // A refused value leaves the last valid interval in place.
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(cap.count("animation interval"), 2u);
}

TEST_F(DirectorTest, DestroyInstanceEndsTheSceneAndTheNextDirectorStartsBlank) {
    auto a = RecordingScene::make("A", hooks);
    Weak<Scene> weakA(a);
    director().runWithScene(a);
    a.reset();
    // The following lines give the director a listener, queued work, a view and a stopped loop, so
    // that anything carried over to the next instance shows.
    auto listener = EventListenerTouchOneByOne::create();
    director().getEventDispatcher().addEventListenerWithFixedPriority(listener, -1);
    int ran = 0;
    director().getMainThreadQueue().post([&] { ++ran; });
    director().setFrameSize(Size(768, 1024));
    director().setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    director().stopAnimation();
    director().setView("My Game");
    hooks.clear();

    Director::destroyInstance();
    // Destroying the director takes its scene through the same steps as a replacement, not just to
    // its destructor.
    EXPECT_EQ(hooks, (Hooks{"A:exitStart", "A:exit", "A:cleanup", "A:destroyed"}));
    EXPECT_FALSE(weakA);
    // This call creates the new instance, and the checks below read its initial state.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(director().getMainThreadQueue().size(), 0u);
    EXPECT_EQ(director().getWinSize(), Size());
    EXPECT_TRUE(director().isAnimating());
    EXPECT_FALSE(director().hasView());
    EXPECT_EQ(director().getTotalFrames(), 0u);
    // Gives the new director a frame in which work posted to the old one would run, if it had been
    // carried over.
    director().mainLoop(kFrame);
    EXPECT_EQ(ran, 0);
}

// ---- the Application base ----

class TestApp : public Application {
public:
    explicit TestApp(bool launches = true) : launches_(launches) {}
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return launches_;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    void applicationDidPressBack() override { calls.push_back("back"); }
    Hooks calls;

private:
    bool launches_;
};

TEST_F(DirectorTest, ApplicationPassesOnOnlyRealLifecycleChanges) {
    TestApp app;
    EXPECT_EQ(Application::getInstance(), &app);
    LogCapture cap;
    app.enterBackground();  // before launch: nothing to pause yet
    EXPECT_TRUE(cap.contains("before launch"));

    EXPECT_TRUE(app.launch());
    // The second launch reports the first result again without calling the hook, so "launch" is
    // recorded once.
    EXPECT_TRUE(app.launch());
    EXPECT_TRUE(cap.contains("called again"));
    app.enterForeground();  // already in front
    app.enterBackground();
    // A repeat of the state the app is already in is swallowed, so the record holds a single
    // "background".
    app.enterBackground();
    EXPECT_FALSE(director().isAnimating());
    app.enterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(app.calls, (Hooks{"launch", "background", "foreground"}));
}

TEST_F(DirectorTest, TheBackButtonReachesOnlyARunningAppInFront) {
    TestApp app;
    app.pressBack();  // not launched yet
    ASSERT_TRUE(app.launch());
    app.pressBack();
    app.enterBackground();
    app.pressBack();  // out of sight
    app.enterForeground();
    app.pressBack();
    EXPECT_EQ(app.calls, (Hooks{"launch", "back", "background", "foreground", "back"}));
}

TEST_F(DirectorTest, ApplicationHasOneInstance) {
    LogCapture cap;
    {
        TestApp first(false);
        {
            TestApp second;
            EXPECT_TRUE(cap.contains("second Application"));
            EXPECT_EQ(Application::getInstance(), &first);
        }
        // The second instance never took over, so its destructor must not clear the registration
        // of the first.
        EXPECT_EQ(Application::getInstance(), &first);
        // The hook's false is passed on to the caller of launch and logged.
        EXPECT_FALSE(first.launch());
        EXPECT_TRUE(cap.contains("reported failure"));
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
}  // namespace eng
