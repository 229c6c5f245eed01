// A texture as the game sees it: RGBA pixels in memory with their size, plus a slot where a GPU
// renderer keeps its own handle. Always shared through std::shared_ptr.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/media/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture2D;
using Texture2DPtr = std::shared_ptr<Texture2D>;

class Texture2D {
public:
    // Called once with the texture still intact, when the texture dies or releaseBackend() runs.
    using ReleaseHook = std::function<void(Texture2D&)>;

    // An empty texture (0x0, not valid) stands in for a failed load, so callers never hold null.
    static Texture2DPtr createEmpty(const std::string& path);
    // Takes the image's pixels; an empty image gives an empty texture.
    static Texture2DPtr createWithImage(Image&& image, const std::string& path);

    Texture2D() = default;
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    bool isValid() const { return width_ > 0 && height_ > 0; }
    // In pixels; the content scale is the sprite's business, not the texture's.
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The resolved path it was loaded from (the cache key), or the name given for a failed load.
    const std::string& getPath() const { return path_; }
    // Straight alpha, rows top to bottom; see Image.
    const std::vector<uint8_t>& getRgba() const { return rgba_; }
    bool hasPremultipliedAlpha() const { return false; }
    // The pixel at (x, y) from the top-left; transparent black outside the texture.
    Color4B getPixel(int x, int y) const;

    // The renderer uploads once, stores its handle here and says how to free it. Setting a
    // new handle releases the old one first.
    void setBackendHandle(void* handle, ReleaseHook release);
    void* getBackendHandle() const { return backendHandle_; }
    // Frees the GPU side now (e.g. the graphics context was lost); the pixels stay, so the
    // renderer can upload again.
    void releaseBackend();

private:
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
    void* backendHandle_ = nullptr;
    ReleaseHook release_;
};

}  // namespace eng
