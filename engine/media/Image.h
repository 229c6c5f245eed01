// Decoded pixels of one PNG or JPEG file as 8-bit straight-alpha RGBA (or RGB for an opaque
// picture, when asked), plus writing PNGs for screenshots. The format is sniffed from the
// bytes, so a misnamed file still loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class Image {
public:
    enum class Format { Unknown, Png, Jpeg };
    // How the pixels are laid out: 4 bytes (R, G, B, A) or, for a picture without any
    // transparency, 3 (R, G, B), a quarter less memory for a photograph.
    enum class PixelFormat { RGBA8888, RGB888 };
    // What a decode gives: always RGBA, or RGB when the file has no alpha channel and no
    // transparent colour (every JPEG, a PNG of colour type 0 or 2 without tRNS).
    enum class Channels { Rgba, RgbWhenOpaque };

    // What a file's header says, read without decoding the picture.
    struct Info {
        Format format = Format::Unknown;
        int width = 0;
        int height = 0;
        bool opaque = false;  // no alpha channel and no transparent colour
    };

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
    bool initWithFile(const std::string& path, Channels channels = Channels::Rgba);
    // initWithFile for a worker thread: the one line saying what went wrong is handed back in
    // `fault` instead of being logged, so the thread that takes the result logs it, and the log
    // reads the same however the threads ran. `fullPath` is used as it is (no search paths).
    bool decodeFile(const std::string& fullPath, Channels channels, std::string& fault);
    // The size and kind of a picture from its header alone (a few hundred bytes read). False
    // with one log line for a missing, unknown, broken or oversized file, like initWithFile.
    static bool readInfo(const std::string& fullPath, Info& out);
    // Decodes bytes already in memory; nameForLog only appears in the log line.
    bool initWithData(const uint8_t* data, size_t size, const std::string& nameForLog,
                      Channels channels = Channels::Rgba);
    // Takes ready pixels (width * height * 4 bytes, straight alpha), e.g. a rendered screenshot.
    bool initWithRgba(int width, int height, std::vector<uint8_t> rgba);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    PixelFormat getPixelFormat() const { return format_; }
    int getBytesPerPixel() const { return format_ == PixelFormat::RGB888 ? 3 : 4; }
    // Rows top to bottom, 4 bytes per pixel (R, G, B, A), no padding; 3 (R, G, B) when the
    // image was decoded with Channels::RgbWhenOpaque and is RGB888.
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
    // Bytes in memory, or an open file read as the decoder goes.
    struct Source {
        const uint8_t* data;
        size_t size;
        std::FILE* file;
    };
    bool decodeOpenedFile(const std::string& fullPath, Channels channels);
    bool decodePng(const Source& source, const std::string& name, Channels channels);
    bool decodeJpeg(const Source& source, const std::string& name, Channels channels);
    void clear();

    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    long long maxPixels_ = kMaxPixels;
    std::vector<uint8_t> rgba_;
};

}  // namespace eng
