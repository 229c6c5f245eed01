// Texture2D: owns its pixels and makes sure the renderer's handle is freed exactly once.
#include "engine/media/Texture2D.h"

#include <utility>

namespace eng {

Texture2DPtr Texture2D::createEmpty(const std::string& path) {
    auto texture = std::make_shared<Texture2D>();
    texture->path_ = path;
    return texture;
}

Texture2DPtr Texture2D::createWithImage(Image&& image, const std::string& path) {
    auto texture = createEmpty(path);
    if (!image.isEmpty()) {
        texture->width_ = image.getWidth();
        texture->height_ = image.getHeight();
        texture->rgba_ = image.takeRgba();
    }
    return texture;
}

Texture2D::~Texture2D() {
    releaseBackend();
}

Color4B Texture2D::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    const uint8_t* p = rgba_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Texture2D::setBackendHandle(void* handle, ReleaseHook release) {
    releaseBackend();
    backendHandle_ = handle;
    release_ = std::move(release);
}

void Texture2D::releaseBackend() {
    // Move the hook out first: a hook that touches the texture again must not run twice.
    ReleaseHook release = std::move(release_);
    release_ = nullptr;
    if (release) {
        release(*this);
    }
    backendHandle_ = nullptr;
}

}  // namespace eng
