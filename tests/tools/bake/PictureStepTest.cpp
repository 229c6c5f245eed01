// The picture step on small manifests: what eng::Image reads back (PNG and JPEG, the white
// pixel exactly), determinism, and that a bad manifest is named and costs only itself.
#include "engine/base/Log.h"
#include "engine/media/Image.h"
#include "tests/tools/bake/BakeTestFiles.h"
#include "tools/bake/lib/Baker.h"
#include "tools/bake/lib/PictureStep.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using eng::Image;
using eng::bake::Baker;
using eng::bake::BakeReport;
using eng::bake::PictureStep;

namespace {

using eng::bake::testing::readFile;
using eng::bake::testing::writeFile;

struct Rgba {
    // Held as int rather than bytes, so differences can go negative in EXPECT_NEAR and a failed
    // check prints numbers.
    int r, g, b, a;
};

// Four bytes per pixel, rows one after another: (20, 15) in a picture 40 wide starts at byte (15 *
// 40 + 20) * 4 = 2480. There is no bounds check here, so callers assert the width and height
// first.
Rgba pixelAt(const Image& image, int x, int y) {
    const uint8_t* px = &image.rgba()[(static_cast<size_t>(y) * image.getWidth() + x) * 4];
    return {px[0], px[1], px[2], px[3]};
}

// Gives each test its own temporary directory, with the sources in src and each bake's output in a
// sibling of it.
class PictureStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests running at the same time out of each other's
        // files. A parameterised test's name contains a slash, so its root lies one directory
        // deeper.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("aha-picture-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears anything an earlier run left under the same name; a missing directory is no
        // error.
        fs::remove_all(root_);
        src_ = root_ / "src";
        fs::create_directories(src_ / "pictures");
    }
    // Runs even when an ASSERT ends the test body early.
    void TearDown() override { fs::remove_all(root_); }

    void manifest(const std::string& name, const std::string& json) {
        writeFile(src_ / "pictures" / name, json);
    }

    // Makes one step for each manifest on disk at the time of the call, so manifests must be
    // written first. A different outName bakes the same sources into a separate directory.
    BakeReport bake(const std::string& outName = "out") {
        Baker baker({src_, root_ / outName, true});
        for (const auto& m : eng::bake::globSources(src_, "pictures/*.json")) {
            baker.addStep(std::make_unique<PictureStep>(m));
        }
        return baker.run();
    }

    // ASSERT cannot be used in a function that returns a value, so a failed load is recorded and
    // the test goes on; the size asserts in the callers then stop it before any pixel is read.
    Image load(const std::string& relative, const std::string& outName = "out") {
        Image image;
        EXPECT_TRUE(image.initWithFile((root_ / outName / relative).string())) << relative;
        return image;
    }

    fs::path root_, src_;
};

const char* const kWhitePixel =
    R"({"out": "other_image/white.jpg", "draw": "fill", "size": [1, 1],
        "params": {"color": [255, 255, 255]}})";
const char* const kPanelPng =
    R"({"out": "art/card.png", "draw": "panel", "size": [40, 30],
        "params": {"color": [232, 112, 84], "radius": 10}})";
// Differs from kPanelPng only in the output path, so the ending alone selects the format.
const char* const kPanelJpeg =
    R"({"out": "share/card.jpeg", "draw": "panel", "size": [40, 30],
        "params": {"color": [232, 112, 84], "radius": 10}})";

}  // namespace

TEST_F(PictureStepTest, WhitePixelJpegIsExactlyOneWhitePixel) {
    manifest("white.json", kWhitePixel);
    ASSERT_TRUE(bake().ok());

    const std::string bytes = readFile(root_ / "out/other_image/white.jpg");
    ASSERT_GE(bytes.size(), 2u);
    // Looks at the bytes themselves, so a PNG written under a .jpg name would fail here.
    EXPECT_EQ(Image::detectFormat(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
              Image::Format::Jpeg);
    Image image = load("other_image/white.jpg");
    ASSERT_EQ(image.getWidth(), 1);
    ASSERT_EQ(image.getHeight(), 1);
    const Rgba px = pixelAt(image, 0, 0);
    // Exact even though JPEG is lossy, unlike the panel below, which is allowed a few levels of
    // error.
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.g, 255);
    EXPECT_EQ(px.b, 255);
    EXPECT_EQ(px.a, 255);
}

TEST_F(PictureStepTest, PngKeepsTransparencyAndJpegIsDrawnOverWhite) {
    manifest("card_png.json", kPanelPng);
    manifest("card_jpeg.json", kPanelJpeg);
    ASSERT_TRUE(bake().ok());

    Image png = load("art/card.png");
    ASSERT_EQ(png.getWidth(), 40);
    ASSERT_EQ(png.getHeight(), 30);
    const Rgba centre = pixelAt(png, 20, 15);
    EXPECT_EQ(centre.r, 232);
    EXPECT_EQ(centre.g, 112);
    EXPECT_EQ(centre.b, 84);
    EXPECT_EQ(centre.a, 255);
    // The corner arc is centred at (10, 10) with radius 10, and (0, 0) is about 14 away from that,
    // well outside the shape.
    EXPECT_EQ(pixelAt(png, 0, 0).a, 0) << "the rounded corner stays clear";

    // Without the white underlay the clear corner would come out black.
    Image jpeg = load("share/card.jpeg");
    ASSERT_EQ(jpeg.getWidth(), 40);
    ASSERT_EQ(jpeg.getHeight(), 30);
    const Rgba corner = pixelAt(jpeg, 0, 0);
    // The tolerance leaves room for JPEG error spreading from the coloured panel into the white
    // corner.
    EXPECT_GE(corner.r, 245);
    EXPECT_GE(corner.g, 245);
    EXPECT_GE(corner.b, 245);
    const Rgba middle = pixelAt(jpeg, 20, 15);
    EXPECT_NEAR(middle.r, 232, 6);
    EXPECT_NEAR(middle.g, 112, 6);
    EXPECT_NEAR(middle.b, 84, 6);
}

TEST_F(PictureStepTest, SameSourcesGiveTheSameBytes) {
    manifest("white.json", kWhitePixel);
    manifest("card_png.json", kPanelPng);
    manifest("card_jpeg.json", kPanelJpeg);
    ASSERT_TRUE(bake("first").ok());
    // A fresh directory makes the second bake write its own files, with nothing from the first to
    // reuse.
    ASSERT_TRUE(bake("second").ok());
    for (const char* file : {"other_image/white.jpg", "art/card.png", "share/card.jpeg"}) {
        EXPECT_EQ(readFile(root_ / "first" / file), readFile(root_ / "second" / file)) << file;
    }
}

TEST_F(PictureStepTest, StepIsNamedAfterItsManifestAndListsItsFont) {
    manifest("splash.json", R"({"out": "s.png", "draw": "button", "size": [8, 8],
                                "params": {"text": "A", "font": "fonts/round.ttf"}})");
    // The step is only asked about itself and never run, so the font need not exist; the manifest
    // must, since the font's path is found inside it.
    PictureStep step("pictures/splash.json");
    EXPECT_EQ(step.name(), "picture:splash");
    EXPECT_EQ(step.inputs(src_),
              (std::vector<std::string>{"pictures/splash.json", "fonts/round.ttf"}));
}

struct BadManifest {
    // Also becomes the test's name suffix, so it must be unique and hold only letters and digits.
    const char* what;
    const char* json;
    const char* fault;  // part of the line that must name the problem
};

class PictureStepBadManifest : public PictureStepTest,
                               public ::testing::WithParamInterface<BadManifest> {};

TEST_P(PictureStepBadManifest, FailsNamingTheFaultAndLosesNothingElse) {
    manifest("good.json", kPanelPng);
    manifest("bad.json", GetParam().json);
    // Must exist before the bake starts, or the lines that name the fault would not be captured.
    eng::LogCapture log;
    BakeReport report = bake();

    // Whole lists are compared, so an extra failure or a good picture missing from the report
    // fails too.
    EXPECT_EQ(report.failed, std::vector<std::string>{"picture:bad"});
    EXPECT_EQ(report.baked, std::vector<std::string>{"picture:good"});
    EXPECT_TRUE(log.contains("pictures/bad.json")) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains(GetParam().fault)) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(fs::exists(root_ / "out/art/card.png"));
    // Only the good picture was written.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "out")) {
        // Adds 1 for each regular file except the baker's own stamp, which is not a picture;
        // directories add 0.
        files += e.is_regular_file() && e.path().filename() != Baker::kStampFile;
    }
    EXPECT_EQ(files, 1);
}

// Each case breaks one rule and pairs it with text from its message. The size faults expect
// "[0,4]" where the manifest has "[0, 4]", because the message prints the parsed value without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Manifests, PictureStepBadManifest,
    ::testing::Values(
        BadManifest{"NotJson", "{\"out\": ", "malformed JSON"},
        BadManifest{"NotAnObject", "[1, 2]", "top level must be an object"},
        BadManifest{"NoOut", R"({"draw": "fill", "size": [2, 2]})", "\"out\""},
        BadManifest{"UnknownFormat", R"({"out": "a.gif", "draw": "fill", "size": [2, 2]})",
                    "must end in .png, .jpg or .jpeg"},
        BadManifest{"EscapesThePack", R"({"out": "../a.png", "draw": "fill", "size": [2, 2]})",
                    "inside the pack"},
        BadManifest{"UnknownRoutine", R"({"out": "a.png", "draw": "sketch", "size": [2, 2]})",
                    "unknown art routine \"sketch\""},
        BadManifest{"NoSize", R"({"out": "a.png", "draw": "fill"})", "\"size\""},
        BadManifest{"ZeroSize", R"({"out": "a.png", "draw": "fill", "size": [0, 4]})", "got [0,4]"},
        BadManifest{"HugeSize", R"({"out": "a.png", "draw": "fill", "size": [5000, 4]})",
                    "got [5000,4]"},
        BadManifest{"FractionalSize", R"({"out": "a.png", "draw": "fill", "size": [2.5, 4]})",
                    "whole pixels"},
        BadManifest{"ParamsNotObject",
                    R"({"out": "a.png", "draw": "fill", "size": [2, 2], "params": 3})",
                    "\"params\" must be an object"},
        BadManifest{"BadColour",
                    R"({"out": "a.jpg", "draw": "fill", "size": [2, 2],
                        "params": {"color": "red"}})",
                    "params \"color\": expected a colour"}),
    [](const auto& info) { return std::string(info.param.what); });
