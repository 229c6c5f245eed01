// A texture as the game sees it: a picture's size and pixels, plus a slot where a GPU renderer
// keeps its own handle. Always shared through std::shared_ptr. Main thread only.
//
// One copy of the pixels: a texture of a file keeps them only while something needs them. It
// knows its size from the file's header, decodes when the pixels are first asked for (or ahead
// of time, by the TextureCache's preloader), and lets them go once a renderer holds its own
// copy. Asked again (a lost graphics context, a pixel read), it decodes the file again. Pixels
// made in memory cannot be made again and are kept for the texture's life.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/media/Image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture2D;
class TextureDecode;
using Texture2DPtr = std::shared_ptr<Texture2D>;

class Texture2D {
public:
    // Called once with the texture still intact, when the texture dies or releaseBackend() runs.
    using ReleaseHook = std::function<void(Texture2D&)>;
    using PixelFormat = Image::PixelFormat;

    // An empty texture (0x0, not valid) stands in for a failed load, so callers never hold null.
    static Texture2DPtr createEmpty(const std::string& path);
    // Takes the image's pixels, which stay for the texture's life; an empty image gives an
    // empty texture.
    static Texture2DPtr createWithImage(Image&& image, const std::string& path);
    // A picture file (a full path) with the pixels already decoded from it; they may be let go
    // and decoded again. An empty image gives an empty texture.
    static Texture2DPtr createWithFileImage(Image&& image, const std::string& fullPath);
    // A picture file whose pixels are decoded when first needed: only its header is read now,
    // for the size. A missing or broken header gives an empty texture and one log line.
    static Texture2DPtr createFromFile(const std::string& fullPath);
    // An empty texture (its file was missing) takes the file that has arrived since: its
    // header is read now, its pixels when first drawn, as createFromFile's. False, changing
    // nothing, when the texture is not empty or the file has no readable header.
    bool attachFile(const std::string& fullPath);

    Texture2D() = default;
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // False for an empty texture, and once its file failed to decode.
    bool isValid() const { return width_ > 0 && height_ > 0 && !failed_; }
    // In pixels; the content scale is the sprite's business, not the texture's. Known without
    // decoding.
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // The resolved path it was loaded from (the cache key), or the name given for a failed load.
    const std::string& getPath() const { return path_; }
    // RGB888 for an opaque picture file (every JPEG), RGBA8888 otherwise. Straight alpha.
    PixelFormat getPixelFormat() const { return format_; }
    int getBytesPerPixel() const { return format_ == PixelFormat::RGB888 ? 3 : 4; }
    bool hasPremultipliedAlpha() const { return false; }

    // Whether the pixels are in memory now.
    bool hasPixels() const { return !pixels_.empty(); }
    // Whether the pixels can be made again from a file, so they may be let go.
    bool isFileBacked() const { return fileBacked_; }
    // The pixels, rows top to bottom, getBytesPerPixel() each, no padding; decoded now, on this
    // thread, when they are not in memory (a preload under way is waited for, never repeated).
    // Null for an empty texture, or when the file no longer decodes: then one log line, and the
    // texture is invalid from here on.
    const uint8_t* loadPixels();
    // Lets the pixels go when the file can give them again (a renderer calls it once it holds
    // its own copy). False, and nothing freed, for pixels made in memory.
    bool discardPixels();
    // Lets everything the picture costs go while no screen needs it: the pixels, the renderer's
    // copy and a preload not begun, when the file can give them again. The size stays, and the
    // next draw decodes and uploads again. True when something was let go.
    bool evict();
    // The pixel at (x, y) from the top-left; transparent black outside the texture. Decodes
    // the file when the pixels are not in memory (and keeps them).
    Color4B getPixel(int x, int y);

    // The renderer uploads once, stores its handle here and says how to free it. Setting a
    // new handle releases the old one first.
    void setBackendHandle(void* handle, ReleaseHook release);
    void* getBackendHandle() const { return backendHandle_; }
    // Frees the GPU side now (e.g. the graphics context was lost). The renderer uploads again
    // from loadPixels(), which decodes the file again if its pixels were let go.
    void releaseBackend();

    // For the TextureCache's preloader: the decode this texture's pixels will come from.
    void setPendingDecode(std::shared_ptr<TextureDecode> decode);
    bool hasPendingDecode() const { return pendingDecode_ != nullptr; }
    // Takes the pending decode's result if it is ready; the preloader's main-thread task.
    void adoptPendingDecode();

    // Picture files decoded in this process so far, on any thread (the TextureCache's count).
    static size_t getDecodesSoFar();
    static void countDecode();

private:
    void adopt(Image&& image, const std::string& fault);

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool fileBacked_ = false;
    bool failed_ = false;
    std::vector<uint8_t> pixels_;
    std::shared_ptr<TextureDecode> pendingDecode_;
    void* backendHandle_ = nullptr;
    ReleaseHook release_;
};

}  // namespace eng
