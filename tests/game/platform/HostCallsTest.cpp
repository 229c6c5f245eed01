// The calls the bridge classes make into the host activity: class, method, signature and
// arguments exactly as the host declares them, and the answers read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/RecordingHostBridge.h"
#include "game/platform/Adfurikun.h"
#include "game/platform/AppShare.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/platform/MyUnityAds.h"
#include "game/platform/OpenUrl.h"

namespace {

using eng::Value;
using eng::ValueVector;

// Written with slashes, as JNI names classes. Calls carry this name after the reset in SetUp, when
// no test has set host.activity_class.
const std::string kActivity = "org/ahaphoto/app/AppActivity";
// A JNI signature: three String arguments between the parentheses, then V for a method that
// returns nothing.
const char* const kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class HostCallsTest : public ::testing::Test {
protected:
    // The build settings are one shared object. Without the reset, the activity class set by one
    // test would still be in force in the next, and the comparison with kActivity would fail
    // there.
    void SetUp() override {
        BuildSettings::get().reset();
        eng::HostBridge::setShared(&bridge);
    }
    // The bridge is a member of the fixture and dies with it, so the shared pointer must let go of
    // it first.
    void TearDown() override { eng::HostBridge::setShared(nullptr); }

    eng::LogCapture quiet;  // every method is missing here, and says so
    eng::MainThreadQueue queue;
    // Built from the queue, so it has to stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    eng::RecordingHostBridge bridge{queue};
};

TEST_F(HostCallsTest, EachOperationCallsItsHostMethod) {
    // `call` is what the game code does; the other fields are the single host call expected from
    // it.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* method;
        const char* signature;
        ValueVector args;
    };
    const Case cases[] = {
        {"load banner", Adfurikun::loadBannerAd, "loadBannerAd", "()V", {}},
        {"show banner", Adfurikun::showBannerAd, "showBannerAd", "()V", {}},
        {"hide banner", Adfurikun::hideBannerAd, "hideBannerAd", "()V", {}},
        {"preload interstitial", Adfurikun::loadInterstitial, "loadIntersAd", "()V", {}},
        {"show interstitial", Adfurikun::showInterstitial, "showIntersAd", "()V", {}},
        {"show video", MyUnityAds::showVideo, "showVideo", "()V", {}},
        {"video ready", [] { MyUnityAds::canShowVideo(); }, "canShowVideo", "()Z", {}},
        {"api level", [] { OpenUrl::getApiLevel(); }, "getApiLevel", "()I", {}},
        {"open url",
         [] { OpenUrl::show("https://store.example/x?id=1&b=2"); },
         "showOpenUrl",
         "(Ljava/lang/String;)V",
         {Value("https://store.example/x?id=1&b=2")}},
        {"screen view",
         [] { ext::GoogleAnalytics::trackView("トップ"); },
         "trackView",
         "(Ljava/lang/String;)V",
         {Value("トップ")}},
        {"event, value left out",
         [] { ext::GoogleAnalytics::trackEvent("Show", "動画広告", "", 0); },
         "trackEvent",
         kThreeStrings,
         {Value("Show"), Value("動画広告"), Value("")}},
        {"share to Twitter",
         [] { ext::AppShare::showShareDialog("Aha!", 0, "/data/pic.jpg"); },
         "showShareDialogJava",
         kThreeStrings,
         {Value("Aha!"), Value("twitter.android"), Value("/data/pic.jpg")}},
        {"share to Facebook",
         [] { ext::AppShare::showShareDialog("Aha!", 1, ""); },
         "showShareDialogJava",
         kThreeStrings,
         {Value("Aha!"), Value("facebook.katana"), Value("")}},
        {"share to LINE",
         [] { ext::AppShare::showShareDialog("", 2, "/data/pic.jpg"); },
         "showShareDialogJava",
         kThreeStrings,
         {Value(""), Value("line.android"), Value("/data/pic.jpg")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Forgets the calls of the rows before, so that calls[0] belongs to this row.
        bridge.clear();
        c.call();
        const auto calls = bridge.calls();
        // An assertion and not an expectation, since calls[0] below must exist. It also catches an
        // operation that calls the host twice.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].className, kActivity);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].signature, c.signature);
        EXPECT_EQ(calls[0].args, c.args);
    }
}

// Two different bridge classes are called, to show that the class name comes from the setting in
// both.
TEST_F(HostCallsTest, TheActivityClassIsABuildSetting) {
    BuildSettings::get().set("host.activity_class", "com/studio/game/MainActivity");
    Adfurikun::loadBannerAd();
    ext::GoogleAnalytics::trackView("top");
    for (const auto& call : bridge.calls()) {
        EXPECT_EQ(call.className, "com/studio/game/MainActivity") << call.method;
    }
    // The loop above would pass on an empty list; this count proves that both calls were made.
    EXPECT_EQ(bridge.calls().size(), 2u);
}

TEST_F(HostCallsTest, AnswersAndTheirDefaults) {
    // Missing methods: no video, API level unknown.
    EXPECT_FALSE(MyUnityAds::canShowVideo());
    EXPECT_EQ(OpenUrl::getApiLevel(), 0);

    struct Case {
        Value answer;
        bool ready;
    };
    const Case videoCases[] = {
        {Value(true), true},    {Value(false), false},
        {Value(1), false},  // only a boolean true is a yes
        {Value("true"), false}, {Value(), false},
    };
    for (const auto& c : videoCases) {
        SCOPED_TRACE(c.answer.getDescription());
        // Each pass sets the method again under the same class, name and signature, and counts on
        // the newest answer replacing the last. The lambda keeps its own copy of the answer, so it
        // does not depend on the loop variable.
        bridge.setMethod(kActivity, "canShowVideo", "()Z",
                         [answer = c.answer](const ValueVector&) { return answer; });
        EXPECT_EQ(MyUnityAds::canShowVideo(), c.ready);
    }

    // Now that the method exists, its 33 comes back unchanged in place of the default 0.
    bridge.setMethod(kActivity, "getApiLevel", "()I", [](const ValueVector&) { return Value(33); });
    EXPECT_EQ(OpenUrl::getApiLevel(), 33);
}

TEST_F(HostCallsTest, AnUnknownShareKindSharesNothing) {
    // The known kinds are 0 to 2, so these are the value just below, the value just above and one
    // far off.
    for (int kind : {-1, 3, 100}) {
        SCOPED_TRACE(kind);
        // A new capture for each kind, so the count of one line below is for this kind alone.
        eng::LogCapture log;
        ext::AppShare::showShareDialog("Aha!", kind, "/data/pic.jpg");
        // The bridge is not cleared between kinds, so an empty list here also covers the kinds
        // already tried.
        EXPECT_TRUE(bridge.calls().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(std::to_string(kind)));
    }
}

}  // namespace
