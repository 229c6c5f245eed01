// The Director: the one object that owns game time, the running scene, the screen's resolution
// and the touch dispatcher. The host calls mainLoop(dt) once per frame and forwards touches here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/ResolutionPolicy.h"
#include "engine/scene/Touch.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class MainThreadQueue;
class Node;
class Renderer;
class Scene;
class Scheduler;
using ScenePtr = std::shared_ptr<Scene>;
using NodePtr = std::shared_ptr<Node>;

class Director {
public:
    // A long stall (a debugger, a slow disk, the app coming back from the background) is
    // clamped to this so the game slows down instead of jumping ahead.
    static constexpr float MAX_FRAME_DELTA = 0.25f;

    // Process-wide, created on first use.
    static Director* getInstance();
    // Ends the running scene (its exit and cleanup run), then drops the director with its
    // scheduler, actions, touch listeners and queued work; the next getInstance() makes a fresh
    // one. Nodes that outlive it reach the fresh one.
    static void destroyInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

    Scheduler& getScheduler();
    ActionManager& getActionManager();
    EventDispatcher& getEventDispatcher();
    MainThreadQueue& getMainThreadQueue();

    // --- scenes ---
    // The first scene: it enters at once (onEnter, then onEnterTransitionDidFinish). With a
    // scene already running this behaves like replaceScene.
    void runWithScene(const ScenePtr& scene);
    // Applied at the start of the next frame (never inside the caller's callback): the old scene
    // exits, is cleaned up and released, then the new one enters.
    void replaceScene(const ScenePtr& scene);
    // A fade through `color`: the old scene stays under an overlay rising to opaque for the
    // first half, the scenes swap at the midpoint, the overlay falls for the second half.
    // A request made while a transition runs waits for it to end (only the latest one is kept).
    void replaceSceneWithFade(const ScenePtr& scene, float duration,
                              Color3B color = Color3B::black());
    Scene* getRunningScene() const;
    bool isInTransition() const;
    // Whether a scene may come in yet. A host whose files arrive while the game runs (the web
    // page fetches the photographs after the start) installs one: a scene change it says no to
    // waits, the old screen running on, and is asked again every frame until it says yes. None
    // by default, and then every change is applied at the next frame. A first scene
    // (runWithScene) it says no to comes in at the first frame it says yes, nothing shown before.
    void setSceneGate(std::function<bool(const Scene&)> ready);
    // The scene whose change waits for the gate (nullptr when none waits).
    const Scene* getWaitingScene() const;
    // Opacity 0..255 and colour of the full-screen overlay a transition draws over everything;
    // 0 when no transition runs. The renderer draws it after the scene.
    uint8_t getTransitionOverlayOpacity() const;
    Color3B getTransitionOverlayColor() const;

    // --- the frame ---
    // One frame: clamp dt to [0, MAX_FRAME_DELTA], drain the main-thread queue, apply a pending
    // scene change, advance the scheduler (timers, actions, the transition), visit the scene.
    // While the animation is stopped it does nothing at all.
    void mainLoop(float dt);
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const;
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const;
    // Not owned; nullptr restores the built-in null renderer.
    void setRenderer(Renderer* renderer);
    // The host's own layer above the game (a desktop host's banner and ad screens): drawn into
    // every frame after the scene and the transition overlay, in design units. Empty removes it.
    void setHostOverlay(std::function<void(Renderer&)> draw);
    // A tree drawn under every scene with the viewport's clip off, in world units: where a
    // letterbox policy leaves bars beside the design area, it shows there (nullptr: black bars).
    // The scene change's fade then covers the whole frame too.
    void setBackdrop(NodePtr backdrop);
    Node* getBackdrop() const;
    // The whole frame in world (design) units: the visible area plus any letterbox bars.
    Rect getFrameRectInWorld() const;
    uint64_t getTotalFrames() const;
    double getTotalTime() const;  // virtual seconds advanced (after clamping)
    void setDisplayStats(bool on);
    bool isDisplayStats() const;

    // --- view and resolution ---
    // The window's drawable surface in pixels. The design resolution is kept and re-applied.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const;
    // In design units; the frame size in pixels until a design resolution is set.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const;  // pixels per design unit
    float getScaleY() const;
    Rect getViewportRect() const;  // pixels, y up from the bottom-left of the frame
    // All of the above a renderer needs, as the director hands it over before each frame.
    FrameView getFrameView() const;
    // A window pixel (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 convertToGL(const Vec2& pixelTopLeftOrigin) const;
    // The other way: design units to the window pixel a touch there would come in as.
    Vec2 convertToUI(const Vec2& designPoint) const;
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const;
    // The host's window record. Games check hasView() before creating their own.
    bool hasView() const;
    void setView(const std::string& title);
    const std::string& getViewTitle() const;

    // --- input from the host, pixels with y down ---
    // Dropped while a transition runs.
    void handleTouchBegan(int id, Vec2 pixel);
    void handleTouchMoved(int id, Vec2 pixel);
    void handleTouchEnded(int id, Vec2 pixel);
    void handleTouchCancelled(int id, Vec2 pixel);

    // Tears the scene down (exit + cleanup) and clears timers, actions and listeners.
    void end();

private:
    struct State;
    Director();

    void requestScene(const ScenePtr& scene, bool fade, float duration, Color3B color);
    void applyPendingScene();
    void replaceNow(const ScenePtr& scene);
    void startFade(const ScenePtr& scene, float duration, Color3B color);
    void advanceTransition(double dt);
    void swapScenesForFade();
    void finishTransition();
    void cancelAllTouches();
    void dispatchTouch(TouchPhase phase, int id, Vec2 pixel);
    void updateResolution();
    // beginFrame, the running scene, the transition overlay on top, endFrame.
    void drawFrame();

    std::unique_ptr<State> s_;
};

}  // namespace eng
