// The desktop window's life: making it (or failing cleanly without a display), keeping the
// director's frame in step with the drawable, and the paced frame loop.
#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace eng {

SdlWindow::~SdlWindow() {
    close();
}

void SdlWindow::setTitle(const std::string& title) {
    title_ = title;
    if (window_ != nullptr) {
        SDL_SetWindowTitle(window_, title_.c_str());
        Director::getInstance()->setView(title_);
    }
}

void SdlWindow::setIconFile(const std::string& path) {
    iconFile_ = path;
    applyIcon();
}

void SdlWindow::applyIcon() {
    if (window_ == nullptr || iconFile_.empty()) {
        return;
    }
    Image image;
    std::string fault;
    if (!image.decodeFile(iconFile_, Image::Channels::Rgba, fault)) {
        log("SdlWindow: the icon does not load (%s); the window keeps its icon", fault.c_str());
        return;
    }
    // The pixels are R, G, B, A bytes in memory order whatever the machine's byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.rgba().data()), image.getWidth(), image.getHeight(), 32,
        image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        log("SdlWindow: cannot use the icon %s (%s)", iconFile_.c_str(), SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

bool SdlWindow::setFullscreen(bool fullscreen) {
    if (window_ == nullptr) {
        return false;
    }
    if (fullscreen == fullscreen_) {
        return true;
    }
    // The game keeps the frame it had in the window: the renderer scales that picture up to
    // the display, with black bars where the shapes differ, so no scene is laid out again
    // and a portrait game stays whole on a landscape screen.
    const Size frame = drawable_;
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("SdlWindow: cannot %s fullscreen (%s)", fullscreen ? "go" : "leave", SDL_GetError());
        return false;
    }
    fullscreen_ = fullscreen;
    SDL_Renderer* sdl = renderer_->getSdlRenderer();
    if (fullscreen) {
        SDL_RenderSetLogicalSize(sdl, static_cast<int>(frame.width),
                                 static_cast<int>(frame.height));
    } else {
        SDL_RenderSetLogicalSize(sdl, 0, 0);
    }
    refreshViewMetrics();
    return true;
}

void SdlWindow::setWindowSize(int widthPoints, int heightPoints) {
    if (widthPoints == 0 && heightPoints == 0) {
        requestedWidth_ = 0;
        requestedHeight_ = 0;
    } else {
        requestedWidth_ = std::clamp(widthPoints, kMinWidth, Image::kMaxSide);
        requestedHeight_ = std::clamp(heightPoints, kMinHeight, Image::kMaxSide);
        if (requestedWidth_ != widthPoints || requestedHeight_ != heightPoints) {
            log("SdlWindow: window size %dx%d out of range; using %dx%d", widthPoints, heightPoints,
                requestedWidth_, requestedHeight_);
        }
    }
    if (window_ != nullptr) {
        int w = requestedWidth_;
        int h = requestedHeight_;
        if (w == 0) {
            SDL_Rect usable{};
            SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable);
            const Size fit = fitToDisplay(
                Size(static_cast<float>(usable.w), static_cast<float>(usable.h)), defaultShape_);
            w = static_cast<int>(fit.width);
            h = static_cast<int>(fit.height);
        }
        SDL_SetWindowSize(window_, w, h);
        refreshViewMetrics();
    }
}

void SdlWindow::setDefaultShape(const Size& shape) {
    if (!(std::isfinite(shape.width) && std::isfinite(shape.height) && shape.width > 0 &&
          shape.height > 0)) {
        log("SdlWindow: %g x %g is not a window shape; keeping %g x %g", shape.width, shape.height,
            defaultShape_.width, defaultShape_.height);
        return;
    }
    defaultShape_ = shape;
}

Size SdlWindow::fitToDisplay(const Size& usablePoints, const Size& shape) {
    const float usableW = usablePoints.width;
    const float usableH = usablePoints.height;
    const float shapeW = shape.width;
    const float shapeH = shape.height;
    if (!(std::isfinite(usableW) && std::isfinite(usableH) && usableW > 0 && usableH > 0)) {
        // The display could not be measured; half the shape fits almost anything.
        return Size(std::max(std::floor(shapeW / 2), static_cast<float>(kMinWidth)),
                    std::max(std::floor(shapeH / 2), static_cast<float>(kMinHeight)));
    }
    const float scale =
        std::min(usableW * kDisplayShare / shapeW, usableH * kDisplayShare / shapeH);
    // The bound side comes out whole in exact arithmetic; the nudge keeps float noise
    // (971.9999) from costing it a point.
    const float w = std::max(std::floor(shapeW * scale + 1e-3f), static_cast<float>(kMinWidth));
    const float h = std::max(std::floor(shapeH * scale + 1e-3f), static_cast<float>(kMinHeight));
    return Size(w, h);
}

bool SdlWindow::parseWindowSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find_first_of("xX");
    int w = 0;
    int h = 0;
    bool ok = x != std::string::npos && x > 0 && x + 1 < text.size();
    if (ok) {
        const char* begin = text.data();
        const char* end = begin + text.size();
        // from_chars takes a leading minus; a size never has one.
        auto first = std::from_chars(begin, begin + x, w);
        auto second = std::from_chars(begin + x + 1, end, h);
        ok = text[0] != '-' && text[x + 1] != '-' && first.ec == std::errc() &&
             first.ptr == begin + x && second.ec == std::errc() && second.ptr == end;
    }
    if (!ok) {
        log("SdlWindow: window size '%s' is not WIDTHxHEIGHT (like 768x1024)", text.c_str());
        return false;
    }
    if (w < kMinWidth || h < kMinHeight || w > Image::kMaxSide || h > Image::kMaxSide) {
        log("SdlWindow: window size %dx%d out of range (%dx%d to %dx%d)", w, h, kMinWidth,
            kMinHeight, Image::kMaxSide, Image::kMaxSide);
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool SdlWindow::open() {
    if (window_ != nullptr) {
        return true;
    }
    // Without this Windows scales a "DPI unaware" window's bitmap and the game looks blurred.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // The click that brings the window back is also the player's first tap.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SdlWindow: no display (%s); run headless instead", SDL_GetError());
        return false;
    }
    videoStarted_ = true;

    int w = requestedWidth_;
    int h = requestedHeight_;
    if (w == 0) {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = SDL_Rect{};
        }
        const Size fit = fitToDisplay(
            Size(static_cast<float>(usable.w), static_cast<float>(usable.h)), defaultShape_);
        w = static_cast<int>(fit.width);
        h = static_cast<int>(fit.height);
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        log("SdlWindow: cannot open a %dx%d window (%s); run headless instead", w, h,
            SDL_GetError());
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    fullscreen_ = false;
    applyIcon();

    SDL_Renderer* sdl =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdl == nullptr) {
        // No GPU driver (a VM, a remote desktop): the software renderer is slow but correct.
        log("SdlWindow: no accelerated renderer (%s); drawing in software", SDL_GetError());
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (sdl == nullptr) {
        log("SdlWindow: cannot make a renderer (%s); run headless instead", SDL_GetError());
        close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    // The software renderer reports vsync it cannot wait for; pace it ourselves.
    vsync_ =
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    renderer_ = std::make_unique<SdlRenderer>(sdl);

    input_ = SdlInput();
    input_.setWindowId(SDL_GetWindowID(window_));
    quit_ = false;
    lastFrameCounter_ = 0;
    presentedFrames_ = renderer_->getFramesEnded();
    refreshViewMetrics();

    Director* director = Director::getInstance();
    director->setView(title_);
    director->setRenderer(renderer_.get());
    log("SdlWindow: %gx%g points, %gx%g pixels, renderer %s%s",
        static_cast<double>(windowPoints_.width), static_cast<double>(windowPoints_.height),
        static_cast<double>(drawable_.width), static_cast<double>(drawable_.height), info.name,
        vsync_ ? " with vsync" : "");
    return true;
}

void SdlWindow::close() {
    if (renderer_) {
        Director::getInstance()->setRenderer(nullptr);
        renderer_.reset();
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
    }
    windowPoints_ = Size();
    drawable_ = Size();
    vsync_ = false;
    fullscreen_ = false;
}

void SdlWindow::refreshViewMetrics() {
    if (window_ == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    windowPoints_ = Size(static_cast<float>(w), static_cast<float>(h));
    drawable_ = renderer_->getOutputSize();
    // Fullscreen keeps the window's frame as SDL's logical size: SDL scales the picture and
    // already hands the mouse over in those units.
    input_.setViewMetrics(fullscreen_ ? drawable_ : windowPoints_, drawable_);
    // A minimised window can measure 0 x 0; the director keeps its last frame then.
    Director* director = Director::getInstance();
    if (drawable_.width > 0 && drawable_.height > 0 && !(drawable_ == director->getFrameSize())) {
        director->setFrameSize(drawable_);
    }
}

Application* SdlWindow::application() const {
    return app_ != nullptr ? app_ : Application::getInstance();
}

void SdlWindow::handle(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::Quit:
            quit_ = true;
            return;
        case InputEvent::Type::Resized:
            refreshViewMetrics();
            return;
        case InputEvent::Type::RendererReset:
            if (renderer_) {
                renderer_->releaseAllTextures();
            }
            return;
        case InputEvent::Type::KeyPressed:
            if (keyListener_) {
                keyListener_(event.key);
            }
            return;
        default:
            SdlInput::deliver(event, *Director::getInstance(), application());
            return;
    }
}

void SdlWindow::pumpEvents() {
    if (!videoStarted_) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        pending_.clear();
        input_.translate(event, pending_);
        // In order, so a resize is measured before the clicks that follow it.
        for (const InputEvent& e : pending_) {
            handle(e);
        }
    }
}

void SdlWindow::runFrame() {
    const uint64_t start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    pumpEvents();
    if (quit_ || window_ == nullptr) {
        return;
    }
    // Some platforms resize the drawable before the event arrives; measuring every frame keeps
    // the picture and the touches in step either way.
    refreshViewMetrics();

    Director* director = Director::getInstance();
    const double dt =
        lastFrameCounter_ == 0 ? 0.0 : static_cast<double>(start - lastFrameCounter_) / frequency;
    lastFrameCounter_ = start;
    director->mainLoop(static_cast<float>(dt));

    // A stopped director draws nothing; presenting then would show an undefined back buffer.
    bool presented = false;
    if (renderer_->getFramesEnded() != presentedFrames_) {
        presentedFrames_ = renderer_->getFramesEnded();
        SDL_RenderPresent(renderer_->getSdlRenderer());
        presented = true;
    }
    showStats(presented, SDL_GetPerformanceCounter(), frequency);

#ifdef __EMSCRIPTEN__
    // The browser calls the frames at its display's pace; a sleep here would only lose one.
#else
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    const double remaining = director->getAnimationInterval() - elapsed;
    // A vsync'd present has waited for the display already; sleep only for an interval longer
    // than the refresh (a game asking for 30 fps on a 60 Hz screen), with a margin for jitter.
    const double threshold = presented && vsync_ ? 0.002 : 0.0;
    if (remaining > threshold) {
        SDL_Delay(static_cast<uint32_t>(remaining * 1000.0));
    }
#endif
}

void SdlWindow::showStats(bool presented, uint64_t now, double frequency) {
    if (!Director::getInstance()->isDisplayStats()) {
        if (statsShown_) {
            statsShown_ = false;
            SDL_SetWindowTitle(window_, title_.c_str());
        }
        statsSince_ = 0;
        return;
    }
    if (statsSince_ == 0) {
        statsSince_ = now;
        statsFrames_ = 0;
    }
    statsFrames_ += presented ? 1 : 0;
    if (static_cast<double>(now - statsSince_) >= frequency) {
        const std::string title = title_ + " - " + std::to_string(statsFrames_) + " fps";
        SDL_SetWindowTitle(window_, title.c_str());
        statsShown_ = true;
        statsSince_ = now;
        statsFrames_ = 0;
    }
}

int SdlWindow::runLoop(Application& app) {
    if (!open()) {
        return 1;
    }
    app_ = &app;
    // The window opens first so the game finds a view and a frame size when it starts.
    if (!app.isLaunched() && !app.launch()) {
        log("SdlWindow: the game did not start; closing");
        return 1;
    }
    lastFrameCounter_ = 0;
    while (!quit_ && isOpen()) {
        runFrame();
    }
    return 0;
}

}  // namespace eng
