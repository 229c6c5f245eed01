// The host's screens over the game: when each one shows, how it closes (clicks, game time, the
// script's host commands), what reaches the game afterwards, which touches the host takes, and
// that every text stays inside its box whatever the visible area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "engine/media/Image.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/EventDispatcher.h"

namespace hosttest {
namespace {

using eng::Rect;
using eng::Value;
using eng::Vec2;

// Drives the host through the static calls the game makes and checks the results in four places:
// the name of the current screen, the commands recorded for the last frame, the touches that reach
// a game listener, and the counters of completed videos and shares. A call changes the host's
// state at once, but drawing takes a frame, so tests run advance before they look at what was
// drawn. Reports to the game wait in the main thread queue and arrive in a later frame. Tests that
// loop over cases build a fresh host for each pass or close the screen at its end, because a
// second screen is refused while one shows.
constexpr const char* kTwitter = "twitter.android";

class HostScreensTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // A game listener behind the host: it counts what gets through.
        gameListener = eng::EventListenerTouchOneByOne::create();
        // Counts presses, not releases, so one tap or one drag adds one however far it moves.
        gameListener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++gameTouches;
            return true;
        };
        director().getEventDispatcher().addEventListenerWithFixedPriority(gameListener, 1);
    }

    // Runs no frame, so nothing is drawn until the test advances. The preload stays behind
    // afterwards, and the show is refused if another screen is already up.
    void preloadAndShowInterstitial() {
        call("loadIntersAd", "()V");
        call("showIntersAd", "()V");
    }

    // A small picture in the test's asset folder.
    void writePicture(const std::string& relative, int w, int h) {
        fs::create_directories((assetDir / relative).parent_path());
        eng::Image image;
        // Four bytes for each pixel: 63 x 120 needs 30240. The cast to size_t comes first so that
        // the whole product is computed in that type. A failed ASSERT here leaves only this
        // helper, and the calling test runs on.
        ASSERT_TRUE(image.initWithRgba(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 200)));
        ASSERT_TRUE(image.saveToPng((assetDir / relative).string()));
    }

    eng::TouchListenerPtr gameListener;
    // Not cleared by makeHost, so in a test that loops it adds up over the passes.
    int gameTouches = 0;
};

TEST_F(HostScreensTest, BannerIsDrawnOnceLoadedAndNotHidden) {
    advance(0.1);
    EXPECT_EQ(drawn("host_banner"), 0u);
    call("showBannerAd", "()V");
    advance(0.1);
    EXPECT_EQ(drawn("host_banner"), 0u) << "nothing to show before it is loaded";

    // Loading alone puts the banner on the screen; the earlier show call need not be repeated.
    call("loadBannerAd", "()V");
    advance(0.1);
    ASSERT_EQ(drawn("host_banner"), 1u);
    EXPECT_EQ(eng::RecordingRenderer::boundsOf(*renderer.firstOf("host_banner")),
              Rect(0, 0, 640, hostscreen::kBannerHeight));

    // Hiding does not undo the load: the show call below brings the banner back without a second
    // loadBannerAd.
    call("hideBannerAd", "()V");
    advance(0.1);
    EXPECT_EQ(drawn("host_banner"), 0u);
    call("showBannerAd", "()V");
    advance(0.1);
    EXPECT_EQ(drawn("host_banner"), 1u);

    // Only a picture: a tap on it reaches the game.
    tap(Vec2(320, 50));
    EXPECT_EQ(gameTouches, 1);
    // The banner does not count as a screen, which is why it neither takes touches nor keeps a
    // real screen from opening.
    EXPECT_FALSE(host->isShowingScreen());
}

TEST_F(HostScreensTest, BannerSitsAtTheBottomOfWhatIsVisible) {
    // A wide window under NoBorder crops the top and bottom of the design area.
    director().setFrameSize(eng::Size(800, 1136));
    // NoBorder takes the larger scale, 800 / 640 = 1.25 against 1136 / 1136 = 1. The window then
    // shows 1136 / 1.25 = 908.8 units of height, and the visible area starts at (1136 - 908.8) / 2
    // = 113.6.
    director().setDesignResolutionSize(640, kHeight, eng::ResolutionPolicy::NoBorder);
    call("loadBannerAd", "()V");
    advance(0.1);
    const Vec2 origin = director().getVisibleOrigin();
    // Without a real crop the origin would be 0, and a banner fixed to the design area's bottom
    // would pass as well.
    ASSERT_GT(origin.y, 0);
    ASSERT_EQ(drawn("host_banner"), 1u);
    const Rect banner = eng::RecordingRenderer::boundsOf(*renderer.firstOf("host_banner"));
    EXPECT_FLOAT_EQ(banner.origin.y, origin.y);
    EXPECT_FLOAT_EQ(banner.size.width, director().getVisibleSize().width);

    // The window changes back: the strip follows at the next frame.
    director().setFrameSize(eng::Size(640, kHeight));
    // Exactly one frame, since 1/60 s times 60 rounds to 1. No host call is made in between, so
    // the banner has to notice the new size by itself.
    advance(1.0 / 60);
    EXPECT_EQ(eng::RecordingRenderer::boundsOf(*renderer.firstOf("host_banner")).origin.y, 0);
}

TEST_F(HostScreensTest, InterstitialsShowOnlyOncePreloaded) {
    struct Case {
        std::string load, loadSignature;
        eng::ValueVector loadArgs;
        std::string show, screen;
    };
    // Both networks must behave alike; only the second one's preload takes arguments, two strings.
    const std::vector<Case> cases = {
        {"loadIntersAd", "()V", {}, "showIntersAd", "interstitial"},
        {"createNADInterstitial",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {Value("0123456789abcdef0123456789abcdef01234567"), Value("485516")},
         "showNADInterstitialView",
         "nend_interstitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        // The new host has nothing preloaded, and the cleared log ensures that the complaint found
        // below comes from this pass.
        makeHost(DesktopHostOptions{});
        log.clear();
        call(c.show, "()V");
        EXPECT_FALSE(host->isShowingScreen());
        EXPECT_TRUE(log.contains("before the interstitial was preloaded"));

        call(c.load, c.loadSignature, c.loadArgs);
        call(c.show, "()V");
        // The name is set by the call itself; only the drawing has to wait for a frame.
        EXPECT_EQ(host->screenName(), c.screen);
        advance(0.1);
        EXPECT_EQ(drawn("host_dim"), 1u);
        EXPECT_EQ(drawn("host_card"), 1u);

        // A click anywhere closes it; the preload stays for the next one.
        tap(Vec2(20, 1100));
        EXPECT_FALSE(host->isShowingScreen());
        advance(0.1);
        EXPECT_EQ(drawn("host_card"), 0u);
        call(c.show, "()V");
        EXPECT_EQ(host->screenName(), c.screen);
        tap(Vec2(20, 1100));
    }
}

TEST_F(HostScreensTest, TheTwoNetworksLookDifferent) {
    // Both are preloaded on the same host, so each show call below must pick its own network's
    // card.
    call("loadIntersAd", "()V");
    call("createNADInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
         {Value("key"), Value("1")});
    std::vector<eng::Color4B> headers;
    for (const char* show : {"showIntersAd", "showNADInterstitialView"}) {
        call(show, "()V");
        advance(0.1);
        ASSERT_EQ(drawn("host_card_header"), 1u) << show;
        headers.push_back(renderer.firstOf("host_card_header")->color);
        // Closes the first interstitial; otherwise the second would be refused and the same header
        // recorded twice.
        tap(Vec2(320, 568));
    }
    EXPECT_NE(headers[0], headers[1]);
}

TEST_F(HostScreensTest, InterstitialClosesAfterFiveSecondsOfGameTime) {
    preloadAndShowInterstitial();
    // 4.9 s is 294 frames, six short of the 300 that make five seconds. The 12 frames after the
    // pause bring the count to 306.
    advance(4.9);
    EXPECT_TRUE(host->isShowingScreen());
    // Time stands still while the game is in the background.
    director().stopAnimation();
    // These 600 loop calls must add nothing to the interstitial's time while the animation is
    // stopped.
    advance(10);
    EXPECT_TRUE(host->isShowingScreen());
    director().startAnimation();
    advance(0.2);
    EXPECT_FALSE(host->isShowingScreen());
    // Some frames have run since the closing, so a report left in the queue would have been
    // delivered by now. Neither counter can fall, so a sum of 0 means both are 0.
    EXPECT_EQ(sharesReturned + videosCompleted, 0) << "an interstitial reports nothing back";
}

TEST_F(HostScreensTest, TouchesAreSwallowedOnlyWhileAScreenShows) {
    tap(Vec2(320, 568));
    EXPECT_EQ(gameTouches, 1);

    preloadAndShowInterstitial();
    // Window y counts from the top, but 568 is the middle of 1136 and so the same number either
    // way. Press and release are sent apart to show that the press is swallowed and the release
    // closes the screen.
    director().handleTouchBegan(0, Vec2(320, 568));
    EXPECT_EQ(gameTouches, 1) << "the interstitial covers the game";
    director().handleTouchEnded(0, Vec2(320, 568));
    EXPECT_FALSE(host->isShowingScreen());

    tap(Vec2(320, 568));
    EXPECT_EQ(gameTouches, 2);
}

TEST_F(HostScreensTest, AFingerFromAClosedScreenDoesNotCloseTheNextOne) {
    call("loadIntersAd", "()V");
    call("showIntersAd", "()V");
    director().handleTouchBegan(0, Vec2(320, 568));
    advance(5.1);  // closes by itself while the finger is down
    ASSERT_FALSE(host->isShowingScreen());
    call("showIntersAd", "()V");
    // This release belongs to a press made on the first interstitial. A screen closes only on a
    // click that began on it, so the second one must stay.
    director().handleTouchEnded(0, Vec2(320, 568));
    EXPECT_EQ(host->screenName(), "interstitial");
}

TEST_F(HostScreensTest, VideoCountsDownThenRewardsOnceAtTheNextDrain) {
    call("showVideo", "()V");
    ASSERT_EQ(host->screenName(), "video");
    EXPECT_EQ(host->overlay().videoSecondsLeft(), HostOverlay::kVideoSeconds);
    advance(1.0);
    EXPECT_EQ(host->overlay().videoSecondsLeft(), HostOverlay::kVideoSeconds - 1);
    EXPECT_EQ(drawn("host_progress"), 1u);

    // Clicks do not skip it, and the game does not hear them.
    tap(Vec2(320, 568));
    tap(Vec2(20, 20));
    EXPECT_EQ(host->screenName(), "video");
    EXPECT_EQ(gameTouches, 0);

    // The frame in which the countdown ends closes the screen; the reward waits for the queue.
    while (host->isShowingScreen() && director().getTotalTime() < 10) {
        director().mainLoop(1.0f / 60);
    }
    EXPECT_FALSE(host->isShowingScreen());
    EXPECT_NEAR(director().getTotalTime(), HostOverlay::kVideoSeconds, 0.05);
    EXPECT_EQ(videosCompleted, 0);
    // The completion was queued while the closing frame ran, too late for that frame to deliver
    // it. The single frame below does so.
    EXPECT_EQ(director().getMainThreadQueue().size(), 1u);
    advance(1.0 / 60);
    EXPECT_EQ(videosCompleted, 1);
    // Ten more seconds, longer than the video itself, to catch a countdown that would report
    // again.
    advance(10);
    EXPECT_EQ(videosCompleted, 1);
}

TEST_F(HostScreensTest, MovieWatchedEndsTheVideoWithOneReward) {
    call("showVideo", "()V");
    advance(2);
    // Ends the screen at once and queues the completion. The old countdown must not add a second
    // one when its time would have run out.
    host->movieWatched();
    EXPECT_FALSE(host->isShowingScreen());
    advance(10);
    EXPECT_EQ(videosCompleted, 1) << "the countdown stopped with the screen";

    // The script may report a watched video at any time; each report is one completion.
    host->movieWatched();
    advance(1.0 / 60);
    EXPECT_EQ(videosCompleted, 2);
}

TEST_F(HostScreensTest, VideoReadinessIsTheOption) {
    for (const bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        DesktopHostOptions options;
        options.videoReady = ready;
        makeHost(options);
        // The fallback is the opposite of the expected answer, so a call that nobody handles fails
        // the check instead of passing by luck.
        EXPECT_EQ(call("canShowVideo", "()Z", {}, Value(!ready)), Value(ready));
        call("showVideo", "()V");
        EXPECT_EQ(host->isShowingScreen(), ready);
        host->movieWatched();
    }
}

TEST_F(HostScreensTest, OneScreenAtATime) {
    call("showVideo", "()V");
    preloadAndShowInterstitial();
    share("hello", kTwitter, "twitter/none.png");
    EXPECT_EQ(host->screenName(), "video");
    // One complaint for the interstitial and one for the share. Preloading while the video plays
    // is allowed and adds none.
    EXPECT_EQ(log.count("not shown"), 2u);
}

TEST_F(HostScreensTest, ShareSheetShowsTargetTextAndPicture) {
    writePicture("twitter/07.png", 63, 120);
    share("Spot the change in this photo", kTwitter, "twitter/07.png");
    ASSERT_EQ(host->screenName(), "share");
    advance(0.1);
    EXPECT_EQ(drawn("host_sheet"), 1u);
    ASSERT_EQ(drawn("host_picture"), 1u);
    EXPECT_EQ(drawn("host_picture_missing"), 0u);
    const Rect picture = eng::RecordingRenderer::boundsOf(*renderer.firstOf("host_picture"));
    // 63 / 120 is 0.525. The picture may be scaled to fit the sheet, but both sides must change by
    // the same factor.
    EXPECT_NEAR(picture.size.width / picture.size.height, 63.0 / 120, 0.01)
        << "fitted without distortion";

    eng::Node* root = host->overlay().current().root.get();
    std::vector<std::string> texts;
    // Collects the text of each label in the sheet's node tree, depth first. It is a std::function
    // because a lambda cannot call itself by name while its type is still being deduced.
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        if (auto* label = dynamic_cast<eng::Label*>(node)) {
            texts.push_back(label->getString());
        }
        for (const eng::NodePtr& child : node->getChildren()) {
            walk(child.get());
        }
    };
    walk(root);
    for (const char* expected :
         {"Share to Twitter", "Spot the change in this photo", "Post", "Cancel"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
}

TEST_F(HostScreensTest, ShareSheetWithoutItsPictureShowsAGreyBox) {
    // A picture that cannot be used does not stop the share: the sheet still opens, with the box
    // in the picture's place.
    for (const std::string path : {"twitter/missing.jpg", "/etc/hostname", "../outside.png", ""}) {
        SCOPED_TRACE(path);
        share("text", kTwitter, path);
        advance(0.1);
        EXPECT_EQ(drawn("host_picture"), 0u);
        EXPECT_EQ(drawn("host_picture_missing"), 1u);
        // Closes the sheet, or the next path's share would be refused and the old sheet checked
        // again.
        host->shareReturned();
    }
}

TEST_F(HostScreensTest, ShareTargetsByPackage) {
    struct Case {
        const char* package;
        const char* name;
    };
    for (const Case& c :
         {Case{"twitter.android", "Twitter"}, Case{"facebook.katana", "Facebook"},
          Case{"line.android", "LINE"}, Case{"org.example.other", "org.example.other"}}) {
        EXPECT_EQ(hostscreen::shareTargetName(c.package), c.name);
    }
}

TEST_F(HostScreensTest, PostAndCancelBothReturnToTheGame) {
    for (const std::string button : {hostscreen::kPost, hostscreen::kCancel}) {
        SCOPED_TRACE(button);
        sharesReturned = 0;
        share("text", kTwitter, "twitter/none.png");
        // Clicks beside the buttons, or sliding off one, do nothing.
        tap(Vec2(320, 1000));
        // Pressed on Post and released on Cancel: neither button may fire, as a click needs both
        // ends on the same one.
        drag(centre(buttonRect(hostscreen::kPost)), centre(buttonRect(hostscreen::kCancel)));
        ASSERT_EQ(host->screenName(), "share");

        tap(centre(buttonRect(button)));
        EXPECT_FALSE(host->isShowingScreen());
        EXPECT_EQ(sharesReturned, 0) << "delivered through the queue";
        advance(1.0 / 60);
        EXPECT_EQ(sharesReturned, 1);
        EXPECT_EQ(gameTouches, 0);
    }
}

TEST_F(HostScreensTest, ShareReturnedClosesTheSheet) {
    share("text", kTwitter, "twitter/none.png");
    host->shareReturned();
    EXPECT_FALSE(host->isShowingScreen());
    advance(1.0 / 60);
    EXPECT_EQ(sharesReturned, 1);
}

// Every label's box inside the nearest coloured box it sits on, on three visible areas.
TEST_F(HostScreensTest, TextStaysInsideItsBox) {
    if (!packAvailable()) {
        GTEST_SKIP() << "needs the baked pack's font at " << AHA_PACK_DIR;
    }
    // At 1200 units the picture is taller than the whole design area of 1136, so it fits only if
    // the sheet scales it down.
    writePicture("twitter/07.png", 630, 1200);
    struct Area {
        float width, height;
        eng::ResolutionPolicy policy;
    };
    // FixedWidth keeps 640 units across and lets the height follow the window: 768 x 1024 has
    // scale 1.2 and shows about 853 units, less than the design height, while 640 x 1400 shows all
    // 1400.
    const Area areas[] = {{640, 1136, eng::ResolutionPolicy::ShowAll},
                          {768, 1024, eng::ResolutionPolicy::FixedWidth},
                          {640, 1400, eng::ResolutionPolicy::FixedWidth}};
    using Show = std::function<void()>;
    const std::vector<std::pair<std::string, Show>> screens = {
        {"banner", [&] { call("loadBannerAd", "()V"); }},
        {"interstitial", [&] { preloadAndShowInterstitial(); }},
        {"nend",
         [&] {
             call("createNADInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V",
                  {Value("k"), Value("1")});
             call("showNADInterstitialView", "()V");
         }},
        {"video", [&] { call("showVideo", "()V"); }},
        {"share",
         [&] {
             share("A photo slowly changes and I have to tap the spot. #AhaPhoto",
                   "facebook.katana", "twitter/07.png");
         }},
        {"share, long text",
         [&] {
             std::string text;
             // 60 times 24 characters makes 1440, far more than a short post, so the sheet has to
             // fit or cut the text.
             for (int i = 0; i < 60; ++i) {
                 text += "Can you find it faster? ";
             }
             share(text, kTwitter, "twitter/missing.png");
         }},
    };

    // Labels, boxes and pictures inside the box they sit on (the first one inside the visible
    // area); a label's letters are its own business.
    std::function<void(eng::Node*, const Rect&)> check = [&](eng::Node* node, const Rect& box) {
        const eng::AffineTransform world = node->getNodeToWorldTransform();
        const eng::Size size = node->getContentSize();
        // Two opposite corners are taken to world space, and the minimum and absolute difference
        // below give a proper rectangle even if a node is mirrored. This holds for nodes that are
        // not turned at an angle.
        const Vec2 a = world.apply(Vec2(0, 0));
        const Vec2 b = world.apply(Vec2(size.width, size.height));
        const Rect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                        std::abs(b.y - a.y));
        auto* label = dynamic_cast<eng::Label*>(node);
        if (label != nullptr) {
            // A label without lines would have nothing to stick out and would pass the box check
            // unnoticed.
            EXPECT_GT(label->getLineCount(), 0) << label->getString();
        }
        EXPECT_TRUE(rect.minX() >= box.minX() - 0.5f && rect.maxX() <= box.maxX() + 0.5f &&
                    rect.minY() >= box.minY() - 0.5f && rect.maxY() <= box.maxY() + 0.5f)
            << "'" << node->getName() << (label ? "' text '" + label->getString() : "") << "' at "
            << rect.origin.x << "," << rect.origin.y << " " << rect.size.width << "x"
            << rect.size.height << " outside " << box.origin.x << "," << box.origin.y << " "
            << box.size.width << "x" << box.size.height;
        if (label != nullptr) {
            return;
        }
        // Only a coloured layer becomes the new limit for its children. Below a plain node or a
        // picture the limit stays the box further up.
        const bool isBox = dynamic_cast<eng::LayerColor*>(node) != nullptr;
        for (const eng::NodePtr& child : node->getChildren()) {
            check(child.get(), isBox ? rect : box);
        }
    };

    for (const Area& area : areas) {
        for (const auto& [name, show] : screens) {
            SCOPED_TRACE(name + " on " + std::to_string(int(area.width)) + "x" +
                         std::to_string(int(area.height)));
            makeHost(DesktopHostOptions{});
            // The window is set before the screen is shown, so the layout is made for this area.
            director().setFrameSize(eng::Size(area.width, area.height));
            director().setDesignResolutionSize(640, kHeight, area.policy);
            show();
            // The banner is kept apart from the current screen in the overlay and has to be
            // fetched separately.
            const HostScreen& screen =
                name == "banner" ? host->overlay().banner() : host->overlay().current();
            ASSERT_TRUE(screen.root);
            const Vec2 origin = director().getVisibleOrigin();
            const eng::Size visible = director().getVisibleSize();
            const Rect area(origin.x, origin.y, visible.width, visible.height);
            check(screen.root.get(), area);
            for (const HostButton& button : screen.buttons) {
                // Buttons must stay at least 88 design units high, even on the shortest area,
                // where a layout might squeeze them.
                EXPECT_GE(button.rect.size.height, 88) << button.name;
                EXPECT_GE(button.rect.minY(), area.minY()) << button.name;
                EXPECT_LE(button.rect.maxY(), area.maxY()) << button.name;
            }
        }
    }
}

}  // namespace
}  // namespace hosttest

namespace hosttest {
namespace {

// The web page's share: the browser's own sheet takes the share when it has one; without one
// (it answers false) the host's sheet shows, as on the desktop.
TEST_F(HostScreensTest, BrowserShareSheetTakesTheShareWhenThereIsOne) {
    for (const bool browserHasOne : {true, false}) {
        SCOPED_TRACE(browserHasOne);
        std::vector<std::string> offered;
        DesktopHostOptions options;
        // Asked before the host's own sheet opens: true means the share is taken, false lets the
        // sheet show.
        options.nativeShare = [&](const ShareRequest& share) {
            offered.push_back(share.text);
            return browserHasOne;
        };
        makeHost(options);
        share("Spot the change in this photo", kTwitter, "twitter/07.png");
        EXPECT_EQ(offered, std::vector<std::string>{"Spot the change in this photo"});
        EXPECT_EQ(host->screenName(), browserHasOne ? "" : "share");
        // Reports the return in both passes, also when no sheet of the host's is open. The counter
        // is not reset between them, hence the total of 2 below.
        host->shareReturned();
        advance(1.0 / 60);
        EXPECT_FALSE(host->isShowingScreen());
    }
    EXPECT_EQ(sharesReturned, 2);
}

}  // namespace
}  // namespace hosttest
