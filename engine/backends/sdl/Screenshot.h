// An offscreen frame: the SDL software renderer on a plain surface, so a scene can be drawn and
// saved as a PNG with no window and no display (the tests, and the desktop host's --out).
#pragma once

#include <SDL_surface.h>

#include <memory>
#include <string>

#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Geometry.h"

namespace eng {

class Screenshot {
public:
    // Null, with a log line, for a size no Image may have (Image::sizeAllowed: a picture that
    // big is a mistake, not a screenshot), or when SDL cannot make the surface.
    static std::unique_ptr<Screenshot> create(int widthPixels, int heightPixels);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    SdlRenderer& getRenderer() { return *renderer_; }

    // One director frame drawn here: the director gets this target's size as its frame (its
    // design resolution is re-applied), runs mainLoop(dt) into our renderer, and is handed back
    // the null renderer, so it never keeps a pointer into this object. False when nothing was
    // drawn (the director's animation is stopped).
    bool drawDirectorFrame(float dt = 0);
    // The target as it is now, as a PNG. False with one log line on failure.
    bool save(const std::string& pngPath) const { return renderer_->saveScreenshot(pngPath); }

private:
    Screenshot(SDL_Surface* surface, int width, int height);

    SDL_Surface* surface_;
    int width_;
    int height_;
    // Destroyed before the surface it draws into.
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace eng
