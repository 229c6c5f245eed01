// Texture2D: pixels kept only while needed, decoded from the file again when asked, and the
// renderer's handle freed exactly once.
#include "engine/media/Texture2D.h"

#include "engine/base/Diagnostics.h"
#include "engine/media/TextureDecode.h"

#include <atomic>
#include <utility>

namespace eng {

namespace {
// Holds a picture's size, its pixels and the renderer's handle, each of which can come and go
// separately. A file texture starts with the size from the header; loadPixels or a finished
// preload then hands the decoded image to adopt, which stores it or marks the texture failed.
// Discarding and evicting work only for file-backed textures, since their pixels can be decoded
// again. The decode count is the one piece of state shared by all textures, and it is atomic
// because decodes may run on other threads.
std::atomic<size_t> gDecodes{0};
}

size_t Texture2D::getDecodesSoFar() {
    return gDecodes.load();
}

void Texture2D::countDecode() {
    ++gDecodes;
}

// The size stays 0 x 0, which is what makes isValid false.
Texture2DPtr Texture2D::createEmpty(const std::string& path) {
    auto texture = std::make_shared<Texture2D>();
    texture->path_ = path;
    return texture;
}

// fileBacked_ stays false here, so discardPixels and evict refuse to drop these pixels.
Texture2DPtr Texture2D::createWithImage(Image&& image, const std::string& path) {
    auto texture = createEmpty(path);
    if (!image.isEmpty()) {
        texture->width_ = image.getWidth();
        texture->height_ = image.getHeight();
        texture->format_ = image.getPixelFormat();
        texture->pixels_ = image.takeRgba();
    }
    return texture;
}

Texture2DPtr Texture2D::createWithFileImage(Image&& image, const std::string& fullPath) {
    auto texture = createWithImage(std::move(image), fullPath);
    texture->fileBacked_ = texture->isValid();
    return texture;
}

Texture2DPtr Texture2D::createFromFile(const std::string& fullPath) {
    auto texture = createEmpty(fullPath);
    Image::Info info;
    if (Image::readInfo(fullPath, info)) {
        texture->width_ = info.width;
        texture->height_ = info.height;
        // Has to agree with the channels asked for in loadPixels, because adopt refuses an image
        // whose format differs from the one noted here.
        texture->format_ = info.opaque ? PixelFormat::RGB888 : PixelFormat::RGBA8888;
        texture->fileBacked_ = true;
    }
    return texture;
}

bool Texture2D::attachFile(const std::string& fullPath) {
    Image::Info info;
    // The header is read last, only once the texture is known to be empty. A texture whose file
    // failed to decode is still file-backed and is refused too.
    if (isValid() || fileBacked_ || !pixels_.empty() || !Image::readInfo(fullPath, info)) {
        return false;
    }
    path_ = fullPath;
    width_ = info.width;
    height_ = info.height;
    format_ = info.opaque ? PixelFormat::RGB888 : PixelFormat::RGBA8888;
    fileBacked_ = true;
    failed_ = false;
    return true;
}

Texture2D::~Texture2D() {
    if (pendingDecode_) {
        pendingDecode_->cancel();
    }
    releaseBackend();
}

const uint8_t* Texture2D::loadPixels() {
    if (!pixels_.empty()) {
        return pixels_.data();
    }
    // A failed texture is no longer valid, so a broken file is not decoded again on every call.
    if (!isValid() || !fileBacked_) {
        return nullptr;
    }
    // A preload already set is taken over; without one, a new decode is made and its result taken
    // right away.
    std::shared_ptr<TextureDecode> decode = std::move(pendingDecode_);
    pendingDecode_.reset();
    if (!decode) {
        decode = std::make_shared<TextureDecode>(path_, Image::Channels::RgbWhenOpaque);
    }
    Image image;
    std::string fault;
    decode->take(image, fault);
    adopt(std::move(image), fault);
    return pixels_.empty() ? nullptr : pixels_.data();
}

void Texture2D::adopt(Image&& image, const std::string& fault) {
    if (!fault.empty()) {
        report({DiagnosticKind::BadImage, path_, fault});
    }
    // Marks the texture invalid for good; the size remains, so layouts built on it do not shift.
    if (image.isEmpty()) {
        failed_ = true;
        return;
    }
    // The file was measured when the texture was made; frames and sprites are laid out on
    // that size, so a file changed since then cannot be taken.
    if (image.getWidth() != width_ || image.getHeight() != height_ ||
        image.getPixelFormat() != format_) {
        diagnose(DiagnosticKind::BadTexture, path_,
                 "texture: %s: the file changed from %d x %d to %d x %d since it was measured",
                 path_.c_str(), width_, height_, image.getWidth(), image.getHeight());
        failed_ = true;
        return;
    }
    pixels_ = image.takeRgba();
}

void Texture2D::setPendingDecode(std::shared_ptr<TextureDecode> decode) {
    // A replaced decode is cancelled, since its result would no longer be collected. Passing null
    // just drops the current one.
    if (pendingDecode_) {
        pendingDecode_->cancel();
    }
    pendingDecode_ = std::move(decode);
}

void Texture2D::adoptPendingDecode() {
    // Returns without waiting when the decode is unfinished and leaves it pending for a later
    // call.
    if (!pendingDecode_ || !pendingDecode_->isSettled()) {
        return;
    }
    std::shared_ptr<TextureDecode> decode = std::move(pendingDecode_);
    pendingDecode_.reset();
    Image image;
    std::string fault;
    decode->take(image, fault);
    // A result with neither image nor fault is ignored, not treated as a failure, so loadPixels
    // can still decode the file.
    if (!image.isEmpty() || !fault.empty()) {
        adopt(std::move(image), fault);
    }
}

bool Texture2D::discardPixels() {
    if (!fileBacked_) {
        return false;
    }
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

bool Texture2D::evict() {
    if (!fileBacked_) {
        return false;
    }
    // Worked out first, because the three calls below clear what it looks at.
    const bool held = hasPixels() || pendingDecode_ != nullptr || backendHandle_ != nullptr;
    setPendingDecode(nullptr);
    releaseBackend();
    discardPixels();
    return held;
}

Color4B Texture2D::getPixel(int x, int y) {
    // Checked before loadPixels, so a point outside the picture does not cause a decode.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    const uint8_t* pixels = loadPixels();
    if (pixels == nullptr) {
        return {0, 0, 0, 0};
    }
    const int bpp = getBytesPerPixel();
    // In an RGB texture 100 wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 3 = 609. The cast
    // makes the product size_t, so large pictures do not overflow int.
    const uint8_t* p = pixels + (static_cast<size_t>(y) * width_ + x) * bpp;
    return {p[0], p[1], p[2], bpp == 4 ? p[3] : uint8_t{255}};
}

void Texture2D::setBackendHandle(void* handle, ReleaseHook release) {
    releaseBackend();
    backendHandle_ = handle;
    release_ = std::move(release);
}

void Texture2D::releaseBackend() {
    // Move the hook out first: a hook that touches the texture again must not run twice.
    ReleaseHook release = std::move(release_);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
    release_ = nullptr;
    if (release) {
        release(*this);
    }
    // Cleared after the hook, which may still need to read the handle it is to free.
    backendHandle_ = nullptr;
}

}  // namespace eng
