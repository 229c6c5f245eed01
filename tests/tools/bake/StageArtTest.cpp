// The stage pictures on small synthetic photos: flat colours with a distinct patch where the
// photo changed, so a pixel's colour tells where it came from (the photo, the patch, the print,
// the ring) without knowing the layout to the pixel.
#include "tools/bake/lib/StageArt.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using eng::bake::drawDetailPrint;
using eng::bake::drawSharePicture;
using eng::bake::Photo;
using eng::bake::PixelBox;

const char* kFont = "/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf";

struct Rgb {
    int r, g, b;
};

constexpr Rgb kSky{70, 110, 200};
constexpr Rgb kPatch{40, 200, 60};
constexpr Rgb kSand{210, 190, 90};

// 160 x 120, so the detail print scales it up (x 2) and the share picture nearly x 3.
constexpr int kPhotoW = 160, kPhotoH = 120;
constexpr PixelBox kChange{24, 24, 40, 40};  // near the top-left, far from the opposite corner

Photo flatPhoto(Rgb colour, const PixelBox& patch = {}, Rgb patchColour = kPatch) {
    Photo photo(kPhotoW, kPhotoH);
    for (int y = 0; y < kPhotoH; ++y) {
        for (int x = 0; x < kPhotoW; ++x) {
            const bool inPatch =
                x >= patch.left && x < patch.right && y >= patch.top && y < patch.bottom;
            const Rgb c = inPatch ? patchColour : colour;
            uint8_t* p = photo.at(x, y);
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
        }
    }
    return photo;
}

struct Pixel {
    int r, g, b, a;  // premultiplied, as cairo keeps them
};

bool near(const Pixel& p, Rgb c, int tolerance = 8) {
    return p.a == 255 && std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
           std::abs(p.b - c.b) <= tolerance;
}

bool isCoral(const Pixel& p) {
    return near(p, {232, 112, 84}, 20);
}

// An ARGB32 surface to draw on and read back.
class Canvas {
public:
    Canvas(int w, int h)
        : w_(w),
          h_(h),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          cr_(cairo_create(surface_)) {}
    ~Canvas() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() { return cr_; }
    int width() const { return w_; }
    int height() const { return h_; }

    Pixel at(int x, int y) {
        cairo_surface_flush(surface_);
        const unsigned char* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        uint32_t word;
        std::memcpy(&word, row + x * 4, 4);
        return {static_cast<int>(word >> 16 & 0xFF), static_cast<int>(word >> 8 & 0xFF),
                static_cast<int>(word & 0xFF), static_cast<int>(word >> 24)};
    }

    // Pixels for which `pick` holds, within [minDist, maxDist) of (cx, cy).
    template <class Pick>
    int count(Pick pick, double cx, double cy, double minDist, double maxDist) {
        int n = 0;
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                n += d >= minDist && d < maxDist && pick(at(x, y));
            }
        }
        return n;
    }

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The centre of the pixels showing the patch, found in the output rather than assumed.
bool patchCentre(Canvas& canvas, double& cx, double& cy) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (near(canvas.at(x, y), kPatch)) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    cx = n ? sx / n : 0;
    cy = n ? sy / n : 0;
    return n > 0;
}

// ---- the detail print ---------------------------------------------------------------------------

class StageArtDetail : public ::testing::Test {
protected:
    Canvas canvas_{360, 286};
    std::string error_;
};

TEST_F(StageArtDetail, IsAWhitePrintOfTheAfterPhotoOnTransparency) {
    ASSERT_TRUE(drawDetailPrint(canvas_.cr(), 360, 286, flatPhoto(kSky, kChange), kChange, error_))
        << error_;
    const int w = canvas_.width(), h = canvas_.height();
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        EXPECT_EQ(canvas_.at(x, y).a, 0) << x << ", " << y;
    }
    // Along the middle row from the left: transparency, then the white border, then the photo.
    const int mid = h / 2;
    int x = 0;
    while (x < w / 2 && canvas_.at(x, mid).a < 255) {
        ++x;
    }
    ASSERT_LT(x, w / 2) << "no opaque print on the middle row";
    EXPECT_GT(x, 0);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(near(canvas_.at(x + i, mid), {255, 255, 255}, 3)) << "border at " << x + i;
    }
    EXPECT_TRUE(near(canvas_.at(w / 2, mid), kSky));
}

TEST_F(StageArtDetail, RingsTheChangeAndNothingElse) {
    ASSERT_TRUE(drawDetailPrint(canvas_.cr(), 360, 286, flatPhoto(kSky, kChange), kChange, error_))
        << error_;
    double cx = 0, cy = 0;
    ASSERT_TRUE(patchCentre(canvas_, cx, cy)) << "the changed patch is not on the print";
    // The patch is 16 photo px, about 32 on the print: the ring lies just outside it.
    EXPECT_EQ(canvas_.count(isCoral, cx, cy, 0, 16), 0) << "the ring covers the change";
    EXPECT_GT(canvas_.count(isCoral, cx, cy, 16, 60), 100);
    EXPECT_EQ(canvas_.count(isCoral, cx, cy, 90, 1000), 0);
}

TEST_F(StageArtDetail, RingAtTheCornerStaysOnThePrint) {
    const PixelBox corner{0, 0, 6, 6};
    ASSERT_TRUE(drawDetailPrint(canvas_.cr(), 360, 286, flatPhoto(kSky, corner), corner, error_))
        << error_;
    EXPECT_EQ(canvas_.at(0, 0).a, 0);
    // Left of the print there is only shadow: black, never the ring's reddish coral.
    auto reddish = [](const Pixel& p) { return p.r > p.g + 40; };
    int outside = 0;
    for (int y = 0; y < canvas_.height(); ++y) {
        for (int x = 0; x < 5; ++x) {
            outside += reddish(canvas_.at(x, y));
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(canvas_.count(isCoral, 0, 0, 0, 80), 0) << "the ring is gone altogether";
}

TEST_F(StageArtDetail, BadInputIsNamed) {
    Photo shortPixels = flatPhoto(kSky);
    shortPixels.rgb.resize(100);
    const struct {
        const char* name;
        int width;
        Photo photo;
        PixelBox change;
        const char* expected;
    } cases[] = {
        {"no size", 0, flatPhoto(kSky), kChange, "size above 0"},
        {"empty photo", 360, Photo(), kChange, "after photo is empty"},
        {"short pixels", 360, shortPixels, kChange, "holds 100 bytes"},
        {"empty change", 360, flatPhoto(kSky), PixelBox{10, 10, 10, 20}, "is empty"},
        {"change outside", 360, flatPhoto(kSky), PixelBox{200, 10, 220, 30}, "lies outside"},
    };
    for (const auto& c : cases) {
        Canvas canvas(360, 286);
        std::string error;
        EXPECT_FALSE(drawDetailPrint(canvas.cr(), c.width, 286, c.photo, c.change, error))
            << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

// ---- the share picture --------------------------------------------------------------------------

TEST(StageArtShare, IsOpaqueAndShowsTheBeforePhotoUnringed) {
    Canvas canvas(1200, 630);
    std::string error;
    // The before photo with a patch of its own: it must show whole, with nothing drawn round it.
    ASSERT_TRUE(drawSharePicture(canvas.cr(), 1200, 630, flatPhoto(kSand, kChange), "Aha Photo",
                                 "Photo 7", "Can you spot what changes?", kFont, error))
        << error;
    int seeThrough = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            seeThrough += canvas.at(x, y).a != 255;
        }
    }
    EXPECT_EQ(seeThrough, 0);
    // One large print on the left half; the words and Mina on the right.
    EXPECT_TRUE(near(canvas.at(350, 330), kSand)) << "before print";
    EXPECT_FALSE(near(canvas.at(900, 330), kSand)) << "a second print";
    double cx = 0, cy = 0;
    ASSERT_TRUE(patchCentre(canvas, cx, cy));
    EXPECT_LT(cx, 600);
    EXPECT_LT(canvas.count(isCoral, cx, cy, 20, 90), 10) << "the change is ringed";
}

TEST(StageArtShare, FaultsAreNamed) {
    const struct {
        const char* name;
        const char* font;
        const char* tagline;
        Photo before;
        const char* expected;
    } cases[] = {
        {"missing font", "/nonexistent/fonts/Missing.ttf", "Spot it", flatPhoto(kSand),
         "/nonexistent/fonts/Missing.ttf"},
        {"en dash", kFont, "Spot it \u2013 now", flatPhoto(kSand), "U+2013"},
        {"empty photo", kFont, "Spot it", Photo(), "before photo is empty"},
    };
    for (const auto& c : cases) {
        Canvas canvas(1200, 630);
        std::string error;
        EXPECT_FALSE(drawSharePicture(canvas.cr(), 1200, 630, c.before, "Aha Photo", "Photo 7",
                                      c.tagline, c.font, error))
            << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
