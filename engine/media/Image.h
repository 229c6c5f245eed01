// Decoded pixels of one PNG or JPEG file as 8-bit straight-alpha RGBA, plus writing PNGs for
// screenshots. The format is sniffed from the bytes, so a misnamed file still loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    enum class Format { Unknown, Png, Jpeg };

    // The most pixels an image may have, per side and in all, and so what a file may claim.
    // The pack's largest picture is 2048 x 2048; twice that each way leaves room, and a side may
    // reach 8192 for a tall strip (an author tool's sheet of every stage). A decoded image is
    // therefore at most 64 MiB. A larger header is refused before any memory is taken for it,
    // so a few bytes claiming a huge picture cannot make us allocate gigabytes.
    static constexpr int kMaxSide = 8192;
    static constexpr int kMaxPixels = 4096 * 4096;
    // The most libjpeg may take for itself while decoding one JPEG. A progressive file keeps
    // every coefficient of the whole picture, 2 bytes per pixel and component: 128 MiB for a
    // CMYK picture of kMaxPixels, the most a file we can show may need.
    static constexpr long kMaxJpegMemory = 160L * 1024 * 1024;

    // An author's source photograph, which only the baker reads: a camera's full frame.
    static constexpr long long kMaxSourcePixels = 8192LL * 4096;

    // Whether an image of width x height may exist: each side 1..kMaxSide, at most maxPixels.
    static constexpr bool sizeAllowed(long long width, long long height,
                                      long long maxPixels = kMaxPixels) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= maxPixels;
    }

    // Lets this image's next decodes take up to kMaxSourcePixels (the baker's photographs);
    // the game never calls it.
    void allowSourcePhotoSize() { maxPixels_ = kMaxSourcePixels; }

    // Reads and decodes a file. The name goes through FileUtils search paths first, so both
    // "ui/icon.png" and a full path work. On failure: false, one log line, and the image is
    // left empty (0x0).
    bool initWithFile(const std::string& path);
    // Decodes bytes already in memory; nameForLog only appears in the log line.
    bool initWithData(const uint8_t* data, size_t size, const std::string& nameForLog);
    // Takes ready pixels (width * height * 4 bytes, straight alpha), e.g. a rendered screenshot.
    bool initWithRgba(int width, int height, std::vector<uint8_t> rgba);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    // Rows top to bottom, 4 bytes per pixel (R, G, B, A), no padding.
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    // Hands the pixels over (a texture keeps them) and leaves this image empty.
    std::vector<uint8_t> takeRgba();
    // Always false: we keep straight alpha, exactly as stored in the file, so that pixel reads
    // (hit tests on photo pieces, colour picks) see the author's values. A renderer that wants
    // premultiplied data converts on upload.
    bool hasPremultipliedAlpha() const { return false; }

    // Writes the pixels as an 8-bit RGBA PNG. False with one log line on failure.
    bool saveToPng(const std::string& path) const;

    static Format detectFormat(const uint8_t* data, size_t size);

private:
    bool decodePng(const uint8_t* data, size_t size, const std::string& name);
    bool decodeJpeg(const uint8_t* data, size_t size, const std::string& name);
    void clear();

    long long maxPixels_ = kMaxPixels;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace eng
