// What runs the game's frames for a script: headless (fixed 1/60 s frames, as fast as the CPU
// allows) or in a window (real time). Script commands run between frames.
#pragma once

#include <functional>
#include <string>

#include "engine/backends/sdl/SdlInput.h"

namespace aha {

class FrameDriver {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    virtual ~FrameDriver() = default;

    // One frame of the game. False when no frame can run any more (the window was closed).
    virtual bool frame() = 0;
    // The measure of waits and timeouts: game frames headless, the clock in a window.
    virtual double elapsed() const = 0;
    // The next frame as the window shows it, saved as a PNG. False, with `error`, on failure.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;

    // Fullscreen in a window; headless there is no window, so only the wish is remembered.
    // False when the window cannot switch.
    virtual bool setFullscreen(bool fullscreen) {
        fullscreen_ = fullscreen;
        return true;
    }
    virtual bool isFullscreen() const { return fullscreen_; }
    // Who hears the keyboard; headless there is none (scripts press keys with `key`).
    virtual void setKeyListener(std::function<void(eng::Key)>) {}

    // Called after every frame: the run watches the scene and the clock there.
    void setAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }

protected:
    void afterFrame() {
        if (afterFrame_) {
            afterFrame_();
        }
    }

private:
    std::function<void()> afterFrame_;
    bool fullscreen_ = false;
};

}  // namespace aha
