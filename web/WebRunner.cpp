#include "web/WebRunner.h"

#include <SDL_hints.h>
#include <emscripten/emscripten.h>

#include "desktop/HostScreen.h"

namespace {

// Suspends the C++ stack until the browser's next animation frame (the browser draws the
// canvas and delivers input meanwhile). Listed in ASYNCIFY_IMPORTS.
EM_JS(void, aha_wait_animation_frame, (), {
    Asyncify.handleSleep(function(wakeUp) { requestAnimationFrame(function() { wakeUp(); }); });
});

// What the frames cost since the last reset, for make web-bench: the C++ side of a frame (input,
// the game's step, drawing and the present), not the browser's compositing.
struct FrameCost {
    int count = 0;
    double totalMs = 0;
    double maxMs = 0;
};
FrameCost gFrameCost;

}  // namespace

// Writes {count, meanMs, maxMs} to Module.ahaFrameStats and, with `reset`, starts again.
extern "C" EMSCRIPTEN_KEEPALIVE void aha_web_frame_stats(int reset) {
    const FrameCost& c = gFrameCost;
    // (No commas inside the JavaScript: the macro would split its argument there.)
    EM_ASM(
        {
            var stats = {};
            stats.count = $0;
            stats.meanMs = $1;
            stats.maxMs = $2;
            Module.ahaFrameStats = stats;
        },
        c.count, c.count > 0 ? c.totalMs / c.count : 0.0, c.maxMs);
    if (reset != 0) {
        gFrameCost = FrameCost();
    }
}

namespace aha {

WebRunner::WebRunner() : SdlWindowDriver("the canvas is gone") {
    // The page sizes the canvas; the shape only matters if it does not.
    window_.setDefaultShape(eng::Size(eng::SdlWindow::kDesignWidth,
                                      eng::SdlWindow::kDesignHeight + hostscreen::kBannerHeight));
}

bool WebRunner::open(eng::Application& app) {
    // SDL would yield to the browser inside every present of an Asyncify build; the frames
    // already end there, and a yield in the middle of one would only split it.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    window_.setApplication(&app);
    startMs_ = emscripten_get_now();
    return window_.open();
}

void WebRunner::step() {
    if (window_.isOpen()) {
        const double start = emscripten_get_now();
        window_.runFrame();
        const double ms = emscripten_get_now() - start;
        ++gFrameCost.count;
        gFrameCost.totalMs += ms;
        gFrameCost.maxMs = ms > gFrameCost.maxMs ? ms : gFrameCost.maxMs;
        afterFrame();
    }
}

bool WebRunner::frame() {
    step();
    aha_wait_animation_frame();
    return window_.isOpen();
}

double WebRunner::elapsed() const {
    return (emscripten_get_now() - startMs_) / 1000.0;
}

void WebRunner::tick(void* self) {
    static_cast<WebRunner*>(self)->step();
}

void WebRunner::runForever() {
    // 0: the browser's own pace (requestAnimationFrame). No simulated infinite loop: main()
    // has already set everything up and may return.
    emscripten_set_main_loop_arg(&WebRunner::tick, this, 0, 0);
}

}  // namespace aha
