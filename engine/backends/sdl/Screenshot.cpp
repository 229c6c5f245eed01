// The offscreen target: a surface, a software renderer on it, and one director frame at a time.
#include "engine/backends/sdl/Screenshot.h"

#include <SDL_render.h>

#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/scene/Director.h"

namespace eng {

std::unique_ptr<Screenshot> Screenshot::create(int widthPixels, int heightPixels) {
    if (!Image::sizeAllowed(widthPixels, heightPixels)) {
        log("Screenshot: size %dx%d refused; each side must be 1..%d pixels, %d in all at most",
            widthPixels, heightPixels, Image::kMaxSide, Image::kMaxPixels);
        return nullptr;
    }
    // Neither the surface nor the software renderer needs SDL's video subsystem, which is why
    // this works on a machine with no display at all.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        log("Screenshot: cannot make a %dx%d surface: %s", widthPixels, heightPixels,
            SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        log("Screenshot: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<Screenshot> shot(new Screenshot(surface, widthPixels, heightPixels));
    shot->renderer_ = std::make_unique<SdlRenderer>(renderer);
    return shot;
}

Screenshot::Screenshot(SDL_Surface* surface, int width, int height)
    : surface_(surface), width_(width), height_(height) {}

Screenshot::~Screenshot() {
    renderer_.reset();
    SDL_FreeSurface(surface_);
}

bool Screenshot::drawDirectorFrame(float dt) {
    Director* director = Director::getInstance();
    director->setFrameSize(getSize());
    const uint64_t before = renderer_->getFramesEnded();
    director->setRenderer(renderer_.get());
    director->mainLoop(dt);
    director->setRenderer(nullptr);
    return renderer_->getFramesEnded() != before;
}

}  // namespace eng
