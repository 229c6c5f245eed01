// PNG through libpng's simplified API (it never longjmps into our frames) and JPEG through
// libjpeg with an error handler that longjmps back here instead of calling exit(). Both are
// measured from their headers before anything is allocated for the picture.
#include "engine/media/Image.h"

#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

#include <png.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// jpeglib.h expects FILE and size_t to be declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace eng {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Where this thread's fault line goes while a decode hands it back instead of logging it.
thread_local std::string* tFault = nullptr;

// The one line a failed read writes: to the log as a diagnostic, or to the caller of decodeFile.
__attribute__((format(printf, 3, 4))) void imageFault(DiagnosticKind kind, const std::string& name,
                                                      const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (tFault != nullptr) {
        *tFault = line;
    } else {
        report({kind, name, line});
    }
}

// The one line for bytes that are neither PNG nor JPEG, whether read from a file or handed in.
void reportUnknownFormat(const std::string& name, size_t size) {
    if (size == 0) {
        imageFault(DiagnosticKind::BadImage, name, "image: %s: empty file", name.c_str());
    } else {
        imageFault(DiagnosticKind::BadImage, name,
                   "image: %s: unknown format (neither PNG nor JPEG)", name.c_str());
    }
}

// Opens an image file for a decoder that reads as it goes, its format told by its first bytes.
// nullptr after the one line when it cannot be opened or is neither PNG nor JPEG.
std::FILE* openImageFile(const std::string& fullPath, Image::Format& format) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (file == nullptr) {
        imageFault(DiagnosticKind::UnreadableFile, fullPath, "image: %s: cannot open file",
                   fullPath.c_str());
        return nullptr;
    }
    uint8_t head[8] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    format = Image::detectFormat(head, got);
    if (format == Image::Format::Unknown) {
        reportUnknownFormat(fullPath, got);
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// One line for a header claiming more than an image may have (a zero side is the decoders'
// to refuse); false when the size is fine.
bool refusedSize(const std::string& name, const char* format, unsigned width, unsigned height,
                 long long maxPixels = Image::kMaxPixels) {
    if (width == 0 || height == 0 || Image::sizeAllowed(width, height, maxPixels)) {
        return false;
    }
    if (width > static_cast<unsigned>(Image::kMaxSide) ||
        height > static_cast<unsigned>(Image::kMaxSide)) {
        imageFault(DiagnosticKind::BadImage, name,
                   "image: %s: %s size %u x %u is beyond the limit of %d per side", name.c_str(),
                   format, width, height, Image::kMaxSide);
    } else {
        imageFault(DiagnosticKind::BadImage, name,
                   "image: %s: %s size %u x %u is beyond the limit of %lld pixels in all",
                   name.c_str(), format, width, height, maxPixels);
    }
    return true;
}

struct JpegErrors {
    jpeg_error_mgr base;  // first, so libjpeg's pointer can be cast back to us
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warning;    // the jump was ours, on a warning; libjpeg itself would have carried on
    bool truncated;  // the data ran out; libjpeg carries on with grey
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    cinfo->err->format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg only warns about data that is damaged or missing (a marker where pixels should be, a
// file cut short) and decodes on with grey in their place; a half-grey photo is worse than a
// clear failure. A damaged file ends the decode at its first warning. A short one is only
// noted: cut inside its header, libjpeg fails on its own with a better message, and after that
// the decode loop stops at the next row. Two warnings about metadata leave the pixels alone and
// are let through; trace messages (level 0 and up) are ignored.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    const int code = cinfo->err->msg_code;
    if (level >= 0 || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC) {
        return;
    }
    // Past the end libjpeg makes up an end marker, and then warns about finding it.
    if (code == JWRN_JPEG_EOF || errors->truncated) {
        errors->truncated = true;
        return;
    }
    errors->warning = true;
    jpegErrorExit(cinfo);
}

// Errors jump back to the caller's setjmp, damaged-data warnings end the decode (above).
void useJpegErrors(jpeg_decompress_struct& cinfo, JpegErrors& errors) {
    std::memset(&errors, 0, sizeof(errors));
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegEmitMessage;
}

void logJpegFailure(const std::string& name, const JpegErrors& errors) {
    if (errors.warning) {
        // Most of these already begin "Corrupt JPEG data: ".
        const char* detail = errors.message;
        const char prefix[] = "Corrupt JPEG data: ";
        if (std::strncmp(detail, prefix, sizeof(prefix) - 1) == 0) {
            detail += sizeof(prefix) - 1;
        }
        imageFault(DiagnosticKind::BadImage, name, "image: %s: corrupt JPEG data: %s", name.c_str(),
                   detail);
    } else if (errors.base.msg_code == JERR_NO_BACKING_STORE) {
        // libjpeg asks for a temporary file once it would pass max_memory_to_use.
        imageFault(DiagnosticKind::BadImage, name,
                   "image: %s: JPEG needs more than the limit of %ld MiB to decode", name.c_str(),
                   Image::kMaxJpegMemory >> 20);
    } else {
        imageFault(DiagnosticKind::BadImage, name, "image: %s: corrupt JPEG: %s", name.c_str(),
                   errors.message);
    }
}

// What libjpeg will hold for the whole picture's coefficients once decoding starts: nothing
// for a single-scan file, which it decodes a band at a time; every block of every component
// for a progressive (or other multi-scan) one, in whole MCUs.
size_t jpegCoefficientBytes(jpeg_decompress_struct& cinfo) {
    if (!jpeg_has_multiple_scans(&cinfo)) {
        return 0;
    }
    size_t bytes = 0;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& c = cinfo.comp_info[i];
        auto roundUp = [](size_t value, size_t step) { return (value + step - 1) / step * step; };
        bytes += roundUp(c.width_in_blocks, static_cast<size_t>(c.h_samp_factor)) *
                 roundUp(c.height_in_blocks, static_cast<size_t>(c.v_samp_factor)) * sizeof(JBLOCK);
    }
    return bytes;
}

}  // namespace

Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
    if (data == nullptr) {
        return Format::Unknown;
    }
    if (size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, 8) == 0) {
        return Format::Png;
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return Format::Jpeg;
    }
    return Format::Unknown;
}

bool Image::initWithFile(const std::string& path, Channels channels) {
    clear();
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) {
        imageFault(DiagnosticKind::MissingFile, path, "image: %s: file not found", path.c_str());
        return false;
    }
    return decodeOpenedFile(fullPath, channels);
}

bool Image::decodeFile(const std::string& fullPath, Channels channels, std::string& fault) {
    clear();
    fault.clear();
    std::string* outer = tFault;
    tFault = &fault;
    const bool ok = decodeOpenedFile(fullPath, channels);
    tFault = outer;
    return ok;
}

bool Image::decodeOpenedFile(const std::string& fullPath, Channels channels) {
    // Decoded straight from the file: no copy of its bytes in memory beside the pixels.
    Format format = Format::Unknown;
    std::FILE* file = openImageFile(fullPath, format);
    if (file == nullptr) {
        return false;
    }
    const Source source{nullptr, 0, file};
    const bool ok = format == Format::Png ? decodePng(source, fullPath, channels)
                                          : decodeJpeg(source, fullPath, channels);
    std::fclose(file);
    return ok;
}

bool Image::readInfo(const std::string& fullPath, Info& out) {
    out = Info();
    // Enough for a PNG's IHDR; a JPEG's size sits after its tables, read on below.
    Format format = Format::Unknown;
    std::FILE* file = openImageFile(fullPath, format);
    if (file == nullptr) {
        return false;
    }
    bool ok = false;
    switch (format) {
        case Format::Png: {
            png_image png;
            std::memset(&png, 0, sizeof(png));
            png.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_stdio(&png, file)) {
                imageFault(DiagnosticKind::BadImage, fullPath, "image: %s: corrupt PNG header: %s",
                           fullPath.c_str(), png.message);
            } else if (!refusedSize(fullPath, "PNG", png.width, png.height)) {
                out = Info{Format::Png, static_cast<int>(png.width), static_cast<int>(png.height),
                           (png.format & PNG_FORMAT_FLAG_ALPHA) == 0};
                ok = true;
            }
            png_image_free(&png);
            break;
        }
        case Format::Jpeg: {
            jpeg_decompress_struct cinfo;
            JpegErrors errors;
            useJpegErrors(cinfo, errors);
            if (setjmp(errors.jump) != 0) {
                logJpegFailure(fullPath, errors);
                jpeg_destroy_decompress(&cinfo);
                break;
            }
            jpeg_create_decompress(&cinfo);
            jpeg_stdio_src(&cinfo, file);
            jpeg_read_header(&cinfo, TRUE);
            if (errors.truncated) {
                imageFault(DiagnosticKind::BadImage, fullPath,
                           "image: %s: truncated JPEG (data ends early)", fullPath.c_str());
            } else if (!refusedSize(fullPath, "JPEG", cinfo.image_width, cinfo.image_height)) {
                out = Info{Format::Jpeg, static_cast<int>(cinfo.image_width),
                           static_cast<int>(cinfo.image_height), true};
                ok = true;
            }
            jpeg_destroy_decompress(&cinfo);
            break;
        }
        case Format::Unknown:
            break;  // never: openImageFile gives no file for it
    }
    std::fclose(file);
    return ok;
}

bool Image::initWithData(const uint8_t* data, size_t size, const std::string& nameForLog,
                         Channels channels) {
    clear();
    switch (detectFormat(data, size)) {
        case Format::Png:
            return decodePng(Source{data, size, nullptr}, nameForLog, channels);
        case Format::Jpeg:
            return decodeJpeg(Source{data, size, nullptr}, nameForLog, channels);
        case Format::Unknown:
            break;
    }
    reportUnknownFormat(nameForLog, data == nullptr ? 0 : size);
    return false;
}

bool Image::initWithRgba(int width, int height, std::vector<uint8_t> rgba) {
    clear();
    if (!sizeAllowed(width, height) ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("image: raw pixels: %d x %d does not match %zu bytes", width, height, rgba.size());
        return false;
    }
    width_ = width;
    height_ = height;
    format_ = PixelFormat::RGBA8888;
    rgba_ = std::move(rgba);
    return true;
}

std::vector<uint8_t> Image::takeRgba() {
    std::vector<uint8_t> out = std::move(rgba_);
    clear();
    return out;
}

void Image::clear() {
    width_ = 0;
    height_ = 0;
    format_ = PixelFormat::RGBA8888;
    rgba_.clear();
}

bool Image::decodePng(const Source& source, const std::string& name, Channels channels) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    const int begun = source.file != nullptr
                          ? png_image_begin_read_from_stdio(&png, source.file)
                          : png_image_begin_read_from_memory(&png, source.data, source.size);
    if (!begun) {
        imageFault(DiagnosticKind::BadImage, name, "image: %s: corrupt PNG header: %s",
                   name.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    if (refusedSize(name, "PNG", png.width, png.height, maxPixels_)) {
        png_image_free(&png);
        return false;
    }
    // Art tools write 16-bit files in sRGB without saying so; without this flag libpng would
    // take them as linear light and brighten every mid tone on the way down to 8 bits.
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // Before this, format tells what the file holds; an alpha flag also stands for tRNS.
    const bool rgb =
        channels == Channels::RgbWhenOpaque && (png.format & PNG_FORMAT_FLAG_ALPHA) == 0;
    png.format = rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        imageFault(DiagnosticKind::BadImage, name, "image: %s: corrupt PNG data: %s", name.c_str(),
                   png.message);
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    width_ = static_cast<int>(png.width);
    height_ = static_cast<int>(png.height);
    format_ = rgb ? PixelFormat::RGB888 : PixelFormat::RGBA8888;
    rgba_ = std::move(pixels);
    return true;
}

bool Image::decodeJpeg(const Source& source, const std::string& name, Channels channels) {
    // Only trivially destructible locals may be created between setjmp and a longjmp back to it;
    // the pixel buffers live in vectors declared before it.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> row;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    useJpegErrors(cinfo, errors);

    if (setjmp(errors.jump) != 0) {
        logJpegFailure(name, errors);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    if (source.file != nullptr) {
        jpeg_stdio_src(&cinfo, source.file);
    } else {
        jpeg_mem_src(&cinfo, source.data, static_cast<unsigned long>(source.size));
    }
    jpeg_read_header(&cinfo, TRUE);
    if (refusedSize(name, "JPEG", cinfo.image_width, cinfo.image_height, maxPixels_)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // A progressive file takes its coefficient memory in jpeg_start_decompress, before a single
    // byte of its data is read, so the limit is checked here; libjpeg's own max_memory_to_use
    // stays behind it for anything this estimate misses.
    const size_t coefficientBytes = jpegCoefficientBytes(cinfo);
    if (coefficientBytes > static_cast<size_t>(kMaxJpegMemory)) {
        imageFault(
            DiagnosticKind::BadImage, name,
            "image: %s: JPEG of %u x %u in %d components needs %zu MiB to decode, beyond the "
            "limit of %ld MiB",
            name.c_str(), cinfo.image_width, cinfo.image_height, cinfo.num_components,
            coefficientBytes >> 20, kMaxJpegMemory >> 20);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // CMYK cannot be converted by the library; we take it raw and fold K in below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);  // reads every scan of a progressive file
    auto refuseTruncated = [&] {
        imageFault(DiagnosticKind::BadImage, name, "image: %s: truncated JPEG (data ends early)",
                   name.c_str());
        jpeg_destroy_decompress(&cinfo);
        return false;
    };
    if (errors.truncated) {
        return refuseTruncated();
    }

    const size_t width = cinfo.output_width;
    const size_t height = cinfo.output_height;
    const size_t components = static_cast<size_t>(cinfo.output_components);
    const bool rgb = channels == Channels::RgbWhenOpaque;  // a JPEG is always opaque
    const size_t outBytes = rgb ? 3 : 4;
    pixels.resize(width * height * outBytes);
    row.resize(width * components);
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* out =
            pixels.data() + static_cast<size_t>(cinfo.output_scanline) * width * outBytes;
        JSAMPROW rows[1] = {row.data()};
        if (!errors.truncated && jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            errors.truncated = true;  // a source that suspends; ours never does
        }
        if (errors.truncated) {
            break;
        }
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* in = row.data() + x * components;
            if (cmyk) {
                // Adobe writes CMYK inverted, so each channel is already "how much light stays".
                out[0] = static_cast<uint8_t>(in[0] * in[3] / 255);
                out[1] = static_cast<uint8_t>(in[1] * in[3] / 255);
                out[2] = static_cast<uint8_t>(in[2] * in[3] / 255);
            } else {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
            if (!rgb) {
                out[3] = 255;
            }
            out += outBytes;
        }
    }
    // Reading on to the end marker can still find stray bytes or the file cut short.
    if (!errors.truncated) {
        jpeg_finish_decompress(&cinfo);
    }
    if (errors.truncated) {
        return refuseTruncated();
    }
    jpeg_destroy_decompress(&cinfo);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    format_ = rgb ? PixelFormat::RGB888 : PixelFormat::RGBA8888;
    rgba_ = std::move(pixels);
    return true;
}

bool Image::saveToPng(const std::string& path) const {
    if (isEmpty()) {
        log("image: %s: nothing to save, the image is empty", path.c_str());
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    png.format = format_ == PixelFormat::RGB888 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgba_.data(), 0, nullptr)) {
        log("image: %s: cannot write PNG: %s", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    return true;
}

}  // namespace eng
