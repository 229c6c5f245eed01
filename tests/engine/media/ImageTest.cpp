// Image decoding (every PNG colour type, JPEG, broken and hostile files), opaque pictures kept
// as RGB, and what a header alone tells. Test images are written with libpng/libjpeg
// (TestImages.h) so each case shows its exact bytes; the hostile ones are fixtures, made by
// fixtures/hostile/make_hostile.py.
#include "TestImages.h"
#include "engine/base/Log.h"
#include "engine/media/Image.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <functional>
#include <iterator>

using eng::Color4B;
using eng::Image;
using namespace media_test;

namespace {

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

// Each pixel as RGBA, whichever layout the image has.
std::vector<Color4B> pixelsOf(const Image& image) {
    std::vector<Color4B> out;
    const Bytes& p = image.rgba();
    const size_t bpp = static_cast<size_t>(image.getBytesPerPixel());
    for (size_t i = 0; i + bpp <= p.size(); i += bpp) {
        out.push_back({p[i], p[i + 1], p[i + 2], bpp == 4 ? p[i + 3] : uint8_t{255}});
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

// Each kind decodes to straight RGBA; asked for RGB when opaque, the files without alpha and
// without a transparent colour come as RGB with the same colours, and the header alone says so.
TEST_F(ImageFiles, EveryPngColourTypeBecomesStraightRgbaOrRgbWhenOpaque) {
    struct Case {
        const char* name;
        PngSpec spec;
        std::vector<Color4B> expected;
        bool opaque;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    const Case cases[] = {
        // Alpha stays straight: the colour of a half-transparent pixel is not darkened.
        {"rgba8",
         {2, 1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40, 200, 150, 100, 0}, {}, {}},
         {{10, 20, 30, 40}, {200, 150, 100, 0}},
         false},
        {"rgb8",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {}},
         {{1, 2, 3, 255}, {4, 5, 6, 255}},
         true},
        {"grey8",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 200}, {}, {}},
         {{0, 0, 0, 255}, {200, 200, 200, 255}},
         true},
        {"grey1",
         {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}, {}, {}},
         {{255, 255, 255, 255}, {0, 0, 0, 255}},
         true},
        {"greyAlpha8",
         {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50}, {}, {}},
         {{100, 100, 100, 50}},
         false},
        {"palette8+tRNS",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, palette, {128}},
         {{255, 0, 0, 128}, {0, 0, 255, 255}},
         false},
        {"palette4",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, palette, {}},
         {{0, 0, 255, 255}, {255, 0, 0, 255}},
         true},
        // A transparent colour makes an RGB file need its alpha after all.
        {"rgb8+tRNS",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3}},
         {{1, 2, 3, 0}, {4, 5, 6, 255}},
         false},
        // 16-bit is taken as sRGB like the 8-bit files: 0x8080 must come out as 128, not
        // brightened by a linear-light conversion.
        {"rgba16",
         {1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x80, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}, {}, {}},
         {{128, 255, 0, 255}},
         false},
        {"grey16",
         {1, 1, PNG_COLOR_TYPE_GRAY, 16, {0x40, 0x40}, {}, {}},
         {{64, 64, 64, 255}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = encodePng(c.spec);
        const std::string path = write(std::string(c.name) + ".png", file);
        eng::LogCapture capture;
        Image image;
        ASSERT_TRUE(image.initWithData(file.data(), file.size(), c.name));
        EXPECT_EQ(image.getWidth(), c.spec.width);
        EXPECT_EQ(image.getHeight(), c.spec.height);
        EXPECT_EQ(image.getPixelFormat(), Image::PixelFormat::RGBA8888);
        EXPECT_FALSE(image.hasPremultipliedAlpha());
        EXPECT_EQ(describe(pixelsOf(image)), describe(c.expected));

        Image kept;
        ASSERT_TRUE(kept.initWithFile(path, Image::Channels::RgbWhenOpaque));
        EXPECT_EQ(kept.getPixelFormat(),
                  c.opaque ? Image::PixelFormat::RGB888 : Image::PixelFormat::RGBA8888);
        EXPECT_EQ(kept.rgba().size(),
                  static_cast<size_t>(c.spec.width * c.spec.height * kept.getBytesPerPixel()));
        EXPECT_EQ(describe(pixelsOf(kept)), describe(c.expected));

        Image::Info info;
        ASSERT_TRUE(Image::readInfo(path, info));
        EXPECT_EQ(info.format, Image::Format::Png);
        EXPECT_EQ(info.width, c.spec.width);
        EXPECT_EQ(info.height, c.spec.height);
        EXPECT_EQ(info.opaque, c.opaque);
        EXPECT_TRUE(capture.lines().empty());
    }
}

// Opaque RGBA, or RGB when asked: a JPEG never has transparency.
TEST_F(ImageFiles, JpegGreyRgbAndCmykBecomeOpaqueRgbaOrRgb) {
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
        const std::string path =
            write(std::string(c.name) + ".jpg", encodeJpeg(8, 4, c.components, c.stored));
        for (Image::Channels channels : {Image::Channels::Rgba, Image::Channels::RgbWhenOpaque}) {
            Image image;
            ASSERT_TRUE(image.initWithFile(path, channels));
            ASSERT_EQ(image.getWidth(), 8);
            ASSERT_EQ(image.getHeight(), 4);
            EXPECT_EQ(image.getBytesPerPixel(), channels == Image::Channels::Rgba ? 4 : 3);
            ASSERT_EQ(image.rgba().size(), 32u * image.getBytesPerPixel());
            for (const Color4B& p : pixelsOf(image)) {
                // JPEG is lossy even at full quality; a few steps of error are expected.
                EXPECT_NEAR(p.r, c.expected.r, 3);
                EXPECT_NEAR(p.g, c.expected.g, 3);
                EXPECT_NEAR(p.b, c.expected.b, 3);
                EXPECT_EQ(p.a, 255);
            }
        }
        Image::Info info;
        ASSERT_TRUE(Image::readInfo(path, info));
        EXPECT_EQ(info.format, Image::Format::Jpeg);
        EXPECT_EQ(info.width, 8);
        EXPECT_EQ(info.height, 4);
        EXPECT_TRUE(info.opaque);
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

    // inHeader: the header alone shows the fault (readInfo refuses the file with the same line);
    // otherwise the header reads fine and only the decode finds it.
    struct Case {
        const char* file;
        Bytes bytes;
        const char* fault;
        bool inHeader = true;
    };
    const Case cases[] = {
        {"empty.png", {}, "empty file"},
        {"gif.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "unknown format"},
        {"signature-only.png", Bytes(png.begin(), png.begin() + 8), "corrupt PNG"},
        {"half.png", Bytes(png.begin(), png.begin() + png.size() / 2), "corrupt PNG", false},
        {"crc.png", corruptPixels, "corrupt PNG", false},
        {"huge.png", hugePng, "PNG size 20000 x 1 is beyond the limit of 8192 per side"},
        {"wide.png", widePng, "PNG size 8192 x 4096 is beyond the limit of 16777216 pixels in all"},
        {"half.jpg", halfJpeg, "truncated JPEG", false},
        {"cut.jpg", cutJpeg, "corrupt JPEG data: premature end of data segment", false},
        {"cut-before-end-marker.jpg", readFixture("cut-before-end-marker.jpg"),
         "corrupt JPEG data: premature end of data segment", false},
        {"stray.jpg", strayJpeg, "extraneous bytes before marker 0xd9", false},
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
        const std::string line = capture.lines()[0];
        capture.clear();

        // A worker's decode hands the same line back and logs nothing.
        std::string fault;
        EXPECT_FALSE(image.decodeFile(path, Image::Channels::RgbWhenOpaque, fault));
        EXPECT_TRUE(image.isEmpty());
        EXPECT_EQ(fault, line);

        Image::Info info;
        EXPECT_EQ(Image::readInfo(path, info), !c.inHeader);
        if (c.inHeader) {
            ASSERT_EQ(capture.lines().size(), 1u);
            EXPECT_TRUE(capture.contains(c.file)) << capture.lines()[0];
            EXPECT_TRUE(capture.contains(c.fault)) << capture.lines()[0];
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }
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

// The baker reads photographs larger than any picture of the game; only it lifts the limit of
// pixels in all, and never the one per side.
TEST_F(ImageFiles, OnlyTheBakersSourcePhotographsMayHaveMorePixels) {
    auto claiming = [this](const char* name, uint32_t width, uint32_t height) {
        Bytes png = encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}, {}, {}});
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
        const uint32_t crc = crc32(0, png.data() + 12, 17);
        for (int i = 0; i < 4; ++i) {
            png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
        return write(name, png);
    };
    const std::string camera = claiming("camera.png", 6028, 3391);
    const std::string tall = claiming("tall.png", 100, 8193);
    eng::LogCapture capture;
    Image game;
    EXPECT_FALSE(game.initWithFile(camera));
    EXPECT_TRUE(capture.contains("6028 x 3391 is beyond the limit of 16777216 pixels in all"));
    Image photo;
    photo.allowSourcePhotoSize();
    EXPECT_FALSE(photo.initWithFile(camera));  // past the size; the one row of data is short
    EXPECT_TRUE(capture.contains("camera.png: corrupt PNG data"));
    EXPECT_FALSE(photo.initWithFile(tall));
    EXPECT_TRUE(capture.contains("100 x 8193 is beyond the limit of 8192 per side"));
    EXPECT_EQ(capture.lines().size(), 3u);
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
