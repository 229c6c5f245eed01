// The desktop window's own shape: the phone's screen with the banner's strip below it, so the
// banner drawn along the bottom edge covers none of a game that hangs from the top.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/HostScreen.h"
#include "desktop/WindowRunner.h"
#include "engine/scene/Application.h"
#include "support/EngineReset.h"

namespace aha {
namespace {

class QuietApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

class WindowRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        eng::test::resetEngine();
    }
    void TearDown() override { eng::test::resetEngine(); }
    QuietApp app;
};

TEST_F(WindowRunnerTest, TheDefaultWindowKeepsAStripForTheBannerBelowTheDesign) {
    struct Case {
        int width, height;  // asked for; 0 x 0 fits the display
        float shape;        // width / height of the window that opens
    };
    const float withStrip =
        eng::SdlWindow::kDesignWidth / (eng::SdlWindow::kDesignHeight + hostscreen::kBannerHeight);
    const Case cases[] = {{0, 0, withStrip}, {768, 1024, 768.0f / 1024.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        WindowRunner frames(c.width, c.height);
        if (!frames.open(app)) {
            GTEST_SKIP() << "SDL's dummy video driver cannot open a window here";
        }
        const eng::Size points = frames.window().getWindowSizeInPoints();
        // Whole points: the fitted side is floored, so the shape is off by under a point.
        EXPECT_NEAR(points.width / points.height, c.shape, 1.0f / points.height);
        frames.window().close();
    }
}

}  // namespace
}  // namespace aha
