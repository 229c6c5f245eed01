// The desktop window: a resizable portrait window with an SDL renderer, its drawable size and
// view handed to the director, and the frame loop that pumps input, advances the game by real
// time and presents.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlInput.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Geometry.h"

namespace eng {

class Application;

// Main thread only. One window per process: it is the director's view and renderer.
class SdlWindow {
public:
    // The game is designed at 640 x 1136; the default window has that shape.
    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 1136;
    // The default window leaves a margin around it on the usable area of the display.
    static constexpr float kDisplayShare = 0.9f;
    // Smaller than this nothing is readable; a window dragged to zero would also give the
    // director a zero frame.
    static constexpr int kMinWidth = 160;
    static constexpr int kMinHeight = 284;
    static constexpr const char* kDefaultTitle = "Aha Photo";

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Also renames an open window and the director's view.
    void setTitle(const std::string& title);
    const std::string& getTitle() const { return title_; }
    // In window points (on a high-DPI screen the drawable has more pixels). (0, 0), the default,
    // fits the display. Resizes an open window. A side below the minimum is logged and raised.
    void setWindowSize(int widthPoints, int heightPoints);
    // The shape a window that fits the display takes; the design's unless the host wants room
    // of its own beside the game (a strip for its banner). Takes effect at the next fitting.
    void setDefaultShape(const Size& shape);

    // The window's icon: a PNG (or JPEG) path, used as it is. Applied when the window opens, or
    // at once on an open one; a file that does not decode is logged and the icon stays as it was.
    void setIconFile(const std::string& path);

    // Fullscreen on the window's display (at the desktop's resolution) or back to the window it
    // was. The director keeps the frame the window had: the renderer scales that picture to the
    // display with black bars (SDL's logical size), and the mouse is mapped back to it. False,
    // with a log line, when SDL cannot switch, and on a closed window.
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const { return fullscreen_; }

    // Who hears the key presses; the window itself gives no key a meaning.
    void setKeyListener(std::function<void(Key)> listener) { keyListener_ = std::move(listener); }

    // Makes the window and its renderer, hands the drawable size to the director as its frame,
    // records the view and installs the renderer. False, with one log line and nothing left
    // half made, when there is no display or SDL cannot make a window: run headless instead.
    bool open();
    // Hands the director back the null renderer, then frees the renderer (and every texture's
    // SDL copy) and the window. Quits only the video subsystem: audio may still be playing.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    SDL_Window* getSdlWindow() const { return window_; }
    SdlRenderer* getRenderer() const { return renderer_.get(); }
    Size getWindowSizeInPoints() const { return windowPoints_; }
    Size getDrawableSize() const { return drawable_; }
    bool hasVsync() const { return vsync_; }

    // Who hears background and foreground; Application::getInstance() when not set.
    void setApplication(Application* app) { app_ = app; }

    // Handles every waiting SDL event: touches to the director, focus to the app, a resize to
    // the director's frame size, close to shouldQuit().
    void pumpEvents();
    bool shouldQuit() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // One frame: pump events, advance the director by the real time since the last frame,
    // present what it drew, then wait out the rest of the director's animation interval
    // (vsync does the waiting when the driver has it; in a browser the browser paces).
    void runFrame();
    // Opens the window if needed, launches the game if the host has not, and runs frames until
    // quit. 0 after a normal quit; 1 when the window cannot open or the game cannot start. The
    // director is left running: ending it is the host's call.
    int runLoop(Application& app);

    // The largest window of `shape` (positive; the design's by default) within kDisplayShare of
    // the usable display area, in points, never below the minimum.
    static Size fitToDisplay(const Size& usablePoints,
                             const Size& shape = Size(kDesignWidth, kDesignHeight));
    // "768x1024" (the host's --window flag) into a size. False with a log line for anything
    // else, including sides below the minimum or above Image::kMaxSide.
    static bool parseWindowSize(const std::string& text, int& width, int& height);

private:
    // Re-measures the window and the drawable, and gives the director a new frame size when
    // the drawable changed (its design resolution is re-applied with the same policy).
    void refreshViewMetrics();
    // With the director's display stats on, the title shows the frames presented in the last
    // second; switched off, the plain title comes back.
    void showStats(bool presented, uint64_t now, double frequency);
    void handle(const InputEvent& event);
    Application* application() const;
    void applyIcon();

    std::string title_ = kDefaultTitle;
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    Size defaultShape_{kDesignWidth, kDesignHeight};

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool vsync_ = false;
    Size windowPoints_;
    Size drawable_;

    SdlInput input_;
    std::vector<InputEvent> pending_;
    Application* app_ = nullptr;
    std::function<void(Key)> keyListener_;
    std::string iconFile_;
    bool fullscreen_ = false;
    bool quit_ = false;
    uint64_t lastFrameCounter_ = 0;
    uint64_t presentedFrames_ = 0;
    uint64_t statsSince_ = 0;  // performance counter at the start of the second being counted
    int statsFrames_ = 0;
    bool statsShown_ = false;
};

}  // namespace eng
