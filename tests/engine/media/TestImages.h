// Test images written with libpng and libjpeg, so each case shows its exact bytes, and a
// scratch directory per test that the search paths point at.
#pragma once

#include "engine/base/FileUtils.h"
#include "engine/media/TextureCache.h"
#include "support/EngineReset.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace media_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// ---- writers for test images ----

struct PngSpec {
    int width, height, colorType, bitDepth;
    // Every row must take the same number of bytes, as encodePng divides the total by the height
    // to find where each begins.
    Bytes rows;  // packed rows exactly as they go into the file
    std::vector<png_color> palette;
    Bytes transparency;  // palette alphas; for an RGB file, the transparent colour (r, g, b)
};

// libpng calls this for each piece of output; the pointer given to png_set_write_fn comes back
// through png_get_io_ptr, so the pieces pile up in encodePng's vector in file order.
inline void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes encodePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error callbacks set, libpng reports an error by jumping back here, so this must come
    // before the calls that write. The test is marked failed but goes on with empty bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test image";
        return {};
    }
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    }
    // An RGB file has no palette for alphas to belong to, so its tRNS chunk names one colour that
    // counts as transparent.
    if (spec.colorType == PNG_COLOR_TYPE_RGB && spec.transparency.size() == 3) {
        png_color_16 colour{0, spec.transparency[0], spec.transparency[1], spec.transparency[2], 0};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    } else if (!spec.transparency.empty()) {
        png_set_tRNS(png, info, spec.transparency.data(),
                     static_cast<int>(spec.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    // Taken from the data rather than from width and depth, so packed rows work too: 8 bytes over
    // a height of 1 give a stride of 8.
    const size_t stride = spec.rows.size() / spec.height;
    for (int y = 0; y < spec.height; ++y) {
        png_write_row(png, spec.rows.data() + y * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A noisy RGBA picture: big enough that cutting the file in half lands inside the pixel data.
inline Bytes noisyPng(int side) {
    PngSpec spec{side, side, PNG_COLOR_TYPE_RGBA, 8, {}, {}, {}};
    // A fixed seed gives the same picture on every run.
    uint32_t seed = 12345;
    for (int i = 0; i < side * side * 4; ++i) {
        // Unsigned arithmetic wraps at 32 bits, and the top byte is used because the low bits of
        // such a generator repeat quickly. The first step gives 87628868, whose top byte is 5.
        seed = seed * 1664525u + 1013904223u;
        spec.rows.push_back(static_cast<uint8_t>(seed >> 24));
    }
    return encodePng(spec);
}

struct JpegErrorJump {
    // Must stay the first member: the error handler casts a pointer to it back to the whole
    // struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// A solid-colour JPEG. components: 1 grey, 3 RGB, 4 CMYK (stored the Adobe way, inverted).
inline Bytes encodeJpeg(int width, int height, int components, const Bytes& pixel) {
    jpeg_compress_struct cinfo;
    JpegErrorJump errors;
    cinfo.err = jpeg_std_error(&errors.base);
    // libjpeg's standard handler ends the process; this one jumps back into encodeJpeg, so only
    // the test fails.
    errors.base.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegErrorJump*>(c->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes row;
    // One row serves for the whole picture. The pixel needs one byte per component: width 8 in RGB
    // makes 24 bytes.
    for (int x = 0; x < width; ++x) {
        row.insert(row.end(), pixel.begin(), pixel.end());
    }
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        ADD_FAILURE() << "libjpeg could not write the test image";
        return {};
    }
    jpeg_create_compress(&cinfo);
    // Given a null buffer, libjpeg allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // Top quality keeps the decoded colour close to the one given, though not exact, so tests
    // compare with a tolerance.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Each write moves next_scanline on by one, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Flushes the remaining data and settles buffer and size, so the copy must come after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// ---- a scratch directory per test ----

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running in parallel out of each other's files.
        dir_ = fs::temp_directory_path() / ("aha-media-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
    }
    void TearDown() override {
        // The engine is reset while the directory it was pointed at still exists.
        eng::test::resetEngine();
        fs::remove_all(dir_);
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        std::string path = (dir_ / name).string();
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned. Writing to an existing name replaces its contents.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir_;
};

}  // namespace media_test
