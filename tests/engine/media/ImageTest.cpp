// Image decoding (every PNG colour type, JPEG, broken and hostile files), textures and the texture
// cache. Test images are written here with libpng/libjpeg so each case shows its exact bytes; the
// hostile ones are fixtures, made by fixtures/hostile/make_hostile.py.
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;
using eng::Color4B;
using eng::Image;
using Bytes = std::vector<uint8_t>;

namespace {

// ---- writers for test images ----

struct PngSpec {
    int width, height, colorType, bitDepth;
    Bytes rows;  // packed rows exactly as they go into the file
    std::vector<png_color> palette;
    Bytes transparency;
};

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes encodePng(const PngSpec& spec) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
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
    if (!spec.transparency.empty()) {
        png_set_tRNS(png, info, spec.transparency.data(),
                     static_cast<int>(spec.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    const size_t stride = spec.rows.size() / spec.height;
    for (int y = 0; y < spec.height; ++y) {
        png_write_row(png, spec.rows.data() + y * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A noisy RGBA picture: big enough that cutting the file in half lands inside the pixel data.
Bytes noisyPng(int side) {
    PngSpec spec{side, side, PNG_COLOR_TYPE_RGBA, 8, {}, {}, {}};
    uint32_t seed = 12345;
    for (int i = 0; i < side * side * 4; ++i) {
        seed = seed * 1664525u + 1013904223u;
        spec.rows.push_back(static_cast<uint8_t>(seed >> 24));
    }
    return encodePng(spec);
}

struct JpegErrorJump {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// A solid-colour JPEG. components: 1 grey, 3 RGB, 4 CMYK (stored the Adobe way, inverted).
Bytes encodeJpeg(int width, int height, int components, const Bytes& pixel) {
    jpeg_compress_struct cinfo;
    JpegErrorJump errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegErrorJump*>(c->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Bytes row;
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
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

const fs::path kHostile = fs::path(__FILE__).parent_path() / "fixtures" / "hostile";

Bytes readFixture(const std::string& name) {
    std::ifstream in(kHostile / name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `body` in a forked child that may map only `headroom` bytes more than it has now, and
// returns its exit code; -1 when it died (an allocation beyond the headroom throws or aborts).
int runWithHeadroom(size_t headroom, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        const rlim_t wanted = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        if (limit.rlim_max == RLIM_INFINITY || wanted < limit.rlim_max) {
            limit.rlim_cur = wanted;
        }
        ::setrlimit(RLIMIT_AS, &limit);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// ---- a scratch directory per test ----

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("aha-media-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
    }
    void TearDown() override {
        eng::TextureCache::destroyInstance();
        eng::FileUtils::destroyInstance();
        fs::remove_all(dir_);
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir_;
};

std::vector<Color4B> pixelsOf(const Image& image) {
    std::vector<Color4B> out;
    const Bytes& p = image.rgba();
    for (size_t i = 0; i + 3 < p.size(); i += 4) {
        out.push_back({p[i], p[i + 1], p[i + 2], p[i + 3]});
    }
    return out;
}

std::string describe(const std::vector<Color4B>& pixels) {
    std::string s;
    for (const Color4B& c : pixels) {
        s += "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
             "," + std::to_string(c.a) + ")";
    }
    return s;
}

}  // namespace

// ---- decoding ----

TEST(ImageDecode, EveryPngColourTypeBecomesStraightRgba) {
    struct Case {
        const char* name;
        PngSpec spec;
        std::vector<Color4B> expected;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    const Case cases[] = {
        // Alpha stays straight: the colour of a half-transparent pixel is not darkened.
        {"rgba8",
         {2, 1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40, 200, 150, 100, 0}, {}, {}},
         {{10, 20, 30, 40}, {200, 150, 100, 0}}},
        {"rgb8",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {}},
         {{1, 2, 3, 255}, {4, 5, 6, 255}}},
        {"grey8",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 200}, {}, {}},
         {{0, 0, 0, 255}, {200, 200, 200, 255}}},
        {"grey1",
         {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}, {}, {}},
         {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"greyAlpha8",
         {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50}, {}, {}},
         {{100, 100, 100, 50}}},
        {"palette8+tRNS",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, palette, {128}},
         {{255, 0, 0, 128}, {0, 0, 255, 255}}},
        {"palette4",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, palette, {}},
         {{0, 0, 255, 255}, {255, 0, 0, 255}}},
        // 16-bit is taken as sRGB like the 8-bit files: 0x8080 must come out as 128, not
        // brightened by a linear-light conversion.
        {"rgba16",
         {1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}, {}, {}},
         {{128, 255, 0, 255}}},
        {"grey16", {1, 1, PNG_COLOR_TYPE_GRAY, 16, {0x40, 0x40}, {}, {}}, {{64, 64, 64, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = encodePng(c.spec);
        eng::LogCapture capture;
        Image image;
        ASSERT_TRUE(image.initWithData(file.data(), file.size(), c.name));
        EXPECT_EQ(image.getWidth(), c.spec.width);
        EXPECT_EQ(image.getHeight(), c.spec.height);
        EXPECT_FALSE(image.hasPremultipliedAlpha());
        EXPECT_EQ(describe(pixelsOf(image)), describe(c.expected));
        EXPECT_TRUE(capture.lines().empty());
    }
}

TEST(ImageDecode, JpegGreyRgbAndCmykBecomeOpaqueRgba) {
    struct Case {
        const char* name;
        int components;
        Bytes stored;
        Color4B expected;
    };
    const Case cases[] = {
        {"rgb", 3, {200, 100, 50}, {200, 100, 50, 255}},
        {"grey", 1, {77}, {77, 77, 77, 255}},
        // Inverted CMYK: full "light kept" in C, M, Y and K 128 gives mid grey.
        {"cmyk", 4, {255, 255, 255, 128}, {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = encodeJpeg(8, 4, c.components, c.stored);
        Image image;
        ASSERT_TRUE(image.initWithData(file.data(), file.size(), c.name));
        ASSERT_EQ(image.getWidth(), 8);
        ASSERT_EQ(image.getHeight(), 4);
        for (const Color4B& p : pixelsOf(image)) {
            // JPEG is lossy even at full quality; a few steps of error are expected.
            EXPECT_NEAR(p.r, c.expected.r, 3);
            EXPECT_NEAR(p.g, c.expected.g, 3);
            EXPECT_NEAR(p.b, c.expected.b, 3);
            EXPECT_EQ(p.a, 255);
        }
    }
}

TEST_F(ImageFiles, FormatComesFromTheBytesNotTheName) {
    Bytes png = encodePng({1, 1, PNG_COLOR_TYPE_RGB, 8, {9, 8, 7}, {}, {}});
    Bytes jpeg = encodeJpeg(2, 2, 3, {0, 255, 0});
    write("photo.jpg", png);
    write("icon.png", jpeg);
    Image a, b;
    ASSERT_TRUE(a.initWithFile("photo.jpg"));  // through the search path
    EXPECT_EQ(describe(pixelsOf(a)), describe({{9, 8, 7, 255}}));
    ASSERT_TRUE(b.initWithFile((dir_ / "icon.png").string()));
    EXPECT_EQ(b.getWidth(), 2);
}

TEST_F(ImageFiles, SavedPngReadsBackIdentically) {
    Bytes pixels = {255, 0,  0,  255, 0, 255, 0, 128, 0, 0, 255, 0,
                    10,  20, 30, 40,  1, 2,   3, 4,   5, 6, 7,   8};
    Image original;
    ASSERT_TRUE(original.initWithRgba(3, 2, pixels));
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(original.saveToPng(path));
    Image loaded;
    ASSERT_TRUE(loaded.initWithFile(path));
    EXPECT_EQ(loaded.getWidth(), 3);
    EXPECT_EQ(loaded.getHeight(), 2);
    EXPECT_EQ(loaded.rgba(), pixels);
}

TEST_F(ImageFiles, BrokenFilesFailWithOneLineNamingFileAndFault) {
    Bytes png = noisyPng(32);
    Bytes jpeg = encodeJpeg(64, 64, 3, {10, 200, 30});

    Bytes corruptPixels = png;  // damage inside IDAT: the chunk CRC no longer matches
    corruptPixels[corruptPixels.size() / 2] ^= 0xFF;

    // A header claiming 20000 pixels across, with a valid CRC so that only our limit stops it.
    Bytes hugePng = encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}, {}, {}});
    auto putBigEndian = [](Bytes& bytes, size_t at, uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
        }
    };
    putBigEndian(hugePng, 16, 20000, 4);                              // IHDR width
    putBigEndian(hugePng, 29, crc32(0, hugePng.data() + 12, 17), 4);  // IHDR CRC
    // Each side allowed, the two together not.
    Bytes widePng = hugePng;
    putBigEndian(widePng, 16, 8192, 4);
    putBigEndian(widePng, 20, 4096, 4);
    putBigEndian(widePng, 29, crc32(0, widePng.data() + 12, 17), 4);

    // Cut inside the compressed scan, after all the tables, so only the pixel data is short.
    size_t scanStart = 0;
    for (size_t i = 0; i + 1 < jpeg.size() && scanStart == 0; ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            scanStart = i;
        }
    }
    Bytes halfJpeg(jpeg.begin(), jpeg.begin() + (scanStart + jpeg.size()) / 2);

    // Cut the same way, but with the end marker right after the cut: libjpeg warns of a
    // marker in the data, and would pad the rest grey.
    Bytes cutJpeg = halfJpeg;
    cutJpeg.insert(cutJpeg.end(), {0xFF, 0xD9});
    // Whole, but with stray bytes before the end marker: warned about after the last row.
    Bytes strayJpeg = jpeg;
    strayJpeg.insert(strayJpeg.end() - 2, {0x12, 0x34, 0x56});

    Bytes hugeJpeg = jpeg;
    for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i) {
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {  // start of frame: height, width
            putBigEndian(hugeJpeg, i + 5, 20000, 2);
            putBigEndian(hugeJpeg, i + 7, 20000, 2);
            break;
        }
    }

    struct Case {
        const char* file;
        Bytes bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"empty.png", {}, "empty file"},
        {"gif.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "unknown format"},
        {"signature-only.png", Bytes(png.begin(), png.begin() + 8), "corrupt PNG"},
        {"half.png", Bytes(png.begin(), png.begin() + png.size() / 2), "corrupt PNG"},
        {"crc.png", corruptPixels, "corrupt PNG"},
        {"huge.png", hugePng, "PNG size 20000 x 1 is beyond the limit of 8192 per side"},
        {"wide.png", widePng, "PNG size 8192 x 4096 is beyond the limit of 16777216 pixels in all"},
        {"half.jpg", halfJpeg, "truncated JPEG"},
        {"cut.jpg", cutJpeg, "corrupt JPEG data: premature end of data segment"},
        {"cut-before-end-marker.jpg", readFixture("cut-before-end-marker.jpg"),
         "corrupt JPEG data: premature end of data segment"},
        {"stray.jpg", strayJpeg, "extraneous bytes before marker 0xd9"},
        {"header-only.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'}, "corrupt JPEG"},
        {"huge.jpg", hugeJpeg, "beyond the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = write(c.file, c.bytes);
        eng::LogCapture capture;
        Image image;
        EXPECT_FALSE(image.initWithFile(path));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_TRUE(image.rgba().empty());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.file)) << capture.lines()[0];
        EXPECT_TRUE(capture.contains(c.fault)) << capture.lines()[0];
    }
}

// A few bytes claiming a huge picture: refused from the header with one line naming the file
// and what it claims, before any of the memory it would take is asked for. Each decode first
// runs where only 128 MiB more may be mapped; any of these taken as claimed needs gigabytes
// (or, for the JPEG in 6 components, 192 MiB of libjpeg's own) and dies there.
TEST(ImageHostile, HugeClaimsAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char* file;
        const char* fault;
    };
    const Case cases[] = {
        {"progressive-16384.jpg", "JPEG size 16384 x 16384 is beyond the limit of 8192 per side"},
        {"header-16384.png", "PNG size 16384 x 16384 is beyond the limit of 8192 per side"},
        {"progressive-6-components.jpg",
         "JPEG of 4096 x 4096 in 6 components needs 192 MiB to decode, beyond the limit of 160 "
         "MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = readFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        auto decode = [&](eng::LogCapture& capture) {
            Image image;
            const bool loaded = image.initWithData(bytes.data(), bytes.size(), c.file);
            return !loaded && image.isEmpty() && capture.lines().size() == 1 &&
                   capture.contains(c.file) && capture.contains(c.fault);
        };
        ASSERT_EQ(runWithHeadroom(128u << 20,
                                  [&] {
                                      eng::LogCapture capture;
                                      return decode(capture) ? 0 : 1;
                                  }),
                  0)
            << "1: not refused with the expected line; -1: ran out of memory";
        eng::LogCapture capture;
        EXPECT_TRUE(decode(capture)) << (capture.lines().empty() ? "" : capture.lines()[0]);
    }
}

TEST_F(ImageFiles, MissingFileAndUnwritablePathEachLogOnce) {
    eng::LogCapture capture;
    Image image;
    EXPECT_FALSE(image.initWithFile("nowhere.png"));
    EXPECT_EQ(capture.count("nowhere.png"), 1u);

    EXPECT_FALSE(image.saveToPng((dir_ / "x.png").string()));  // still empty
    EXPECT_EQ(capture.count("nothing to save"), 1u);

    ASSERT_TRUE(image.initWithRgba(1, 1, {1, 2, 3, 4}));
    EXPECT_FALSE(image.saveToPng((dir_ / "no-such-dir" / "x.png").string()));
    EXPECT_EQ(capture.count("cannot write PNG"), 1u);
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST(ImageRaw, PixelCountMustMatchTheSize) {
    eng::LogCapture capture;
    Image image;
    EXPECT_FALSE(image.initWithRgba(2, 2, Bytes(15)));
    EXPECT_FALSE(image.initWithRgba(0, 4, {}));
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(image.isEmpty());
}

// ---- textures ----

TEST(Texture, EmptyTextureIsAUsableObject) {
    auto texture = eng::Texture2D::createEmpty("missing.png");
    EXPECT_FALSE(texture->isValid());
    EXPECT_EQ(texture->getContentSize(), eng::Size(0, 0));
    EXPECT_EQ(texture->getPath(), "missing.png");
    EXPECT_EQ(texture->getPixel(0, 0), Color4B({0, 0, 0, 0}));
}

TEST(Texture, TakesThePixelsOfItsImage) {
    Image image;
    ASSERT_TRUE(image.initWithRgba(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    auto texture = eng::Texture2D::createWithImage(std::move(image), "/a.png");
    EXPECT_TRUE(texture->isValid());
    EXPECT_EQ(texture->getContentSize(), eng::Size(2, 1));
    EXPECT_EQ(texture->getPixel(1, 0), Color4B({5, 6, 7, 8}));
    EXPECT_EQ(texture->getPixel(2, 0), Color4B({0, 0, 0, 0}));
    EXPECT_TRUE(image.isEmpty());
}

TEST(Texture, BackendReleaseRunsOnceWithTheHandle) {
    int released = 0;
    void* seen = nullptr;
    int slot = 0;
    auto hook = [&](eng::Texture2D& t) {
        ++released;
        seen = t.getBackendHandle();
    };
    {
        auto texture = eng::Texture2D::createEmpty("t");
        texture->setBackendHandle(&slot, hook);
        texture->releaseBackend();  // context lost: freed now...
        EXPECT_EQ(released, 1);
        EXPECT_EQ(seen, &slot);
        EXPECT_EQ(texture->getBackendHandle(), nullptr);
        texture->setBackendHandle(&released, hook);  // ...uploaded again
        texture->setBackendHandle(&slot, hook);      // replacing frees the previous one
        EXPECT_EQ(released, 2);
        EXPECT_EQ(seen, &released);
    }
    EXPECT_EQ(released, 3);  // and dying frees the last
    EXPECT_EQ(seen, &slot);
}

// ---- the texture cache ----

TEST_F(ImageFiles, CacheDecodesEachFileOnce) {
    write("a.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {7}, {}, {}}));
    auto* cache = eng::TextureCache::getInstance();
    auto first = cache->addImage("a.png");
    auto byFullPath = cache->addImage((dir_ / "a.png").string());
    auto again = cache->addImage("a.png");
    EXPECT_TRUE(first->isValid());
    EXPECT_EQ(first, byFullPath);
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache->getDecodeCount(), 1u);
    EXPECT_EQ(first->getPath(), (dir_ / "a.png").string());
    EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
}

TEST_F(ImageFiles, CacheRemembersFailuresSoTheyLogOnce) {
    write("broken.png", Bytes{0x89, 'P', 'N', 'G', 0});
    auto* cache = eng::TextureCache::getInstance();
    eng::LogCapture capture;
    for (int frame = 0; frame < 3; ++frame) {
        auto missing = cache->addImage("missing.png");
        auto broken = cache->addImage("broken.png");
        ASSERT_NE(missing, nullptr);
        ASSERT_NE(broken, nullptr);
        EXPECT_FALSE(missing->isValid());
        EXPECT_FALSE(broken->isValid());
    }
    EXPECT_EQ(capture.count("missing.png"), 1u);
    EXPECT_EQ(capture.count("broken.png"), 1u);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(cache->getDecodeCount(), 1u);  // a missing file is never decoded

    // Once the file is fixed and the failure forgotten, the next add loads it.
    write("missing.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {7}, {}, {}}));
    cache->removeTextureForKey("missing.png");
    EXPECT_TRUE(cache->addImage("missing.png")->isValid());
}

TEST_F(ImageFiles, CacheRemovalKeepsTexturesInUseAlive) {
    write("a.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {1}, {}, {}}));
    write("b.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {2}, {}, {}}));
    write("c.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {3}, {}, {}}));
    auto* cache = eng::TextureCache::getInstance();
    auto held = cache->addImage("a.png");
    cache->addImage("b.png");
    auto c = cache->addImage("c.png");
    ASSERT_EQ(cache->getTextureCount(), 3u);

    cache->removeUnusedTextures();  // only b has no user outside the cache
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);

    cache->removeTexture(c);
    EXPECT_EQ(cache->getTextureForKey("c.png"), nullptr);
    EXPECT_TRUE(c->isValid());  // the holder's copy is untouched

    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getPixel(0, 0), Color4B({1, 1, 1, 255}));
    EXPECT_NE(cache->addImage("a.png"), held);  // a fresh load after removal
    EXPECT_EQ(cache->getDecodeCount(), 4u);
}

TEST_F(ImageFiles, CacheTakesImagesMadeAtRunTime) {
    Image photo;
    ASSERT_TRUE(photo.initWithRgba(1, 1, {9, 9, 9, 255}));
    auto* cache = eng::TextureCache::getInstance();
    auto texture = cache->addImage(std::move(photo), "camera:last");
    EXPECT_EQ(cache->getTextureForKey("camera:last"), texture);
    EXPECT_EQ(texture->getContentSize(), eng::Size(1, 1));
    EXPECT_EQ(cache->getDecodeCount(), 0u);
}
