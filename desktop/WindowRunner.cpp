#include "desktop/WindowRunner.h"

#include "desktop/HostScreen.h"

namespace aha {

WindowRunner::WindowRunner(int widthPoints, int heightPoints)
    : SdlWindowDriver("the window is closed") {
    // The phone's screen with a strip of the banner's height below it. The game hangs its
    // screens from the top of a window taller than its design, so the banner, drawn along the
    // bottom edge, covers that strip and none of the game.
    window_.setDefaultShape(eng::Size(eng::SdlWindow::kDesignWidth,
                                      eng::SdlWindow::kDesignHeight + hostscreen::kBannerHeight));
    window_.setWindowSize(widthPoints, heightPoints);
}

bool WindowRunner::open(eng::Application& app) {
    window_.setApplication(&app);
    start_ = std::chrono::steady_clock::now();
    return window_.open();
}

bool WindowRunner::frame() {
    if (window_.shouldQuit() || !window_.isOpen()) {
        return false;
    }
    window_.runFrame();
    afterFrame();
    return !window_.shouldQuit();
}

double WindowRunner::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void WindowRunner::runUntilClosed() {
    while (frame()) {
    }
}

}  // namespace aha
