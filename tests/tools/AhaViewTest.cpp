// aha-view end to end: the real binary renders a small layout headless and the PNG shows the
// screen as designed, panel, images and text where the layout puts them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/media/Image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

struct Rgb {
    int r, g, b;
};

class AhaViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/aha-view-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::copy(kFixtures / "view", dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const std::string& args) {
        std::string cmd = std::string(AHA_VIEW_BINARY) + " --assets " + dir_.string() + " " + args +
                          " > " + (dir_ / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    }

    static Rgb at(const eng::Image& image, int x, int y) {
        const uint8_t* p = &image.rgba()[(static_cast<size_t>(y) * image.getWidth() + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static void expectNear(Rgb got, Rgb want, const char* what) {
        EXPECT_NEAR(got.r, want.r, 4) << what;
        EXPECT_NEAR(got.g, want.g, 4) << what;
        EXPECT_NEAR(got.b, want.b, 4) << what;
    }

    fs::path dir_;
};

TEST_F(AhaViewTest, RendersTheLayoutAsDesigned) {
    const std::string png = (dir_ / "board-shot.png").string();
    ASSERT_EQ(run("--layout Board.json --sheet board.plist --out " + png), 0);
    eng::Image shot;
    ASSERT_TRUE(shot.initWithFile(png));
    ASSERT_EQ(shot.getWidth(), 640);
    ASSERT_EQ(shot.getHeight(), 1136);

    // Window pixels run top-down; design y runs bottom-up: pixel y = 1136 - design y.
    expectNear(at(shot, 5, 5), {250, 240, 225}, "page background");
    expectNear(at(shot, 60, 1136 - 620), {40, 90, 160}, "panel, near its corner");
    // The red tile: 8 x 8 at scale 10, centred at panel (100, 150) = design (140, 750).
    expectNear(at(shot, 140, 1136 - 750), {220, 20, 20}, "red tile centre");
    expectNear(at(shot, 140 + 36, 1136 - 750), {220, 20, 20}, "red tile, inside its edge");
    expectNear(at(shot, 140 + 44, 1136 - 750), {40, 90, 160}, "panel, beside the tile");
    // The blue button: 8 x 8 at scale 12 centred at design (440, 750).
    expectNear(at(shot, 440 + 45, 1136 - 750), {20, 20, 220}, "blue button, inside");
    expectNear(at(shot, 440 + 50, 1136 - 750), {40, 90, 160}, "panel, beside the button");

    // The title "abc" at scale 4 around design (320, 1000): some pixels there are dark text.
    int dark = 0;
    for (int y = 1136 - 1040; y < 1136 - 960; ++y) {
        for (int x = 240; x < 400; ++x) {
            Rgb c = at(shot, x, y);
            dark += c.r < 120 && c.g < 120 && c.b < 120;
        }
    }
    EXPECT_GT(dark, 100) << "the title's glyphs";
}

TEST_F(AhaViewTest, PrintsWhatItCouldNotFind) {
    const std::string png = (dir_ / "no-sheet.png").string();
    // Without the sheet the tile frames are missing: still a PNG, and the pieces are named.
    ASSERT_EQ(run("--layout Board.json --sheet missing.plist --out " + png), 0);
    EXPECT_TRUE(fs::exists(png));
    std::ifstream in(dir_ / "out.txt");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("sheet not found: missing.plist"), std::string::npos) << text;
    EXPECT_NE(text.find("tile_red.png"), std::string::npos) << text;
    EXPECT_NE(text.find("imgTile"), std::string::npos) << text;
}

TEST_F(AhaViewTest, BadArgumentsExplainThemselves) {
    EXPECT_NE(run("--layout"), 0);
    EXPECT_NE(run("--layout Nowhere.json --out " + (dir_ / "x.png").string()), 0);
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
