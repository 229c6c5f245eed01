// The Director: scenes and the fade between them, the frame loop, resolution fitting, and turning
// the host's pixel touches into design-unit touches for the dispatcher.
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/SharedInstance.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SheetResidency.h"

namespace eng {

namespace {

constexpr double kDefaultInterval = 1.0 / 60.0;
// Same slack the scheduler uses, so a 0.7 s fade fed 42 frames of 1/60 s ends on the 42nd.
constexpr double kTimeEpsilon = 1e-6;

bool isPositiveFinite(double v) {
    return std::isfinite(v) && v > 0;
}

// ceil() that does not turn 1136.0000001 (float noise) into 1137.
float ceilTolerant(double v) {
    return static_cast<float>(std::ceil(v - 1e-4));
}

// Not deleted at exit: nodes destroyed during static destruction still reach the services.
SharedInstance<Director> g_instance;

// Workers and host callbacks hold the queue by reference, so it outlives any one director: a
// fresh director serves the same queue, emptied.
MainThreadQueue& processQueue() {
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

}  // namespace

struct Director::State {
    Scheduler scheduler;
    ActionManager actionManager;
    EventDispatcher dispatcher;
    NullRenderer nullRenderer;
    Renderer* renderer = &nullRenderer;
    std::function<void(Renderer&)> hostOverlay;
    NodePtr backdrop;

    ScenePtr running;
    struct Request {
        ScenePtr scene;
        bool fade = false;
        float duration = 0;
        Color3B color;
    };
    std::optional<Request> pending;
    std::function<bool(const Scene&)> gate;
    bool held = false;

    struct Fade {
        bool active = false;
        ScenePtr incoming;
        double duration = 0;
        double elapsed = 0;
        bool swapped = false;
        Color3B color;
    } fade;
    uint8_t overlayOpacity = 0;

    bool animating = true;
    bool nextDeltaZero = false;
    double interval = kDefaultInterval;
    uint64_t frames = 0;
    double totalTime = 0;
    bool displayStats = false;

    Size frameSize;
    bool hasDesign = false;
    Size designSize;
    ResolutionPolicy policy = ResolutionPolicy::ShowAll;
    Size winSize;
    Size visibleSize;
    Vec2 visibleOrigin;
    float scaleX = 1, scaleY = 1;
    Rect viewport;
    float contentScale = 1;

    bool hasView = false;
    std::string viewTitle;

    std::map<int, Touch> touches;  // fingers down, by id
    // Touches cancelled by a scene change (or begun during a transition): their remaining
    // events are dropped quietly instead of being reported as unknown.
    std::set<int> droppedTouches;

    State() { actionManager.attachTo(scheduler); }
};

Director* Director::getInstance() {
    return g_instance.get([] { return std::unique_ptr<Director>(new Director()); });
}

void Director::destroyInstance() {
    if (Director* live = g_instance.peek()) {
        live->end();
    }
    g_instance.destroy();
    processQueue().clear();
}

Director::Director() : s_(std::make_unique<State>()) {}
Director::~Director() = default;

Scheduler& Director::getScheduler() {
    return s_->scheduler;
}
ActionManager& Director::getActionManager() {
    return s_->actionManager;
}
EventDispatcher& Director::getEventDispatcher() {
    return s_->dispatcher;
}
MainThreadQueue& Director::getMainThreadQueue() {
    return processQueue();
}

// ---------------------------------------------------------------- scenes

void Director::runWithScene(const ScenePtr& scene) {
    if (!scene) {
        log("Director: runWithScene(nullptr) ignored");
        return;
    }
    if (s_->running || s_->fade.active || s_->pending) {
        log("Director: runWithScene while a scene is running; replacing it instead");
        replaceScene(scene);
        return;
    }
    if (s_->gate && !s_->gate(*scene)) {
        // Nothing shows until its files are here; it comes in at the first frame they are.
        log("Director: the first scene's files are not all here yet; it waits for them");
        s_->pending = State::Request{scene, false, 0, Color3B()};
        s_->held = true;
        return;
    }
    // Nothing is running, so no callback of an outgoing scene can be on the stack: enter now.
    s_->running = scene;
    SheetResidency::sceneRunning(*scene);
    SheetResidency::sceneComing(*scene, processQueue());
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(const ScenePtr& scene) {
    requestScene(scene, false, 0, Color3B());
}

void Director::replaceSceneWithFade(const ScenePtr& scene, float duration, Color3B color) {
    if (!isPositiveFinite(duration)) {
        log("Director: fade duration %g is not a positive time; replacing without a fade",
            static_cast<double>(duration));
        requestScene(scene, false, 0, color);
        return;
    }
    requestScene(scene, true, duration, color);
}

void Director::requestScene(const ScenePtr& scene, bool fade, float duration, Color3B color) {
    if (!scene) {
        log("Director: replaceScene(nullptr) ignored");
        return;
    }
    Scene* current =
        s_->fade.active && s_->fade.incoming ? s_->fade.incoming.get() : s_->running.get();
    if (scene.get() == current) {
        // Exiting and cleaning up a scene only to enter it again would kill its own timers.
        log("Director: the scene asked for is already running; ignored");
        return;
    }
    if (s_->pending) {
        log("Director: a scene change was still waiting; the newer request replaces it");
    }
    // Applied between frames, never here: the caller may be a callback of the outgoing scene.
    s_->pending = State::Request{scene, fade, duration, color};
}

void Director::setSceneGate(std::function<bool(const Scene&)> ready) {
    s_->gate = std::move(ready);
}

const Scene* Director::getWaitingScene() const {
    return s_->held && s_->pending ? s_->pending->scene.get() : nullptr;
}

Scene* Director::getRunningScene() const {
    return s_->running.get();
}

bool Director::isInTransition() const {
    return s_->fade.active || (s_->pending && s_->pending->fade);
}

uint8_t Director::getTransitionOverlayOpacity() const {
    return s_->overlayOpacity;
}
Color3B Director::getTransitionOverlayColor() const {
    return s_->fade.color;
}

void Director::applyPendingScene() {
    // A change asked for during a fade waits until the fade has finished.
    if (!s_->pending || s_->fade.active) {
        return;
    }
    if (s_->gate && !s_->gate(*s_->pending->scene)) {
        if (!s_->held) {
            log("Director: the next scene's files are not all here yet; it waits for them");
        }
        s_->held = true;
        return;
    }
    s_->held = false;
    State::Request request = std::move(*s_->pending);
    s_->pending.reset();
    if (request.fade) {
        startFade(request.scene, request.duration, request.color);
    } else {
        replaceNow(request.scene);
    }
}

void Director::replaceNow(const ScenePtr& scene) {
    if (scene == s_->running) {
        return;  // refused at request time already; never exit a scene into itself
    }
    cancelAllTouches();
    ScenePtr outgoing = std::move(s_->running);
    s_->running.reset();
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
        outgoing.reset();  // destroyed here unless the game still holds it
    }
    s_->running = scene;
    SheetResidency::sceneRunning(*scene);
    SheetResidency::sceneComing(*scene, processQueue());
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::startFade(const ScenePtr& scene, float duration, Color3B color) {
    cancelAllTouches();
    State::Fade& f = s_->fade;
    f.active = true;
    f.incoming = scene;
    f.duration = duration;
    f.elapsed = 0;
    f.swapped = false;
    f.color = color;
    s_->overlayOpacity = 0;
    // Its pictures decode while the outgoing scene fades out.
    SheetResidency::sceneComing(*scene, processQueue());
    if (s_->running) {
        s_->running->onExitTransitionDidStart();
    }
}

void Director::advanceTransition(double dt) {
    State::Fade& f = s_->fade;
    if (!f.active) {
        return;
    }
    f.elapsed += dt;
    const double half = f.duration / 2;
    if (!f.swapped && f.elapsed + kTimeEpsilon >= half) {
        swapScenesForFade();
    }
    if (f.elapsed + kTimeEpsilon >= f.duration) {
        finishTransition();
        return;
    }
    double level = f.swapped ? 1.0 - (f.elapsed - half) / half : f.elapsed / half;
    level = std::clamp(level, 0.0, 1.0);
    s_->overlayOpacity = static_cast<uint8_t>(std::lround(level * 255));
}

void Director::swapScenesForFade() {
    State::Fade& f = s_->fade;
    f.swapped = true;
    ScenePtr outgoing = std::move(s_->running);
    s_->running.reset();
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        outgoing.reset();
    }
    s_->running = std::move(f.incoming);
    f.incoming.reset();
    s_->overlayOpacity = 255;
    if (s_->running) {
        SheetResidency::sceneRunning(*s_->running);
        s_->running->onEnter();
    }
}

void Director::finishTransition() {
    s_->fade.active = false;
    s_->fade.elapsed = 0;
    s_->overlayOpacity = 0;
    if (s_->running) {
        s_->running->onEnterTransitionDidFinish();
    }
}

// ---------------------------------------------------------------- the frame

void Director::mainLoop(float dt) {
    if (!s_->animating) {
        return;
    }
    double step = dt;
    if (!(step >= 0)) {  // negative or NaN
        log("Director: frame time %g is not a valid duration; using 0", step);
        step = 0;
    }
    // A long stall (debugger, slow load, the app coming back) must not jump the game ahead.
    step = std::min(step, static_cast<double>(MAX_FRAME_DELTA));
    if (s_->nextDeltaZero) {
        // The host's first dt after startAnimation spans the time spent stopped.
        step = 0;
        s_->nextDeltaZero = false;
    }
    s_->frames++;
    s_->totalTime += step;

    processQueue().drain();
    applyPendingScene();
    s_->scheduler.update(static_cast<float>(step));
    advanceTransition(step);

    drawFrame();
}

void Director::drawFrame() {
    Renderer& renderer = *s_->renderer;
    renderer.setFrameView(getFrameView());
    renderer.beginFrame();
    // Hold the scene across the visit: a draw hook that changes scenes must not free it mid-walk.
    ScenePtr scene = s_->running;
    // Held across the visit too; drawn first, so the scene's draw order is counted from 1.
    NodePtr backdrop = s_->backdrop;
    if (backdrop) {
        renderer.setClipToViewport(false);
        backdrop->visit(renderer, AffineTransform::identity());
        renderer.setClipToViewport(true);
    }
    if (scene) {
        scene->visit(renderer, AffineTransform::identity());
    }
    // The fade covers whatever is visible, letterbox policy or not, and sits above every node;
    // with a backdrop in the bars, the bars fade too.
    if (s_->overlayOpacity > 0) {
        DrawCommand overlay;
        const Rect frame = getFrameRectInWorld();
        const Vec2 origin = backdrop ? frame.origin : getVisibleOrigin();
        const Size size = backdrop ? frame.size : getVisibleSize();
        if (backdrop) {
            renderer.setClipToViewport(false);
        }
        overlay.quad[0] = origin;
        overlay.quad[1] = Vec2(origin.x + size.width, origin.y);
        overlay.quad[2] = Vec2(origin.x + size.width, origin.y + size.height);
        overlay.quad[3] = Vec2(origin.x, origin.y + size.height);
        const Color3B color = getTransitionOverlayColor();
        overlay.color = Color4B{color.r, color.g, color.b, s_->overlayOpacity};
        renderer.submit(overlay);
        if (backdrop) {
            renderer.setClipToViewport(true);
        }
    }
    if (s_->hostOverlay) {
        // A copy: the hook may replace itself.
        auto draw = s_->hostOverlay;
        draw(renderer);
    }
    renderer.endFrame();
}

void Director::setHostOverlay(std::function<void(Renderer&)> draw) {
    s_->hostOverlay = std::move(draw);
}

void Director::setBackdrop(NodePtr backdrop) {
    s_->backdrop = std::move(backdrop);
}

Node* Director::getBackdrop() const {
    return s_->backdrop.get();
}

Rect Director::getFrameRectInWorld() const {
    const State& s = *s_;
    if (!(s.scaleX > 0 && s.scaleY > 0) || s.frameSize.width <= 0 || s.frameSize.height <= 0) {
        return Rect(getVisibleOrigin().x, getVisibleOrigin().y, getVisibleSize().width,
                    getVisibleSize().height);
    }
    return Rect(-s.viewport.origin.x / s.scaleX, -s.viewport.origin.y / s.scaleY,
                s.frameSize.width / s.scaleX, s.frameSize.height / s.scaleY);
}

void Director::stopAnimation() {
    s_->animating = false;
}

void Director::startAnimation() {
    if (s_->animating) {
        return;
    }
    s_->animating = true;
    s_->nextDeltaZero = true;
}

bool Director::isAnimating() const {
    return s_->animating;
}

void Director::setAnimationInterval(double seconds) {
    if (!isPositiveFinite(seconds)) {
        log("Director: animation interval %g ignored; it must be a positive time", seconds);
        return;
    }
    s_->interval = seconds;
}

double Director::getAnimationInterval() const {
    return s_->interval;
}

void Director::setRenderer(Renderer* renderer) {
    s_->renderer = renderer ? renderer : &s_->nullRenderer;
}

uint64_t Director::getTotalFrames() const {
    return s_->frames;
}
double Director::getTotalTime() const {
    return s_->totalTime;
}
void Director::setDisplayStats(bool on) {
    s_->displayStats = on;
}
bool Director::isDisplayStats() const {
    return s_->displayStats;
}

void Director::end() {
    cancelAllTouches();
    // Detach everything first, so hooks that run during the teardown see an empty director.
    ScenePtr running = std::move(s_->running);
    s_->running.reset();
    s_->backdrop.reset();
    ScenePtr incoming = std::move(s_->fade.incoming);
    // In the first half of a fade the running scene is the outgoing one, already told its exit
    // began.
    const bool exitStarted = s_->fade.active && !s_->fade.swapped;
    s_->fade = State::Fade();
    s_->overlayOpacity = 0;
    std::optional<State::Request> pending = std::move(s_->pending);
    s_->pending.reset();

    if (running) {
        if (!exitStarted) {
            running->onExitTransitionDidStart();
        }
        running->onExit();
        running->cleanup();
        running.reset();
    }
    // Scenes that never went on stage may still own paused timers and actions.
    if (incoming) {
        incoming->cleanup();
    }
    if (pending && pending->scene) {
        pending->scene->cleanup();
    }
    incoming.reset();
    pending.reset();

    s_->dispatcher.removeAllEventListeners();
    s_->scheduler.unscheduleAll();
    s_->actionManager.removeAllActions();
}

// ---------------------------------------------------------------- resolution

void Director::setFrameSize(const Size& pixels) {
    if (!isPositiveFinite(pixels.width) || !isPositiveFinite(pixels.height)) {
        log("Director: frame size %gx%g ignored; both sides must be positive",
            static_cast<double>(pixels.width), static_cast<double>(pixels.height));
        return;
    }
    s_->frameSize = pixels;
    updateResolution();
}

const Size& Director::getFrameSize() const {
    return s_->frameSize;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!isPositiveFinite(width) || !isPositiveFinite(height)) {
        log("Director: design resolution %gx%g ignored; both sides must be positive",
            static_cast<double>(width), static_cast<double>(height));
        return;
    }
    s_->hasDesign = true;
    s_->designSize = Size(width, height);
    s_->policy = policy;
    updateResolution();
}

ResolutionPolicy Director::getResolutionPolicy() const {
    return s_->policy;
}

void Director::updateResolution() {
    State& s = *s_;
    const double fw = s.frameSize.width, fh = s.frameSize.height;
    s.viewport = Rect(0, 0, s.frameSize.width, s.frameSize.height);
    s.visibleOrigin = Vec2();
    s.scaleX = s.scaleY = 1;
    if (!s.hasDesign) {
        s.winSize = s.visibleSize = s.frameSize;
        return;
    }
    s.winSize = s.visibleSize = s.designSize;
    if (fw <= 0 || fh <= 0) {
        return;  // the host has not told us the frame yet; fitted once it does
    }
    const double dw = s.designSize.width, dh = s.designSize.height;
    const double sx = fw / dw, sy = fh / dh;
    auto centred = [&](double scale) {
        double w = dw * scale, h = dh * scale;
        s.viewport = Rect(static_cast<float>((fw - w) / 2), static_cast<float>((fh - h) / 2),
                          static_cast<float>(w), static_cast<float>(h));
    };
    switch (s.policy) {
        case ResolutionPolicy::ShowAll: {
            double scale = std::min(sx, sy);
            s.scaleX = s.scaleY = static_cast<float>(scale);
            centred(scale);
            break;
        }
        case ResolutionPolicy::ExactFit:
            s.scaleX = static_cast<float>(sx);
            s.scaleY = static_cast<float>(sy);
            break;
        case ResolutionPolicy::NoBorder: {
            double scale = std::max(sx, sy);
            s.scaleX = s.scaleY = static_cast<float>(scale);
            centred(scale);
            // Only the middle of the design area is on screen.
            s.visibleSize = Size(static_cast<float>(fw / scale), static_cast<float>(fh / scale));
            s.visibleOrigin = Vec2(static_cast<float>((dw - fw / scale) / 2),
                                   static_cast<float>((dh - fh / scale) / 2));
            break;
        }
        case ResolutionPolicy::FixedWidth:
            s.scaleX = s.scaleY = static_cast<float>(sx);
            s.winSize = s.visibleSize = Size(s.designSize.width, ceilTolerant(fh / sx));
            break;
        case ResolutionPolicy::FixedHeight:
            s.scaleX = s.scaleY = static_cast<float>(sy);
            s.winSize = s.visibleSize = Size(ceilTolerant(fw / sy), s.designSize.height);
            break;
    }
}

Size Director::getWinSize() const {
    return s_->winSize;
}
Size Director::getVisibleSize() const {
    return s_->visibleSize;
}
Vec2 Director::getVisibleOrigin() const {
    return s_->visibleOrigin;
}
float Director::getScaleX() const {
    return s_->scaleX;
}
float Director::getScaleY() const {
    return s_->scaleY;
}
Rect Director::getViewportRect() const {
    return s_->viewport;
}

FrameView Director::getFrameView() const {
    return FrameView{s_->frameSize, s_->viewport, s_->scaleX, s_->scaleY};
}

Vec2 Director::convertToGL(const Vec2& pixel) const {
    const State& s = *s_;
    float yUp = s.frameSize.height - pixel.y;
    return Vec2((pixel.x - s.viewport.origin.x) / s.scaleX, (yUp - s.viewport.origin.y) / s.scaleY);
}

Vec2 Director::convertToUI(const Vec2& point) const {
    const State& s = *s_;
    const float yUp = s.viewport.origin.y + point.y * s.scaleY;
    return Vec2(s.viewport.origin.x + point.x * s.scaleX, s.frameSize.height - yUp);
}

void Director::setContentScaleFactor(float factor) {
    if (!isPositiveFinite(factor)) {
        log("Director: content scale factor %g ignored; it must be positive",
            static_cast<double>(factor));
        return;
    }
    s_->contentScale = factor;
}

float Director::getContentScaleFactor() const {
    return s_->contentScale;
}

bool Director::hasView() const {
    return s_->hasView;
}

void Director::setView(const std::string& title) {
    s_->hasView = true;
    s_->viewTitle = title;
}

const std::string& Director::getViewTitle() const {
    return s_->viewTitle;
}

// ---------------------------------------------------------------- touches

void Director::handleTouchBegan(int id, Vec2 pixel) {
    dispatchTouch(TouchPhase::Began, id, pixel);
}
void Director::handleTouchMoved(int id, Vec2 pixel) {
    dispatchTouch(TouchPhase::Moved, id, pixel);
}
void Director::handleTouchEnded(int id, Vec2 pixel) {
    dispatchTouch(TouchPhase::Ended, id, pixel);
}
void Director::handleTouchCancelled(int id, Vec2 pixel) {
    dispatchTouch(TouchPhase::Cancelled, id, pixel);
}

void Director::dispatchTouch(TouchPhase phase, int id, Vec2 pixel) {
    State& s = *s_;
    const bool finishing = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    if (phase == TouchPhase::Began) {
        s.droppedTouches.erase(id);
        if (s.touches.count(id) != 0) {
            log("Director: touch %d began again without ending; cancelling the first one", id);
            Touch old = s.touches[id];
            s.touches.erase(id);
            s.dispatcher.cancelTouch(old);
        }
        if (isInTransition()) {
            s.droppedTouches.insert(id);  // a finger put down mid-fade is ignored to its end
            return;
        }
        Touch touch(id, convertToGL(pixel));
        s.touches[id] = touch;
        s.dispatcher.dispatchTouch(phase, touch);
        return;
    }

    if (s.droppedTouches.count(id) != 0) {
        if (finishing) {
            s.droppedTouches.erase(id);
        }
        return;
    }
    auto it = s.touches.find(id);
    if (it != s.touches.end() && isInTransition()) {
        // A fade was asked for: input is dropped from now on, and the claimant hears
        // onTouchCancelled when the fade begins.
        return;
    }
    if (it == s.touches.end()) {
        log("Director: touch %d %s without a began; ignored", id,
            phase == TouchPhase::Moved   ? "moved"
            : phase == TouchPhase::Ended ? "ended"
                                         : "cancelled");
        return;
    }
    it->second.moveTo(convertToGL(pixel));
    // Handlers get a copy: one of them could feed the director another touch and rehash the map.
    Touch touch = it->second;
    if (finishing) {
        s.touches.erase(it);
    }
    s.dispatcher.dispatchTouch(phase, touch);
}

void Director::cancelAllTouches() {
    State& s = *s_;
    std::map<int, Touch> active;
    active.swap(s.touches);
    for (auto& [id, touch] : active) {
        s.droppedTouches.insert(id);
        s.dispatcher.cancelTouch(touch);
    }
}

}  // namespace eng
