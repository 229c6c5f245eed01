// Turns SDL's events into the game's: the mouse and fingers into touches in drawable pixels,
// focus and minimising into background/foreground, closing into quit, and the few keys a host
// gives a meaning into key presses. It needs no window, so tests feed it hand-made events.
#pragma once

#include <SDL_events.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Application;
class Director;

// The keys a host may act on. What each does is the host's choice, not the engine's.
enum class Key {
    Back,  // Escape on a keyboard, the back button of a phone or a remote
    F11,
    M,
};

struct InputEvent {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        EnterBackground,
        EnterForeground,
        Quit,
        // The window's size or display changed: measure the drawable again.
        Resized,
        // The graphics device lost its textures: upload them again.
        RendererReset,
        // A key went down (held keys repeat nothing).
        KeyPressed,
    };
    Type type = Type::Quit;
    int touchId = 0;
    Vec2 pixel;           // drawable pixels, top-left origin, y down (touches only)
    Key key = Key::Back;  // KeyPressed only
    bool operator==(const InputEvent&) const = default;
};

class SdlInput {
public:
    // The mouse is one finger; real fingers get 1, 2, ... so both can be down at once.
    static constexpr int kMouseTouchId = 0;

    // Mouse positions come in window points, the director wants drawable pixels; on a high-DPI
    // screen the two differ. An unknown (zero) size maps one to one.
    void setViewMetrics(const Size& windowPoints, const Size& drawablePixels);
    // Only events of this window count (0: any window, for hand-made events).
    void setWindowId(uint32_t windowId) { windowId_ = windowId; }

    // Appends what one SDL event means for the game; most events mean nothing.
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    // Every touch in progress, as cancelled. When focus goes mid-drag the release may never
    // come, and a button must not stay pressed.
    void cancelAllTouches(std::vector<InputEvent>& out);
    size_t getActiveTouchCount() const;

    // Hands a touch to the director, or background/foreground to the app (dropped when there
    // is no app or it has not launched yet). Quit, Resized, RendererReset and KeyPressed belong
    // to the window and are ignored here.
    static void deliver(const InputEvent& event, Director& director, Application* app);
    // What a host does when the app goes out of sight and comes back, as a phone's host does:
    // the app hears it, and all sound pauses until it is back. Only real changes of a launched
    // app count, so a second "background" pauses nothing twice.
    static void sendToBackground(Application& app);
    static void bringToForeground(Application& app);

private:
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
        Vec2 pixel;  // where it was last, for a cancel
    };

    void translateWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& out);
    void translateFinger(const SDL_TouchFingerEvent& event, std::vector<InputEvent>& out);
    static void translateKey(const SDL_KeyboardEvent& event, std::vector<InputEvent>& out);
    bool ourWindow(uint32_t windowId) const { return windowId_ == 0 || windowId == windowId_; }
    Vec2 mouseToPixels(int x, int y) const;
    int lowestFreeFingerId() const;

    Size windowPoints_;
    Size drawable_;
    uint32_t windowId_ = 0;
    bool mouseDown_ = false;
    Vec2 mousePixel_;  // where the held mouse was last, for a cancel
    std::vector<Finger> fingers_;
};

}  // namespace eng
