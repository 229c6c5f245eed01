// Fitting the 640x1136 design area onto real screens, and window pixels back to design units.
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

// Gives the one shared Director a window size and a design size, then checks the scale, visible
// area and viewport it derives, and the mapping between window pixels and design units. Most tests
// call setFrameSize and setDesignResolutionSize and read the getters back; the two setters work in
// either order. Because the Director is a singleton, its sizes would carry over into the next
// test, so the engine is reset both before and after each one. The last tests cover refused values
// and the small content scale and view settings.
class ResolutionTest : public ::testing::Test {
protected:
    void SetUp() override { eng::test::resetEngine(); }
    void TearDown() override { eng::test::resetEngine(); }
    Director& director() { return *Director::getInstance(); }
};

// Wide enough for the two decimals written in the tables: 640 * 1024 / 1136 is 576.9014, listed as
// 576.90.
constexpr float kTol = 0.01f;

// The do/while (0) makes both checks one statement, so the macro also works under an if without
// braces. `actual` is evaluated twice, so pass an expression without side effects.
#define EXPECT_SIZE_NEAR(actual, w, h)           \
    do {                                         \
        EXPECT_NEAR((actual).width, (w), kTol);  \
        EXPECT_NEAR((actual).height, (h), kTol); \
    } while (0)

// The two ratios are frame width / 640 and frame height / 1136. ShowAll takes the smaller for both
// axes, NoBorder the larger, ExactFit keeps one per axis, FixedWidth uses the width ratio and
// FixedHeight the height ratio. For 768x1024 they are 1.2 and 0.90141, which is why that frame
// appears under four policies.
TEST_F(ResolutionTest, PoliciesFitTheDesignOntoTheFrame) {
    // Units are mixed here: frame and viewport are in window pixels, win, visible and
    // visibleOrigin in design units.
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        float scaleX, scaleY;
        Size win;
        Size visible;
        Vec2 visibleOrigin;
        Rect viewport;
    };
    using P = ResolutionPolicy;
    // Bars and overhang are split evenly. ShowAll on 768 pixels leaves (768 - 576.90) / 2 = 95.55
    // on the left. NoBorder makes the design 1136 * 1.2 = 1363.2 pixels high, so the viewport
    // starts at (1024 - 1363.2) / 2 = -169.6, and 169.6 / 1.2 = 141.33 design units are hidden
    // below the visible origin.
    const Case cases[] = {
        // Wider than the design: bars left and right.
        {"ipad ShowAll",
         {768, 1024},
         P::ShowAll,
         0.90141f,
         0.90141f,
         {640, 1136},
         {640, 1136},
         {0, 0},
         {95.55f, 0, 576.90f, 1024}},
        {"retina ipad ShowAll",
         {1536, 2048},
         P::ShowAll,
         1.80282f,
         1.80282f,
         {640, 1136},
         {640, 1136},
         {0, 0},
         {191.10f, 0, 1153.80f, 2048}},
        // Taller than the design: bars top and bottom.
        {"narrow ShowAll",
         {640, 1280},
         P::ShowAll,
         1,
         1,
         {640, 1136},
         {640, 1136},
         {0, 0},
         {0, 72, 640, 1136}},
        {"exact ShowAll",
         {640, 1136},
         P::ShowAll,
         1,
         1,
         {640, 1136},
         {640, 1136},
         {0, 0},
         {0, 0, 640, 1136}},
        // 1280 / 1.125 = 1137.78, rounded up so the design covers every pixel row.
        {"720p FixedWidth",
         {720, 1280},
         P::FixedWidth,
         1.125f,
         1.125f,
         {640, 1138},
         {640, 1138},
         {0, 0},
         {0, 0, 720, 1280}},
        {"800x1280 FixedWidth",
         {800, 1280},
         P::FixedWidth,
         1.25f,
         1.25f,
         {640, 1024},
         {640, 1024},
         {0, 0},
         {0, 0, 800, 1280}},
        {"600x1024 FixedWidth",
         {600, 1024},
         P::FixedWidth,
         0.9375f,
         0.9375f,
         {640, 1093},
         {640, 1093},
         {0, 0},
         {0, 0, 600, 1024}},
        {"exact FixedWidth",
         {640, 1136},
         P::FixedWidth,
         1,
         1,
         {640, 1136},
         {640, 1136},
         {0, 0},
         {0, 0, 640, 1136}},
        {"ipad FixedHeight",
         {768, 1024},
         P::FixedHeight,
         0.90141f,
         0.90141f,
         {852, 1136},
         {852, 1136},
         {0, 0},
         {0, 0, 768, 1024}},
        {"ipad ExactFit",
         {768, 1024},
         P::ExactFit,
         1.2f,
         0.90141f,
         {640, 1136},
         {640, 1136},
         {0, 0},
         {0, 0, 768, 1024}},
        // Scaled to cover: the top and bottom of the design area fall off screen.
        {"ipad NoBorder",
         {768, 1024},
         P::NoBorder,
         1.2f,
         1.2f,
         {640, 1136},
         {640, 853.33f},
         {0, 141.33f},
         {0, -169.6f, 768, 1363.2f}},
    };
    // The Director is not reset between cases, so each one must set both the frame and the design,
    // or it would be checked against the sizes of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director().setFrameSize(c.frame);
        director().setDesignResolutionSize(640, 1136, c.policy);
        // The scales need a tighter bound than kTol: an error of 0.01 in the scale would already
        // move an edge of the 1136 unit design by more than 11 pixels.
        EXPECT_NEAR(director().getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(director().getScaleY(), c.scaleY, 1e-4);
        EXPECT_SIZE_NEAR(director().getWinSize(), c.win.width, c.win.height);
        EXPECT_SIZE_NEAR(director().getVisibleSize(), c.visible.width, c.visible.height);
        EXPECT_NEAR(director().getVisibleOrigin().x, c.visibleOrigin.x, kTol);
        EXPECT_NEAR(director().getVisibleOrigin().y, c.visibleOrigin.y, kTol);
        Rect vp = director().getViewportRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, kTol);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, kTol);
        EXPECT_SIZE_NEAR(vp.size, c.viewport.size.width, c.viewport.size.height);
    }
}

// Going to design units removes the viewport offset, divides by the scale and flips y. Each point
// is also sent back through convertToUI, so the two functions must stay exact inverses.
TEST_F(ResolutionTest, ConvertToGLMapsWindowPixelsToDesignUnits) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Vec2 pixel;   // top-left origin, y down
        Vec2 design;  // bottom-left origin, y up
    };
    using P = ResolutionPolicy;
    // A pixel in a bar is not clamped: x = 0 with a bar of 95.55 gives -95.55 / 0.90141 = -106.
    // The FixedWidth row expects 1280 / 1.125 = 1137.78 and not the 1138 of getWinSize, so the
    // conversion must use the unrounded height, or touches would be off by a fraction of a unit.
    const Case cases[] = {
        // The letterbox bar is subtracted: the viewport's top-left corner is the design's.
        {"ShowAll viewport corner", {768, 1024}, P::ShowAll, {95.55f, 0}, {0, 1136}},
        {"ShowAll centre", {768, 1024}, P::ShowAll, {384, 512}, {320, 568}},
        {"ShowAll in the left bar", {768, 1024}, P::ShowAll, {0, 1024}, {-106.0f, 0}},
        {"ShowAll bars top and bottom", {640, 1280}, P::ShowAll, {0, 72}, {0, 1136}},
        {"FixedWidth top-left", {720, 1280}, P::FixedWidth, {0, 0}, {0, 1137.78f}},
        {"FixedWidth bottom-middle", {720, 1280}, P::FixedWidth, {360, 1280}, {320, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        director().setFrameSize(c.frame);
        director().setDesignResolutionSize(640, 1136, c.policy);
        Vec2 p = director().convertToGL(c.pixel);
        EXPECT_NEAR(p.x, c.design.x, 0.02f);
        EXPECT_NEAR(p.y, c.design.y, 0.02f);
        // And back: the pixel a touch at that design point comes in as.
        Vec2 back = director().convertToUI(c.design);
        EXPECT_NEAR(back.x, c.pixel.x, 0.02f);
        EXPECT_NEAR(back.y, c.pixel.y, 0.02f);
    }
}

// Before a design resolution is set the scale is 1 and the window size serves as the design size.
// The y flip still applies: 200 - 20 = 180.
TEST_F(ResolutionTest, WithoutADesignResolutionEverythingIsInPixels) {
    director().setFrameSize(Size(100, 200));
    EXPECT_EQ(director().getWinSize(), Size(100, 200));
    EXPECT_EQ(director().getVisibleSize(), Size(100, 200));
    EXPECT_EQ(director().getScaleX(), 1);
    Vec2 p = director().convertToGL(Vec2(10, 20));
    EXPECT_EQ(p, Vec2(10, 180));
}

TEST_F(ResolutionTest, DesignIsKeptWhenTheFrameChanges) {
    // The design may be set before the host knows its window; it is fitted once it does.
    director().setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    // No frame size has been given yet, so the win size is the plain design, without the height
    // FixedWidth would derive from a window.
    EXPECT_EQ(director().getWinSize(), Size(640, 1136));
    director().setFrameSize(Size(720, 1280));
    // The height follows the window while the width stays 640: 1280 / (720 / 640) = 1137.78,
    // rounded up to 1138. At 800 pixels wide the scale is 1.25 and the height 1024.
    EXPECT_EQ(director().getWinSize(), Size(640, 1138));
    director().setFrameSize(Size(800, 1280));  // the window was resized
    EXPECT_EQ(director().getWinSize(), Size(640, 1024));
    EXPECT_EQ(director().getResolutionPolicy(), ResolutionPolicy::FixedWidth);
}

// Zero, negative and infinite sizes are refused whole, with one log entry per call. Accepting them
// would put a zero or an infinity into the scale that the conversions divide by.
TEST_F(ResolutionTest, BadSizesAreLoggedAndTheOldOnesKept) {
    director().setFrameSize(Size(720, 1280));
    director().setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    LogCapture cap;
    director().setFrameSize(Size(0, 1280));
    director().setFrameSize(Size(720, -1));
    director().setDesignResolutionSize(0, 1136, ResolutionPolicy::ShowAll);
    director().setDesignResolutionSize(640, std::numeric_limits<float>::infinity(),
                                       ResolutionPolicy::ShowAll);
    EXPECT_EQ(cap.count("frame size"), 2u);
    EXPECT_EQ(cap.count("design resolution"), 2u);
    EXPECT_EQ(director().getFrameSize(), Size(720, 1280));
    // 1138 also proves that the policy survived: had a refused call left ShowAll behind, the
    // height would be 1136.
    EXPECT_EQ(director().getWinSize(), Size(640, 1138));
}

// The factor starts at 1, and a refused 0 leaves the last good value, 2, rather than going back to
// that default.
TEST_F(ResolutionTest, ContentScaleFactorAndView) {
    EXPECT_EQ(director().getContentScaleFactor(), 1);
    director().setContentScaleFactor(2);
    LogCapture cap;
    director().setContentScaleFactor(0);
    EXPECT_TRUE(cap.contains("content scale factor"));
    EXPECT_EQ(director().getContentScaleFactor(), 2);

    // There is no view until setView is called, and a title is all it needs, so this runs without
    // a real window.
    EXPECT_FALSE(director().hasView());
    director().setView("My Game");
    EXPECT_TRUE(director().hasView());
    EXPECT_EQ(director().getViewTitle(), "My Game");
}

}  // namespace
}  // namespace eng
