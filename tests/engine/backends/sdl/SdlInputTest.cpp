// Desktop input and the window: hand-made SDL events through the translation (mouse and fingers
// to touches in drawable pixels, focus to background, close to quit), their delivery to the
// director and the app, and the window itself on SDL's dummy video driver.
#include "engine/backends/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchListener.h"
#include "support/EngineReset.h"

namespace eng {

// Found by gtest next to InputEvent, so a failed comparison prints the events.
void PrintTo(const InputEvent& e, std::ostream* os) {
    *os << "{type " << static_cast<int>(e.type) << ", id " << e.touchId << ", (" << e.pixel.x
        << ", " << e.pixel.y << "), key " << static_cast<int>(e.key) << "}";
}

namespace {

using Type = InputEvent::Type;

// Builds the expected side of a comparison. The position is in drawable pixels, after scaling,
// while the SDL builders below take window points or fractions.
InputEvent touch(Type type, int id, float x, float y) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.pixel = Vec2(x, y);
    return e;
}

InputEvent signal(Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

// The event starts zeroed, so fields a test does not name compare as 0. Window id 0 suits a
// translator that was never given a window; tests that call setWindowId pass a matching id.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0,
                      Uint32 windowId = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.windowID = windowId;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL reports the held buttons as a mask in each motion event. Passing 0 means the mouse moves
// with nothing pressed, which the tests use both for hovering and for a release that was missed.
SDL_Event mouseMotion(int x, int y, Uint32 buttons = SDL_BUTTON_LMASK) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as points. The touch
// device here only has to differ from SDL_MOUSE_TOUCHID, which marks fingers that SDL makes from
// the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

InputEvent keyPress(Key key) {
    InputEvent e;
    e.type = Type::KeyPressed;
    e.key = key;
    return e;
}

// A non-zero repeat marks the events SDL sends while a key is held down, as opposed to the first
// press.
SDL_Event keyDown(SDL_Keycode sym, Uint8 repeat = 0, Uint32 windowId = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    e.key.windowID = windowId;
    return e;
}

// Leaves everything but the type at zero, so a plain SDL_KEYDOWN carries no known key code.
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// ---------------------------------------------------------------- translation

// A high-DPI window: 320 x 568 points over 640 x 1136 pixels.
class SdlInputTest : public ::testing::Test {
protected:
    // The two sizes give a scale of 2 both ways, so the mouse at (10, 20) is expected at (20, 40).
    // A finger at (0.5, 0.25) is expected at 640 * 0.5 = 320 and 1136 * 0.25 = 284.
    void SetUp() override { input_.setViewMetrics(Size(320, 568), Size(640, 1136)); }

    // Collects the output of all the events in one list, in order. The translator remembers held
    // touches between calls, so a test can press in one feed and look at what a later one yields.
    std::vector<InputEvent> feed(const std::vector<SDL_Event>& events) {
        std::vector<InputEvent> out;
        for (const SDL_Event& e : events) {
            input_.translate(e, out);
        }
        return out;
    }

    // gtest builds a new fixture for each test, so held touches, finger ids and the window id do
    // not carry over.
    SdlInput input_;
};

TEST_F(SdlInputTest, HeldMouseIsTouchZeroInDrawablePixels) {
    const auto out = feed({
        mouseMotion(5, 5, 0),  // hovering is not a touch
        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20),
        mouseMotion(15, 25),
        mouseButton(SDL_MOUSEBUTTONUP, 16, 26),
        mouseMotion(17, 27, 0),
    });
    // Five events go in and three come out: both motions without a button are dropped. The touch
    // keeps id 0 from press to release, and each position is doubled.
    EXPECT_EQ(out, (std::vector<InputEvent>{touch(Type::TouchBegan, 0, 20, 40),
                                            touch(Type::TouchMoved, 0, 30, 50),
                                            touch(Type::TouchEnded, 0, 32, 52)}));
    EXPECT_EQ(input_.getActiveTouchCount(), 0u);
}

TEST_F(SdlInputTest, MouseEventsThatAreNotATouchMeanNothing) {
    // With a window id set, events must carry it to count. The other cases pass 3 so that they are
    // dropped for their own reason and not for a wrong window.
    input_.setWindowId(3);
    const struct {
        const char* name;
        SDL_Event event;
    } cases[] = {
        {"right button", mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT, 0, 3)},
        // The copy SDL makes of a finger; the finger events already stand for it.
        {"made from a finger",
         mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, 3)},
        {"another window", mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, 0, 4)},
        {"release without a press", mouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, 0, 3)},
    };
    // All cases share one translator, so the last one also relies on none of the presses before it
    // having begun a touch.
    for (const auto& c : cases) {
        EXPECT_TRUE(feed({c.event}).empty()) << c.name;
    }
}

TEST_F(SdlInputTest, ReleaseTheWindowNeverSawCancelsTheTouch) {
    const auto out = feed({
        mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20),
        mouseMotion(30, 40, 0),  // moving with no button held: the release went elsewhere
        mouseMotion(31, 41),
    });
    // The cancel takes the position of the motion that revealed the missed release, (30, 40)
    // doubled. The next motion has the button held again but no press before it, so it adds no
    // third event.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], touch(Type::TouchCancelled, 0, 60, 80));
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReusedWhenFree) {
    // Same as an ordinary finger press except for its device, so only the device id can be the
    // reason it is ignored.
    SDL_Event mouseFinger = finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    mouseFinger.tfinger.touchId = SDL_MOUSE_TOUCHID;
    const auto out = feed({
        finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f),
        finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f), finger(SDL_FINGERUP, 9001, 0.5f, 0.5f),
        finger(SDL_FINGERDOWN, 5, 1.0f, 1.0f),     // takes the freed id
        finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f),  // never went down
        finger(SDL_FINGERUP, 77, 0.1f, 0.1f),
        mouseFinger,  // SDL's copy of the mouse, which is touch 0 already
    });
    // Finger ids start at 1 because 0 belongs to the mouse. SDL's 9001 becomes 1 and 42 becomes 2;
    // when 9001 lifts, 1 is free again and finger 5 takes it. Finger 77 has no entry, so its
    // motion and release yield nothing.
    EXPECT_EQ(out, (std::vector<InputEvent>{
                       touch(Type::TouchBegan, 1, 320, 284), touch(Type::TouchBegan, 2, 160, 568),
                       touch(Type::TouchMoved, 1, 320, 568), touch(Type::TouchEnded, 1, 320, 568),
                       touch(Type::TouchBegan, 1, 640, 1136)}));
    // Fingers 42 and 5 are still down. A count of 3 would mean that the copy of the mouse had been
    // taken in.
    EXPECT_EQ(input_.getActiveTouchCount(), 2u);
}

TEST_F(SdlInputTest, WindowAndAppEventsMapToLifecycleSignals) {
    // Several SDL events map to the same signal, so one switch away from the window can yield more
    // than one EnterBackground. The translator passes them all on; the delivery tests below check
    // that the app hears of it once.
    const struct {
        const char* name;
        SDL_Event event;
        std::vector<InputEvent> want;
    } cases[] = {
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {signal(Type::EnterBackground)}},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), {signal(Type::EnterBackground)}},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), {signal(Type::EnterBackground)}},
        {"focus gained",
         windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
         {signal(Type::EnterForeground)}},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), {signal(Type::EnterForeground)}},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), {signal(Type::EnterForeground)}},
        {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), {signal(Type::Quit)}},
        {"size changed", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), {signal(Type::Resized)}},
        {"other display", windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED), {signal(Type::Resized)}},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), {}},
        {"quit", plain(SDL_QUIT), {signal(Type::Quit)}},
        {"phone: background", plain(SDL_APP_WILLENTERBACKGROUND), {signal(Type::EnterBackground)}},
        {"phone: foreground", plain(SDL_APP_DIDENTERFOREGROUND), {signal(Type::EnterForeground)}},
        {"device lost", plain(SDL_RENDER_DEVICE_RESET), {signal(Type::RendererReset)}},
        {"a key", plain(SDL_KEYDOWN), {}},
    };
    // No touch is held in these cases, so a background event yields its signal alone, without
    // cancels before it.
    for (const auto& c : cases) {
        EXPECT_EQ(feed({c.event}), c.want) << c.name;
    }
}

TEST_F(SdlInputTest, OnlyTheKeysAHostActsOnBecomePresses) {
    // The same key as the first case with only the type changed, so it is the release itself that
    // must be ignored.
    SDL_Event up = keyDown(SDLK_ESCAPE);
    up.type = SDL_KEYUP;
    const struct {
        const char* name;
        SDL_Event event;
        std::vector<InputEvent> want;
    } cases[] = {
        {"escape", keyDown(SDLK_ESCAPE), {keyPress(Key::Back)}},
        {"a phone's back", keyDown(SDLK_AC_BACK), {keyPress(Key::Back)}},
        {"F11", keyDown(SDLK_F11), {keyPress(Key::F11)}},
        {"m", keyDown(SDLK_m), {keyPress(Key::M)}},
        {"m held down", keyDown(SDLK_m, 1), {}},
        {"another key", keyDown(SDLK_a), {}},
        {"a release", up, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(feed({c.event}), c.want) << c.name;
    }
    // Set only now, because the cases above carry window id 0. From here on a key counts only when
    // it names window 3.
    input_.setWindowId(3);
    EXPECT_TRUE(feed({keyDown(SDLK_ESCAPE, 0, 4)}).empty()) << "another window's key";
    EXPECT_EQ(feed({keyDown(SDLK_ESCAPE, 0, 3)}), std::vector<InputEvent>{keyPress(Key::Back)});
}

TEST_F(SdlInputTest, LosingFocusMidDragCancelsEveryTouchFirst) {
    // Opens two touches, the mouse as 0 and the finger as 1. The result is dropped because only
    // what the loss of focus does to them matters.
    feed({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f)});
    const auto out = feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    // The cancels come before the background signal, so a game can end its drags before it is told
    // to pause. Each carries the last known position of its touch: (10, 20) doubled, and the
    // middle of the view.
    EXPECT_EQ(out, (std::vector<InputEvent>{touch(Type::TouchCancelled, 0, 20, 40),
                                            touch(Type::TouchCancelled, 1, 320, 568),
                                            signal(Type::EnterBackground)}));
    EXPECT_EQ(input_.getActiveTouchCount(), 0u);
    // The release that comes later belongs to nothing.
    EXPECT_TRUE(feed({mouseButton(SDL_MOUSEBUTTONUP, 10, 20)}).empty());
}

// ---------------------------------------------------------------- delivery

class TestApp : public Application {
public:
    // Left empty, the launch succeeds. A test sets it to build a scene, or to return false for a
    // game that cannot start.
    std::function<bool()> onLaunch;
    int backgrounds = 0;
    int foregrounds = 0;

    bool applicationDidFinishLaunching() override { return onLaunch ? onLaunch() : true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

// Both ends reset the engine because the Director is a shared instance: a scene, a listener or a
// frame size left by one test would change the next. SdlWindowTest builds on this fixture for the
// same reason.
class SdlDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override { eng::test::resetEngine(); }
    void TearDown() override { eng::test::resetEngine(); }

    // Records where each touch phase landed, in design units.
    void listen() {
        // Returning true from onTouchBegan claims the touch, which is what lets its end reach
        // onTouchEnded. The fixed priority ties the listener to no node, so it hears touches
        // wherever they land in the scene.
        auto listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            seen_.push_back("began " + where(t));
            return true;
        };
        listener->onTouchEnded = [this](Touch* t, Event*) { seen_.push_back("ended " + where(t)); };
        Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(listener,
                                                                                        -1);
    }
    // Rounds to whole units, so the small error left by the letterbox offset does not show. A
    // touch at pixel 95.55 lands within a fraction of a unit of 0 and reads as "0".
    static std::string where(Touch* t) {
        const Vec2 p = t->getLocation();
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }

    std::vector<std::string> seen_;
};

TEST_F(SdlDeliveryTest, TouchesReachTheDirectorInDesignUnits) {
    Director* director = Director::getInstance();
    // ShowAll takes the smaller of 768 / 640 = 1.2 and 1024 / 1136 = 0.9014. The design is then
    // 576.9 pixels wide in a frame of 768, which leaves a bar of 95.55 on each side.
    director->setFrameSize(Size(768, 1024));
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    director->runWithScene(Scene::create());
    listen();
    // The middle of the frame is the middle of the design; the bottom-left of the letterboxed
    // design area is its origin.
    SdlInput::deliver(touch(Type::TouchBegan, 0, 384, 512), *director, nullptr);
    SdlInput::deliver(touch(Type::TouchEnded, 0, 95.55f, 1024), *director, nullptr);
    EXPECT_EQ(seen_, (std::vector<std::string>{"began 320,568", "ended 0,0"}));
}

TEST_F(SdlDeliveryTest, FocusReachesTheAppOnlyOnceItRuns) {
    TestApp app;
    Director* director = Director::getInstance();
    LogCapture log;
    // A window shows (and gains focus) before the game launches: nothing to tell yet.
    SdlInput::deliver(signal(Type::EnterBackground), *director, &app);
    EXPECT_EQ(app.backgrounds, 0);
    EXPECT_TRUE(log.lines().empty());

    ASSERT_TRUE(app.launch());
    // Two signals in a row stand for a window that loses focus and is then minimised. The app must
    // hear of one change, not two, so the counter ends at 1.
    SdlInput::deliver(signal(Type::EnterBackground), *director, &app);
    SdlInput::deliver(signal(Type::EnterBackground), *director, &app);
    SdlInput::deliver(signal(Type::EnterForeground), *director, &app);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    // No app at all is not an error either.
    SdlInput::deliver(signal(Type::EnterBackground), *director, nullptr);
}

// A phone's host pauses every sound while the app is away; the desktop's does the same.
TEST_F(SdlDeliveryTest, BackgroundPausesAllSoundUntilTheAppIsBack) {
    RecordingAudioEngine audio;
    AudioEngine::setShared(&audio);
    // Counts the recorded calls of one kind since the test began, so a pause sent before the
    // launch would show up in the totals too.
    auto pauses = [&audio](RecordingAudioEngine::Kind kind) {
        return std::count_if(audio.calls().begin(), audio.calls().end(),
                             [kind](const auto& c) { return c.kind == kind; });
    };
    TestApp app;
    Director* director = Director::getInstance();
    SdlInput::deliver(signal(Type::EnterBackground), *director, &app);
    EXPECT_FALSE(audio.isPaused()) << "a game that has not launched keeps its sound";

    ASSERT_TRUE(app.launch());
    audio.playBackgroundMusic("music.ogg", true);
    SdlInput::deliver(signal(Type::EnterBackground), *director, &app);
    SdlInput::deliver(signal(Type::EnterBackground), *director, &app);
    // isPaused alone cannot tell one pause from two, so the number of PauseAll calls is checked as
    // well.
    EXPECT_TRUE(audio.isPaused());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(pauses(RecordingAudioEngine::Kind::PauseAll), 1);

    SdlInput::deliver(signal(Type::EnterForeground), *director, &app);
    SdlInput::deliver(signal(Type::EnterForeground), *director, &app);
    EXPECT_FALSE(audio.isPaused());
    // The track started before the pause plays again without a new call to play it.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(pauses(RecordingAudioEngine::Kind::ResumeAll), 1);
    AudioEngine::setShared(nullptr);
}

// ---------------------------------------------------------------- the window

class SdlWindowTest : public SdlDeliveryTest {
protected:
    void SetUp() override {
        // Must be set before a window opens, since SDL reads it when its video starts. The 1
        // overwrites an earlier value, which also undoes the driver name that the no-display test
        // leaves in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlDeliveryTest::SetUp();
    }
    LogCapture quiet_;  // the window's start-up lines
};

TEST_F(SdlWindowTest, OpenHandsTheDirectorItsDrawableViewAndRenderer) {
    SdlWindow window;
    window.setWindowSize(320, 568);
    ASSERT_TRUE(window.open());
    Director* director = Director::getInstance();
    // The drawable matches the window size here, one pixel to a point, so the tests below can use
    // points and pixels alike.
    EXPECT_EQ(window.getDrawableSize(), Size(320, 568));
    EXPECT_EQ(director->getFrameSize(), window.getDrawableSize());
    EXPECT_TRUE(director->hasView());
    EXPECT_EQ(director->getViewTitle(), "Aha Photo");
    window.setTitle("Puzzle");
    EXPECT_EQ(director->getViewTitle(), "Puzzle");
    EXPECT_STREQ(SDL_GetWindowTitle(window.getSdlWindow()), "Puzzle");

    director->runWithScene(Scene::create());
    // Compared as a difference, so frames the renderer may have ended while opening do not matter.
    const uint64_t before = window.getRenderer()->getFramesEnded();
    director->mainLoop(0);
    EXPECT_EQ(window.getRenderer()->getFramesEnded(), before + 1);

    // Closing takes the renderer away from the director before freeing it.
    window.close();
    EXPECT_FALSE(window.isOpen());
    // A tick after closing must do without a renderer; a pointer left in the director would be
    // used after it was freed.
    director->mainLoop(0);
}

TEST_F(SdlWindowTest, ResizeGivesANewFrameAndKeepsThePolicy) {
    SdlWindow window;
    window.setWindowSize(320, 568);
    ASSERT_TRUE(window.open());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    // As if the user dragged the border: SDL resizes, and the event tells the window.
    SDL_SetWindowSize(window.getSdlWindow(), 768, 1024);
    window.pumpEvents();
    // The frame changes only through pumpEvents, which hands SDL's resize event to the window. The
    // height is the tighter side: 1024 / 1136 = 0.9014 against 768 / 640 = 1.2, and (768 - 640 *
    // 0.9014) / 2 gives the offset of 95.55.
    EXPECT_EQ(director->getFrameSize(), Size(768, 1024));
    EXPECT_EQ(director->getResolutionPolicy(), ResolutionPolicy::ShowAll);
    EXPECT_NEAR(director->getViewportRect().origin.x, 95.55f, 0.01f);
    EXPECT_NEAR(director->getScaleX(), 1024.0f / 1136.0f, 1e-4f);
}

TEST_F(SdlWindowTest, PumpedEventsBecomeTouchesAndQuit) {
    SdlWindow window;
    window.setWindowSize(320, 568);
    ASSERT_TRUE(window.open());
    Director::getInstance()->runWithScene(Scene::create());
    listen();
    // An open window listens to its own events only, so pushed ones must carry its real id.
    // SDL_PushEvent copies the event, so the locals can be used again or go away.
    const Uint32 id = SDL_GetWindowID(window.getSdlWindow());
    SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 10, 500, SDL_BUTTON_LEFT, 0, id);
    SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 12, 500, SDL_BUTTON_LEFT, 0, id);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    window.pumpEvents();
    // No design resolution: design units are pixels, y up from the bottom of 568.
    EXPECT_EQ(seen_, (std::vector<std::string>{"began 10,68", "ended 12,68"}));
    EXPECT_FALSE(window.shouldQuit());

    // Quit is pushed on its own after the touches, so the check above shows that a press and a
    // release do not ask to quit.
    SDL_Event quit = plain(SDL_QUIT);
    SDL_PushEvent(&quit);
    window.pumpEvents();
    EXPECT_TRUE(window.shouldQuit());
}

TEST_F(SdlWindowTest, KeysGoToTheListenerAndTheWindowSwitchesFullscreen) {
    SdlWindow window;
    window.setWindowSize(320, 568);
    ASSERT_TRUE(window.open());
    std::vector<Key> heard;
    window.setKeyListener([&heard](Key key) { heard.push_back(key); });
    const Uint32 id = SDL_GetWindowID(window.getSdlWindow());
    SDL_Event escape = keyDown(SDLK_ESCAPE, 0, id);
    SDL_Event m = keyDown(SDLK_m, 0, id);
    SDL_PushEvent(&escape);
    SDL_PushEvent(&m);
    window.pumpEvents();
    EXPECT_EQ(heard, (std::vector<Key>{Key::Back, Key::M}));

    EXPECT_FALSE(window.isFullscreen());
    // Whether the switch works depends on the video driver, so a refusal is accepted here. Either
    // way the window must be out of fullscreen afterwards.
    if (window.setFullscreen(true)) {
        EXPECT_TRUE(window.isFullscreen());
        // The game keeps its frame; SDL scales the picture to the display.
        window.runFrame();
        EXPECT_EQ(window.getDrawableSize(), Size(320, 568));
        EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(320, 568));
        EXPECT_TRUE(window.setFullscreen(false));
    }
    EXPECT_FALSE(window.isFullscreen());
    window.close();
    EXPECT_FALSE(window.setFullscreen(true)) << "a closed window has no fullscreen";
}

TEST_F(SdlWindowTest, AnIconThatDoesNotLoadIsLoggedAndChangesNothing) {
    SdlWindow window;
    ASSERT_TRUE(window.open());
    // Starts after the window has opened, so its start-up lines cannot spoil the check for an
    // empty log.
    LogCapture log;
    // The path is built from this source file's own, so the picture is found in the source tree
    // and not through the engine's search paths.
    window.setIconFile(
        (std::filesystem::path(__FILE__).parent_path() / "../../ui/fixtures/ui.png").string());
    EXPECT_TRUE(log.lines().empty());
    window.setIconFile("/no/such/icon.png");
    EXPECT_TRUE(log.contains("the icon does not load")) << log.lines().size();
}

// A node that asks the window to quit once it has been drawn a number of times.
class QuitAfterFrames : public Node {
public:
    // The node keeps a reference, so the window must outlive it. The count must be at least 1,
    // because draw lowers it before comparing with 0.
    QuitAfterFrames(SdlWindow& window, int frames) : window_(window), left_(frames) {}
    void draw(Renderer&, const AffineTransform&) override {
        // With 3 the count goes 2, 1, 0 and the third draw asks to quit. Testing for exactly 0
        // makes the request once, even if more frames follow.
        if (--left_ == 0) {
            window_.requestQuit();
        }
    }

private:
    SdlWindow& window_;
    int left_;
};

TEST_F(SdlWindowTest, RunLoopLaunchesTheGameAndRunsFramesUntilQuit) {
    SdlWindow window;
    window.setWindowSize(320, 568);
    TestApp app;
    bool hadView = false;
    // Runs inside runLoop, which opens the window itself; the test never calls open. Recording the
    // view here shows that it is ready before the game launches, so a game may read the frame size
    // while it builds its first scene.
    app.onLaunch = [&] {
        Director* director = Director::getInstance();
        hadView = director->hasView() && director->getFrameSize() == Size(320, 568);
        ScenePtr scene = Scene::create();
        scene->addChild(std::make_shared<QuitAfterFrames>(window, 3));
        director->runWithScene(scene);
        return true;
    };
    EXPECT_EQ(window.runLoop(app), 0);
    EXPECT_TRUE(hadView);
    // The request comes during the third draw, and the loop ends after that frame without starting
    // a fourth.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
}

TEST_F(SdlWindowTest, RunLoopReportsAGameThatCannotStart) {
    SdlWindow window;
    window.setWindowSize(320, 568);
    TestApp app;
    app.onLaunch = [] { return false; };
    LogCapture log;
    // The result is meant as a process exit code: 0 after a normal quit, 1 when the game or the
    // window fails to start.
    EXPECT_EQ(window.runLoop(app), 1);
    EXPECT_TRUE(log.contains("the game did not start"));
}

TEST_F(SdlWindowTest, NoDisplayIsAnErrorResultNotACrash) {
    // Replaces the dummy driver that SetUp chose, before any window has asked for it.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    SdlWindow window;
    LogCapture log;
    EXPECT_FALSE(window.open());
    EXPECT_FALSE(window.isOpen());
    // Counted before runLoop is called, because that tries to open the window again and may log
    // once more.
    EXPECT_EQ(log.count("SdlWindow: no display"), 1u);
    TestApp app;
    EXPECT_EQ(window.runLoop(app), 1);
    // The loop gives up when the window does not open, before the game is launched, so a game
    // never runs without a view.
    EXPECT_FALSE(app.isLaunched());
    window.pumpEvents();  // harmless without a window
}

TEST(SdlWindowSizing, DefaultWindowIsTheLargestPortraitThatFitsNinetyPercent) {
    // The longer side that binds is taken at 90 percent and the other follows from 640 x 1136, cut
    // to whole points: 972 * 640 / 1136 = 547.6 becomes 547. On the upright display the width
    // binds, and 972 * 1136 / 640 = 1725.3 becomes 1725. For 200 x 300 the height would be 270, so
    // the minimum of 160 x 284 applies and the window is larger than 90 percent.
    const struct {
        Size usable;
        Size want;
    } cases[] = {
        {{1920, 1080}, {547, 972}},                               // height-bound: 0.9 * 1080
        {{1280, 800}, {405, 720}},  {{1080, 1920}, {972, 1725}},  // a portrait display: width-bound
        {{200, 300}, {160, 284}},                                 // tiny: never below the minimum
        {{0, 0}, {320, 568}},  // not measurable: half the design size
    };
    for (const auto& c : cases) {
        const Size got = SdlWindow::fitToDisplay(c.usable);
        EXPECT_EQ(got, c.want) << c.usable.width << "x" << c.usable.height << " gave " << got.width
                               << "x" << got.height;
    }
}

TEST(SdlWindowSizing, AShapeOfItsOwnFitsTheSameWay) {
    // The design with a 56-point strip below it, as the desktop host asks for its banner.
    const Size shape(640, 1192);
    // The same 972 points of height now give 972 * 640 / 1192 = 521.9, cut to 521: the taller
    // shape makes a narrower window.
    const struct {
        Size usable;
        Size want;
    } cases[] = {
        {{1920, 1080}, {521, 972}},  // height-bound
        {{0, 0}, {320, 596}},        // not measurable: half the shape
    };
    for (const auto& c : cases) {
        const Size got = SdlWindow::fitToDisplay(c.usable, shape);
        EXPECT_EQ(got, c.want) << c.usable.width << "x" << c.usable.height << " gave " << got.width
                               << "x" << got.height;
    }
}

TEST(SdlWindowSizing, WindowFlagParsesWidthByHeightAndRejectsTheRest) {
    // The whole text must match: a sign, a leading space or trailing letters reject it, while the
    // separator may be x or X. A number too large for an int must be refused and not wrap round to
    // a size that looks valid.
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"768x1024", true, 768, 1024},  {"640X1136", true, 640, 1136}, {"", false, 0, 0},
        {"768", false, 0, 0},           {"x1024", false, 0, 0},        {"768x", false, 0, 0},
        {"-768x1024", false, 0, 0},     {"768x-1024", false, 0, 0},    {"768x1024px", false, 0, 0},
        {" 768x1024", false, 0, 0},     {"10x10", false, 0, 0},  // below the minimum
        {"99999x100000", false, 0, 0},                           // beyond any screen
        {"99999999999x1", false, 0, 0},                          // beyond int
    };
    for (const auto& c : cases) {
        // Both start at 0 and a rejected text expects 0 for both, so a half-read size such as the
        // 768 of "768x" must not leak out.
        int w = 0;
        int h = 0;
        LogCapture log;
        EXPECT_EQ(SdlWindow::parseWindowSize(c.text, w, h), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
        // A rejected flag leaves exactly one line in the log, so the user learns why it was
        // ignored, and a good one leaves none.
        EXPECT_EQ(log.lines().size(), c.ok ? 0u : 1u) << c.text;
    }
}

}  // namespace
}  // namespace eng
