// The contact sheet read back as the PNG it writes: its size for one stage and for all 25, and
// that each panel shows what it says (before, after, the amplified difference, the answer cells).
#include "engine/media/Image.h"
#include "tools/stage/FixturePack.h"
#include "tools/stage/lib/ContactSheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

using eng::Image;
using eng::stage::ContactSheet;
using eng::stage::SheetLayout;
using eng::stage::StagePack;
using eng::stage::StagePhotos;
using eng::stage::StageReport;
using stagetest::FixturePack;

namespace {

struct Rgb {
    int r, g, b;
};

Image decoded(const ContactSheet& sheet) {
    std::string png, error;
    EXPECT_TRUE(sheet.encode(png, error)) << error;
    Image image;
    EXPECT_TRUE(image.initWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size(),
                                   "contact sheet"));
    return image;
}

// The sheet's pixel at (x, y) of panel `column` of row 0, in the panel's own pixels.
Rgb panelPixel(const Image& image, const SheetLayout& layout, int column, int x, int y) {
    const int sx = layout.panelX(column) + x;
    const int sy = layout.panelY(0) + y;
    const uint8_t* px = &image.rgba()[(static_cast<size_t>(sy) * image.getWidth() + sx) * 4];
    return {px[0], px[1], px[2]};
}

Rgb photoPixel(const eng::bake::Photo& photo, int x, int y) {
    const uint8_t* px = photo.at(x, y);
    return {px[0], px[1], px[2]};
}

void expectNear(Rgb got, Rgb want, int tolerance) {
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << got.r << " vs " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << got.g << " vs " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << got.b << " vs " << want.b;
}

TEST(ContactSheet, OneStageHasFullSizePanelsShowingEachView) {
    FixturePack fixture;
    StagePack pack(fixture.dir());
    const StagePhotos photos = pack.photos(1);
    const StageReport report = eng::stage::checkStage(1, pack.settings(1), photos);
    ASSERT_TRUE(report.good()) << report.faults.front();

    const SheetLayout layout = SheetLayout::forStages(1);
    ContactSheet sheet(layout, 1);
    sheet.drawStage(0, report, photos);
    const Image image = decoded(sheet);
    EXPECT_EQ(layout.panelWidth, 640);
    EXPECT_EQ(layout.panelHeight, 480);
    ASSERT_EQ(image.getWidth(), layout.width());
    ASSERT_EQ(image.getHeight(), layout.height(1));
    EXPECT_GE(image.getWidth(), 4 * 640);

    // Before and after at 1:1, away from the labels.
    expectNear(panelPixel(image, layout, 0, 320, 240), photoPixel(photos.before, 320, 240), 1);
    expectNear(panelPixel(image, layout, 1, 180, 140), {255, 128, 0}, 2);
    expectNear(panelPixel(image, layout, 1, 500, 400), photoPixel(photos.after, 500, 400), 1);
    // The difference: plain dark grey where nothing changed, bright where it did.
    expectNear(panelPixel(image, layout, 2, 500, 400), {40, 40, 40}, 0);
    EXPECT_EQ(panelPixel(image, layout, 2, 180, 160).r, 255);
    // The answer: coral in answer cell 23 (off its number), dimmed outside the answer cells.
    const Rgb inCell = panelPixel(image, layout, 3, 134, 104);
    EXPECT_GT(inCell.r, 120);
    EXPECT_GT(inCell.r, inCell.g + 30);
    const Rgb outside = panelPixel(image, layout, 3, 500, 400);
    const Rgb bright = photoPixel(photos.after, 500, 400);
    EXPECT_LT(outside.r, bright.r * 0.6);
    EXPECT_LT(outside.g, bright.g * 0.6);
}

TEST(ContactSheet, AllStagesUseHalfSizePanelsAndDrawStagesWithoutPhotographs) {
    FixturePack fixture;
    StagePack pack(fixture.dir());
    const SheetLayout layout = SheetLayout::forStages(25);
    EXPECT_EQ(layout.panelWidth, 320);
    EXPECT_EQ(layout.panelHeight, 240);
    ContactSheet sheet(layout, 25);
    for (int row = 0; row < 25; ++row) {
        // Stage 1 has its photographs; the others have no frames and no settings.
        const StagePhotos photos = pack.photos(row + 1);
        sheet.drawStage(row, eng::stage::checkStage(row + 1, pack.settings(row + 1), photos),
                        photos);
    }
    const Image image = decoded(sheet);
    EXPECT_EQ(image.getWidth(), layout.width());
    EXPECT_EQ(image.getHeight(), layout.height(25));
    EXPECT_LT(layout.width(), 1400);
}

TEST(ContactSheet, MissingFontIsAnErrorNamingIt) {
    FixturePack fixture;
    StagePack pack(fixture.dir());
    const StagePhotos photos = pack.photos(1);
    ContactSheet sheet(SheetLayout::forStages(1), 1, fixture.dir() / "no-such-font.ttf");
    sheet.drawStage(0, eng::stage::checkStage(1, pack.settings(1), photos), photos);
    std::string png, error;
    EXPECT_FALSE(sheet.encode(png, error));
    EXPECT_NE(error.find("no-such-font.ttf"), std::string::npos) << error;
}

}  // namespace
