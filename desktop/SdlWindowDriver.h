// What a desktop window and the browser's canvas share as frame drivers: the SDL window itself,
// its fullscreen and keys, and the screenshot of what it shows. Each runner adds its own frames
// and clock.
#pragma once

#include <string>

#include "desktop/FrameDriver.h"
#include "engine/backends/sdl/SdlWindow.h"

namespace aha {

class SdlWindowDriver : public FrameDriver {
public:
    eng::SdlWindow& window() { return window_; }

    // A presented buffer cannot be read back, so this draws once more with no time passing and
    // reads that before the next frame shows it.
    bool screenshot(const std::string& path, std::string& error) override;
    bool setFullscreen(bool fullscreen) override { return window_.setFullscreen(fullscreen); }
    bool isFullscreen() const override { return window_.isFullscreen(); }
    void setKeyListener(std::function<void(eng::Key)> listener) override {
        window_.setKeyListener(std::move(listener));
    }

protected:
    // `gone`: the screenshot's error once the window (or canvas) is no longer there.
    explicit SdlWindowDriver(const char* gone) : gone_(gone) {}

    eng::SdlWindow window_;

private:
    const char* gone_;
};

}  // namespace aha
