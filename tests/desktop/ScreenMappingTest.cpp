// Script points to window pixels and back, under the letterboxed and the stretched-height
// policies: what a tap command sends must be exactly what the director reads back.
#include <gtest/gtest.h>

#include "desktop/ScreenMapping.h"
#include "engine/scene/Director.h"
#include "support/EngineReset.h"

namespace aha {
namespace {

class ScreenMappingTest : public ::testing::Test {
protected:
    void SetUp() override { eng::test::resetEngine(); }
    void TearDown() override { eng::test::resetEngine(); }
};

TEST_F(ScreenMappingTest, PixelsComeBackThroughConvertToGL) {
    struct Case {
        const char* what;
        eng::Size frame;
        eng::ResolutionPolicy policy;
        eng::Vec2 script;
        eng::Vec2 pixel;  // top-left origin, y down
    };
    // ShowAll 768x1024: scale 1024/1136, a 95.55-pixel bar on each side.
    const float showAll = 1024.0f / 1136.0f;
    const float bar = (768.0f - 640.0f * showAll) / 2;
    const Case cases[] = {
        {"show all, bottom-left", {768, 1024}, eng::ResolutionPolicy::ShowAll, {0, 0}, {bar, 1024}},
        {"show all, top-right",
         {768, 1024},
         eng::ResolutionPolicy::ShowAll,
         {640, 1136},
         {768 - bar, 0}},
        {"show all, centre", {768, 1024}, eng::ResolutionPolicy::ShowAll, {320, 568}, {384, 512}},
        // FixedWidth 720x1280: scale 1.125, the design grows to 1138 units high.
        {"fixed width, bottom-left",
         {720, 1280},
         eng::ResolutionPolicy::FixedWidth,
         {0, 0},
         {0, 1280}},
        {"fixed width, a point",
         {720, 1280},
         eng::ResolutionPolicy::FixedWidth,
         {100, 200},
         {112.5f, 1280 - 225}},
    };
    for (const Case& c : cases) {
        eng::Director* director = eng::Director::getInstance();
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(640, 1136, c.policy);
        const eng::Vec2 pixel = ScreenMapping::scriptToPixel(c.script);
        EXPECT_NEAR(pixel.x, c.pixel.x, 0.01) << c.what;
        EXPECT_NEAR(pixel.y, c.pixel.y, 0.01) << c.what;
        const eng::Vec2 back = ScreenMapping::worldToScript(director->convertToGL(pixel));
        EXPECT_NEAR(back.x, c.script.x, 0.01) << c.what;
        EXPECT_NEAR(back.y, c.script.y, 0.01) << c.what;
    }
}

TEST_F(ScreenMappingTest, ScriptPointsStartAtTheVisibleOrigin) {
    // NoBorder on a wide frame crops the top and bottom: script y 0 is the lowest row seen.
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(1136, 1136));
    director->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::NoBorder);
    const eng::Vec2 origin = director->getVisibleOrigin();
    ASSERT_GT(origin.y, 0);
    EXPECT_EQ(ScreenMapping::scriptToWorld({10, 0}), eng::Vec2(10 + origin.x, origin.y));
    const eng::Vec2 bottomLeft = ScreenMapping::scriptToPixel({0, 0});
    EXPECT_NEAR(bottomLeft.x, 0, 0.01);
    EXPECT_NEAR(bottomLeft.y, 1136, 0.01);
}

}  // namespace
}  // namespace aha
