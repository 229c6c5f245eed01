// SDL events to engine input: which events count, how positions become drawable pixels, and
// how fingers get small stable touch ids.
#include "engine/backends/sdl/SdlInput.h"

#include <algorithm>

#include "engine/platform/AudioEngine.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

// An event that is not a touch carries no position.
InputEvent signal(InputEvent::Type type) {
    // The other fields keep their defaults, and the default touchId of 0 equals kMouseTouchId, so
    // a reader must check the type before trusting touchId or pixel.
    InputEvent event;
    event.type = type;
    return event;
}

}  // namespace

// Nothing already stored is rescaled: positions kept for a later cancel stay in the pixels of the
// old metrics until the next event of that touch.
void SdlInput::setViewMetrics(const Size& windowPoints, const Size& drawablePixels) {
    windowPoints_ = windowPoints;
    drawable_ = drawablePixels;
}

Vec2 SdlInput::mouseToPixels(int x, int y) const {
    // Each axis has its own factor, and the test for positive sizes also keeps the division away
    // from zero. With a window 800 points wide and a drawable of 1600 pixels, sx is 2 and a mouse
    // at x = 100 lands on pixel 200.
    const float sx = windowPoints_.width > 0 && drawable_.width > 0
                         ? drawable_.width / windowPoints_.width
                         : 1.0f;
    const float sy = windowPoints_.height > 0 && drawable_.height > 0
                         ? drawable_.height / windowPoints_.height
                         : 1.0f;
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

// Counts up from 1, since 0 is the mouse's, until no finger in the list holds the number. With ids
// 1 and 3 down the next finger gets 2, so an id is reused as soon as its finger has lifted, and
// ids stay as small as the number of fingers allows.
int SdlInput::lowestFreeFingerId() const {
    int id = kMouseTouchId + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    return id;
}

size_t SdlInput::getActiveTouchCount() const {
    return fingers_.size() + (mouseDown_ ? 1 : 0);
}

// Cancels go out at the last stored positions, because no event supplies a current one. The state
// is emptied as well, so a second call appends nothing, and a release that does arrive later finds
// no touch to end and is dropped.
void SdlInput::cancelAllTouches(std::vector<InputEvent>& out) {
    if (mouseDown_) {
        out.push_back({InputEvent::Type::TouchCancelled, kMouseTouchId, mousePixel_});
        mouseDown_ = false;
    }
    for (const Finger& finger : fingers_) {
        out.push_back({InputEvent::Type::TouchCancelled, finger.id, finger.pixel});
    }
    fingers_.clear();
}

// Only appends to out, never clears it. The order matters to whoever delivers the list: cancels
// are placed ahead of the background event they belong to.
void SdlInput::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // A touch screen also sends mouse events made up from the finger; the finger
            // events already stand for it.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT ||
                !ourWindow(b.windowID)) {
                return;
            }
            const Vec2 pixel = mouseToPixels(b.x, b.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                mousePixel_ = pixel;
                out.push_back({InputEvent::Type::TouchBegan, kMouseTouchId, pixel});
            } else if (mouseDown_) {
                // An up counts only while a press is held here. After a focus loss has cancelled
                // the press, the late release falls through without a second ending.
                mouseDown_ = false;
                out.push_back({InputEvent::Type::TouchEnded, kMouseTouchId, pixel});
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            // Motion with no press held is mere hovering and makes no touch event.
            if (!mouseDown_ || m.which == SDL_TOUCH_MOUSEID || !ourWindow(m.windowID)) {
                return;
            }
            const Vec2 pixel = mouseToPixels(m.x, m.y);
            if ((m.state & SDL_BUTTON_LMASK) == 0) {
                // The release happened where we could not see it: end the touch without
                // letting it count as a tap.
                mouseDown_ = false;
                out.push_back({InputEvent::Type::TouchCancelled, kMouseTouchId, pixel});
                return;
            }
            // Remembered so that cancelAllTouches can report where the drag had got to.
            mousePixel_ = pixel;
            out.push_back({InputEvent::Type::TouchMoved, kMouseTouchId, pixel});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // The window test is left to translateFinger, which also accepts fingers that name no
            // window.
            translateFinger(event.tfinger, out);
            return;
        case SDL_KEYDOWN:
            if (ourWindow(event.key.windowID)) {
                translateKey(event.key, out);
            }
            return;
        case SDL_WINDOWEVENT:
            if (ourWindow(event.window.windowID)) {
                translateWindowEvent(event.window, out);
            }
            return;
        // Application events name no window, so there is no ourWindow test here.
        case SDL_APP_WILLENTERBACKGROUND:
            cancelAllTouches(out);
            out.push_back(signal(InputEvent::Type::EnterBackground));
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            out.push_back(signal(InputEvent::Type::EnterForeground));
            return;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            out.push_back(signal(InputEvent::Type::Quit));
            return;
        case SDL_RENDER_DEVICE_RESET:
            out.push_back(signal(InputEvent::Type::RendererReset));
            return;
        default:
            return;
    }
}

void SdlInput::translateKey(const SDL_KeyboardEvent& event, std::vector<InputEvent>& out) {
    if (event.repeat != 0) {
        return;  // a held key is one press
    }
    InputEvent press = signal(InputEvent::Type::KeyPressed);
    // The keycode follows the keyboard layout, not the key's physical place. Any key not listed
    // returns before the push, so press never leaves with its default key.
    switch (event.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            press.key = Key::Back;
            break;
        case SDLK_F11:
            press.key = Key::F11;
            break;
        case SDLK_m:
            press.key = Key::M;
            break;
        default:
            return;
    }
    out.push_back(press);
}

// A finger is known by device and finger number together, so the same number on two devices makes
// two touches. Positions run from 0 to 1: x = 0.5 on a drawable 1600 pixels wide becomes 800, with
// no use of the window's size in points.
void SdlInput::translateFinger(const SDL_TouchFingerEvent& event, std::vector<InputEvent>& out) {
    // Fingers SDL makes up from the mouse would double the mouse's own touch. Some touch
    // screens report no window; those fingers are ours too.
    if (event.touchId == SDL_MOUSE_TOUCHID || (event.windowID != 0 && !ourWindow(event.windowID))) {
        return;
    }
    // Finger positions are normalised to the window, so they scale straight to the drawable.
    const Vec2 pixel(event.x * drawable_.width, event.y * drawable_.height);
    auto known = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.device == event.touchId && f.finger == event.fingerId;
    });
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (known == fingers_.end()) {
                // The id is worked out before the new entry joins the list, so it is compared with
                // the other fingers only.
                fingers_.push_back({event.touchId, event.fingerId, lowestFreeFingerId(), pixel});
                // push_back may move the list's storage, and known pointed at the old end, so it
                // has to be taken again.
                known = fingers_.end() - 1;
            }
            // A repeated down keeps its id; the director cancels the old touch itself.
            known->pixel = pixel;
            out.push_back({InputEvent::Type::TouchBegan, known->id, pixel});
            return;
        case SDL_FINGERMOTION:
            // A finger whose touch was cancelled is no longer in the list; its further motion is
            // ignored until it goes down again.
            if (known != fingers_.end()) {
                known->pixel = pixel;
                out.push_back({InputEvent::Type::TouchMoved, known->id, pixel});
            }
            return;
        case SDL_FINGERUP:
            if (known != fingers_.end()) {
                // The id must be read before the erase, which invalidates known.
                out.push_back({InputEvent::Type::TouchEnded, known->id, pixel});
                fingers_.erase(known);
            }
            return;
        default:
            return;
    }
}

// One user action can raise several of these, such as focus lost and then minimised. The repeated
// background event is harmless, since the touches are already gone and sendToBackground acts on
// the sound only when the app's state changes.
void SdlInput::translateWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            cancelAllTouches(out);
            out.push_back(signal(InputEvent::Type::EnterBackground));
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            out.push_back(signal(InputEvent::Type::EnterForeground));
            return;
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back(signal(InputEvent::Type::Quit));
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // Carries no size, and the stored metrics stay as they are until setViewMetrics is
            // called again.
            out.push_back(signal(InputEvent::Type::Resized));
            return;
        default:
            return;
    }
}

// Window events arrive before the game has launched (the window shows first); they mean nothing
// to a game that is not running yet, so they are dropped without the app's "too early" line.
void SdlInput::deliver(const InputEvent& event, Director& director, Application* app) {
    switch (event.type) {
        case InputEvent::Type::TouchBegan:
            director.handleTouchBegan(event.touchId, event.pixel);
            return;
        case InputEvent::Type::TouchMoved:
            director.handleTouchMoved(event.touchId, event.pixel);
            return;
        case InputEvent::Type::TouchEnded:
            director.handleTouchEnded(event.touchId, event.pixel);
            return;
        case InputEvent::Type::TouchCancelled:
            director.handleTouchCancelled(event.touchId, event.pixel);
            return;
        case InputEvent::Type::EnterBackground:
            // The null test must come first, as both the launch test and the helper dereference
            // app.
            if (app != nullptr && app->isLaunched()) {
                sendToBackground(*app);
            }
            return;
        case InputEvent::Type::EnterForeground:
            if (app != nullptr && app->isLaunched()) {
                bringToForeground(*app);
            }
            return;
        case InputEvent::Type::Quit:
        case InputEvent::Type::Resized:
        case InputEvent::Type::RendererReset:
        case InputEvent::Type::KeyPressed:
            return;
    }
}

// Compares the state before and after the call instead of assuming enterBackground took effect, so
// sound pauses only on a real change from foreground to background.
void SdlInput::sendToBackground(Application& app) {
    const bool wasAway = app.isInBackground();
    app.enterBackground();
    if (!wasAway && app.isInBackground()) {
        AudioEngine::shared()->pauseAll();
    }
}

void SdlInput::bringToForeground(Application& app) {
    // Read before the call, which may change it. If the app was not away, or is still away
    // afterwards, the sound is left alone.
    const bool wasAway = app.isInBackground();
    app.enterForeground();
    if (wasAway && !app.isInBackground()) {
        AudioEngine::shared()->resumeAll();
    }
}

}  // namespace eng
