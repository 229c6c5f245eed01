// Sharing, the review, the reward notice and the movie offer on a plain game layer.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "StoryFixture.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/ads/Json.h"
#include "game/ads/Orvex.h"
#include "game/app/GameApp.h"
#include "game/scenes/Sharing.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

// Runs the game side of the rewards against a recorded host: a test taps a dialog or delivers a
// callback, then reads the host calls, the store and the notices on the layer. Orvex is reset
// before and after each test, because it is reached through static calls and a release status set
// by one test must not carry over to the next.
class SharingTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        if (!havePack()) {
            GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
        }
        Orvex::reset();
        GameApp::installNativeCallbacks();
        host.setMethod("org/ahaphoto/app/AppActivity", "canShowVideo", "()Z",
                       [](const eng::ValueVector&) { return eng::Value(true); });
    }
    void TearDown() override {
        Orvex::reset();
        StoryFixture::TearDown();
    }
    // The host comes back from its share sheet (on its own thread in real life: the bridge
    // queues it for the main thread).
    void shareReturned() {
        // Delivery only queues the callback. Draining the queue here means the reward is already
        // in the store when this helper returns, and the tests read it without running another
        // frame.
        host.deliverFromHost("postShareNotification", {});
        hostQueue.drain();
    }
    int modalsShown() {
        int n = 0;
        for (const auto& child : layer->getChildren()) {
            // Only direct children at the modal height count. The share dialog does not: the count
            // is still 0 while that dialog is open and its notice has yet to come.
            n += child->getLocalZOrder() == Dialogs::kModalZ ? 1 : 0;
        }
        return n;
    }
};

TEST_F(SharingTest, SharingFromTheTopScenePaysNothing) {
    GameManager::getInstance()->sceneId = SceneId::Top;
    boot();
    layer->createShareDialog(0);
    seconds(0.2f);
    EXPECT_EQ(shownWidget("share_hint"), nullptr);
    tapWidget("btnShare");
    auto calls = hostCalls("showShareDialogJava");
    ASSERT_EQ(calls.size(), 1u);
    // Index 0 of createShareDialog comes out as twitter.android, and index 2 in the next test as
    // line.android. The picture follows the scene and stage instead: top.jpg here, 07.jpg for
    // stage 7.
    EXPECT_EQ(calls[0].args[1].asString(), "twitter.android");
    EXPECT_EQ(calls[0].args[2].asString(), "twitter/top.jpg");
    shareReturned();
    // This wait is longer than the one second a reward notice takes, so finding no modal means
    // that none was due, not that it is still to come.
    seconds(1.5f);
    EXPECT_EQ(store()->getIntegerForKey("point"), 0);
    EXPECT_EQ(modalsShown(), 0);
}

TEST_F(SharingTest, AStagesFirstSharePaysOncePointAndNoticesASecondLater) {
    GameManager::getInstance()->sceneId = SceneId::Play;
    GameManager::getInstance()->stage = 7;
    boot();
    layer->createShareDialog(2);
    seconds(0.2f);
    ASSERT_NE(shownWidget("share_hint"), nullptr);
    tapWidget("btnShare");
    auto calls = hostCalls("showShareDialogJava");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1].asString(), "line.android");
    EXPECT_EQ(calls[0].args[2].asString(), "twitter/07.jpg");
    shareReturned();
    EXPECT_EQ(store()->getIntegerForKey("point"), 1);
    EXPECT_TRUE(store()->getBoolForKey("sns_shared7"));
    EXPECT_EQ(shownWidget("share_hint"), nullptr)
        << "the open dialog offers the paid point no more";
    // 0.9 s stops just short of the notice and 0.2 s more reaches 1.1 s, so the two checks hold
    // the delay between those marks.
    seconds(0.9f);
    EXPECT_EQ(modalsShown(), 0);
    seconds(0.2f);
    EXPECT_EQ(modalsShown(), 1) << "the notice one second later";

    // The second time: no hint, no point, no notice.
    tapWidget("btnClose");  // the notice
    // Both dialogs have a btnClose. The notice needs time to go before the next tap can reach the
    // button of the share dialog under it.
    seconds(0.2f);
    tapWidget("btnClose");  // the share dialog
    seconds(0.2f);
    ASSERT_EQ(shownWidget("share_hint"), nullptr);
    layer->createShareDialog(2);
    seconds(0.2f);
    EXPECT_EQ(shownWidget("share_hint"), nullptr);
    // Nothing is tapped this time: the host's return alone runs the reward path, and with
    // sns_shared7 already set the points stay at 1.
    shareReturned();
    seconds(1.5f);
    EXPECT_EQ(store()->getIntegerForKey("point"), 1);
    EXPECT_EQ(modalsShown(), 0);
}

TEST_F(SharingTest, TheShareFlagAndItsPointAreFlushedTogether) {
    GameManager::getInstance()->stage = 3;
    boot();
    int flushes = 0;
    // The observer refers to the local counter, so it is set just around the one call and taken
    // off again before the store is destroyed.
    store()->setFlushObserver([&flushes] { ++flushes; });
    Sharing::postShareCallBack();
    store()->setFlushObserver(nullptr);
    EXPECT_EQ(flushes, 1);
    eng::Store::destroyInstance();  // what a restart reads
    EXPECT_TRUE(store()->getBoolForKey("sns_shared3"));
    EXPECT_EQ(store()->getIntegerForKey("point"), 1);
}

TEST_F(SharingTest, TheReviewPaysOnceAndThanksEveryTime) {
    boot();
    layer->createReviewDialog();
    seconds(0.2f);
    EXPECT_NE(shownWidget("review_text"), nullptr);
    tapWidget("btnShare");
    seconds(0.2f);
    // The modal notice covers the review dialog; close it and press again.
    tapWidget("btnClose");
    seconds(0.2f);
    tapWidget("btnShare");
    auto urls = hostCalls("showOpenUrl");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].args[0].asString().find("com.ahaphoto.game"), std::string::npos);
    // Two presses open the store page twice but leave one point; get_review_item records that the
    // reward has been given.
    EXPECT_EQ(store()->getIntegerForKey("point"), 1);
    EXPECT_TRUE(store()->getBoolForKey("get_review_item"));
}

TEST_F(SharingTest, ReleaseStatusOneHidesTheReviewText) {
    std::string error;
    // The status comes as the JSON string "1" and is read back as the number 1. It is in place
    // before the dialog is built, which then leaves out the text but keeps the button.
    Orvex::setJsonData(Json::parse(R"({"release_status": "1"})", error));
    ASSERT_EQ(Orvex::getReleaseStatus(), 1);
    boot();
    layer->createReviewDialog();
    seconds(0.2f);
    EXPECT_EQ(shownWidget("review_text"), nullptr);
    EXPECT_NE(shownWidget("btnShare"), nullptr);
}

TEST_F(SharingTest, TheStoreUrlTakesThePackageEscaped) {
    EXPECT_EQ(Sharing::storeUrl("https://s.example/d?id=%s", "com.aha.game"),
              "https://s.example/d?id=com.aha.game");
    // The package is percent-encoded as a query value: & becomes %26, = becomes %3D and the space
    // %20, while the dots of the first case stay as they are.
    EXPECT_EQ(Sharing::storeUrl("https://s.example/d?id=%s", "a&b=c d"),
              "https://s.example/d?id=a%26b%3Dc%20d");
    // Only the first %s is filled; a second one stays in the address as plain text.
    EXPECT_EQ(Sharing::storeUrl("https://s.example/%s/%s", "x"), "https://s.example/x/%s");
}

TEST_F(SharingTest, TheMovieOfferClosesOrPlays) {
    GameManager::getInstance()->timeGaugeRunning = true;
    boot();
    int ticks = 0;
    // This stands in for the play's gauge under the same key, kPlayTick. The first tick would come
    // after 0.5 s, so a full second without one shows that the open offer holds the gauge back.
    layer->schedule([&ticks](float) { ++ticks; }, 0.2f, eng::REPEAT_FOREVER, 0.5f,
                    Common::kPlayTick);
    layer->createMovieDialog();
    seconds(1);
    EXPECT_EQ(ticks, 0);
    tapWidget("btnClose");
    // 0.35 s has room for one interval of 0.2 s but not for a second at 0.4 s. Waiting out the 0.5
    // s start delay again would leave the count at 0.
    seconds(0.35f);
    EXPECT_EQ(ticks, 1) << "closing the offer lets the gauge run on";

    // The id of the music in the store is what the layer keeps in movieBgmId when the video
    // starts; the next test shows it being brought back from there.
    store()->setIntegerForKey("play_bgm_id", 1);
    layer->createMovieDialog();
    seconds(0.2f);
    tapWidget("btnShare");
    EXPECT_EQ(hostCalls("showVideo").size(), 1u);
    EXPECT_EQ(layer->movieBgmId, 1);
}

TEST_F(SharingTest, EveryWatchedMoviePaysAPointAndBringsTheMusicBack) {
    boot();
    layer->movieBgmId = 2;
    for (int i = 1; i <= 2; ++i) {
        eng::NotificationCenter::getInstance()->postNotification("movie_show");
        // Posting runs the observers at once, so the point is there without a frame in between.
        // There is no flag as with shares: the second movie pays again.
        EXPECT_EQ(store()->getIntegerForKey("point"), i);
        EXPECT_EQ(store()->getIntegerForKey("play_bgm_id"), 2);
    }
    EXPECT_EQ(hostCalls("trackEvent").size(), 2u);
    seconds(1.1f);
    // The notices do not replace each other: both movies have theirs on the layer once the second
    // has passed.
    EXPECT_EQ(modalsShown(), 2);
}

// A point is never paid past the largest int: the count would wrap round to a negative one
// and no door could be bought again.
TEST_F(SharingTest, ARewardAtTheLargestPointsKeepsThemThereAndSaysSo) {
    constexpr int kMost = std::numeric_limits<int>::max();
    boot();
    struct Case {
        const char* reward;
        std::function<void()> pay;
    };
    // Each way to earn a point goes through its own entry: the host's notification, the share
    // callback and the button of the review dialog.
    const Case cases[] = {
        {"the movie",
         [] { eng::NotificationCenter::getInstance()->postNotification("movie_show"); }},
        {"a stage's first share",
         [] {
             GameManager::getInstance()->stage = 4;
             Sharing::postShareCallBack();
         }},
        {"the review",
         [this] {
             layer->createReviewDialog();
             seconds(0.2f);
             tapWidget("btnShare");
         }},
    };
    for (const Case& c : cases) {
        // The points are set to the limit anew for each case and the log is captured afresh, so
        // every reward has to leave its own message.
        store()->setIntegerForKey("point", kMost);
        eng::LogCapture log;
        c.pay();
        EXPECT_EQ(store()->getIntegerForKey("point"), kMost) << c.reward;
        EXPECT_TRUE(log.contains("store: point is at its largest value (2147483647)")) << c.reward;
    }
    // And so it stays on disk, with the flags each reward sets beside it.
    eng::Store::destroyInstance();
    EXPECT_EQ(store()->getIntegerForKey("point"), kMost);
    EXPECT_TRUE(store()->getBoolForKey("sns_shared4"));
    EXPECT_TRUE(store()->getBoolForKey("get_review_item"));
}

TEST_F(SharingTest, DuringAFadeOnlyTheIncomingLayerIsPaid) {
    boot();
    auto next = Common::createScene<StoryLayer>("next");
    eng::Director::getInstance()->replaceSceneWithFade(next, Navigator::kSceneFade);
    frames(3);  // the old layer is still on screen, the new one registered
    eng::NotificationCenter::getInstance()->postNotification("movie_show");
    EXPECT_EQ(store()->getIntegerForKey("point"), 1);
    // Two seconds leave time for the notice, which comes one second after the payment.
    seconds(2);
    int notices = 0;
    // The notices of both layers are added up, so a second one would be found whichever layer it
    // was put on.
    for (auto* l : {layer, static_cast<StoryLayer*>(next->getChildren().front().get())}) {
        for (const auto& child : l->getChildren()) {
            notices += child->getLocalZOrder() == Dialogs::kModalZ ? 1 : 0;
        }
    }
    EXPECT_EQ(notices, 1);
}

TEST_F(SharingTest, TheInterstitialComesAFewTenthsLaterOrNotAtAll) {
    boot();
    layer->showInterstitial();
    // Nothing at 0.25 s and one call by 0.65 s: the delay lies between the two.
    seconds(0.25f);
    EXPECT_TRUE(hostCalls("showIntersAd").empty());
    seconds(0.4f);
    EXPECT_EQ(hostCalls("showIntersAd").size(), 1u);

    host.clear();
    layer->showInterstitial();
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    // The fixture's own reference has to go too, or the old layer would live on with its pending
    // call. The raw layer pointer is cleared because its target goes with the scene.
    scene.reset();
    layer = nullptr;
    seconds(1);
    EXPECT_TRUE(hostCalls("showIntersAd").empty()) << "cancelled with the layer";
}

}  // namespace
