// The ad manager: which network the configuration's interstitial entries preload and show,
// the banner and the rewarded video, as calls reaching the host.
#include "game/ads/AdManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/RecordingHostBridge.h"
#include "game/ads/Orvex.h"
#include "game/platform/BuildSettings.h"

namespace {

using eng::Value;
using eng::ValueVector;

// Every test drives the static ad calls and then compares the Java calls they made, in order, with
// ready-made Call values. The network list goes straight into the shared ad configuration through
// configure, with no request or reply status involved, and the recording bridge stands in for the
// host. Configuration, build settings and the shared bridge outlive a single test, so the fixture
// resets them on both sides, and takeCalls empties the record between steps.
const std::string kActivity = "org/ahaphoto/app/AppActivity";
const std::string kNend = "org/ahaphoto/app/NendInterstitialModule";
const std::string kApiKey = "0123456789abcdef0123456789abcdef01234567";

// The defaulted comparison covers all four members, so a wrong signature or argument fails a test
// as surely as a wrong method name.
struct Call {
    std::string className, method, signature;
    ValueVector args;
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Call; a
// failed comparison then shows readable calls.
void PrintTo(const Call& call, std::ostream* out) {
    *out << call.className << "." << call.method << " " << call.signature << " "
         << Value(call.args).getDescription();
}

const Call kPreloadAdfurikun{kActivity, "loadIntersAd", "()V", {}};
const Call kShowAdfurikun{kActivity, "showIntersAd", "()V", {}};
// The key comes first and the spot id second, both as strings; they must match what SetUp puts
// into the build settings.
const Call kPreloadNend{kNend,
                        "createNADInterstitial",
                        "(Ljava/lang/String;Ljava/lang/String;)V",
                        {Value(kApiKey), Value("424242")}};
const Call kShowNend{kNend, "showNADInterstitialView", "()V", {}};

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Orvex::reset();
        BuildSettings::get().reset();
        BuildSettings::get().set("nend.api_key", kApiKey);
        BuildSettings::get().set("nend.spot_id", "424242");
        eng::HostBridge::setShared(&bridge);
    }
    // The bridge is a member of the fixture, so the shared pointer has to be taken back before the
    // fixture is destroyed.
    void TearDown() override {
        eng::HostBridge::setShared(nullptr);
        BuildSettings::get().reset();
        Orvex::reset();
    }

    // The interstitial entries of the configuration, by network id.
    static void configure(const std::vector<int>& networks) {
        // For {5, 1} the text becomes {"3": [{"ad_network_id": "5", "frequency":
        // "50"},{"ad_network_id": "1", "frequency": "50"}]}. The ids are strings because the
        // configuration reads a JSON number there as 0.
        std::string text = R"({"3": [)";
        for (size_t i = 0; i < networks.size(); ++i) {
            text += (i ? "," : "") + std::string(R"({"ad_network_id": ")") +
                    std::to_string(networks[i]) + R"(", "frequency": "50"})";
        }
        text += "]}";
        std::string error;
        Orvex::setJsonData(Json::parse(text, error));
        ASSERT_EQ(error, "");
    }

    std::vector<Call> takeCalls() {
        std::vector<Call> calls;
        for (const auto& c : bridge.calls()) {
            calls.push_back({c.className, c.method, c.signature, c.args});
        }
        bridge.clear();
        return calls;
    }

    eng::LogCapture log;  // the host has none of the methods, and says so
    // Declared before the bridge, which is built on it, and therefore destroyed after it.
    eng::MainThreadQueue queue;
    eng::RecordingHostBridge bridge{queue};
};

TEST_F(AdManagerTest, TheConfigurationChoosesTheInterstitialNetwork) {
    struct Case {
        const char* what;
        std::vector<int> networks;  // empty: no configuration at all
        std::vector<Call> preloaded;
        std::vector<Call> shown;  // by showInterstitialAd(0)
    };
    // Preloading walks the whole list and skips 0, while showing looks at one entry: {0, 5, 0, 2}
    // preloads Nend and Adfurikun but shows nothing, as entry 0 is network 0. Without a
    // configuration nothing is preloaded, yet Adfurikun is shown.
    const Case cases[] = {
        {"Nend, then Adfurikun", {5, 1}, {kPreloadNend, kPreloadAdfurikun}, {kShowNend}},
        {"none", {0}, {}, {}},
        {"not configured", {}, {}, {kShowAdfurikun}},
        {"Adfurikun", {1}, {kPreloadAdfurikun}, {kShowAdfurikun}},
        {"an unknown id is Adfurikun", {7}, {kPreloadAdfurikun}, {kShowAdfurikun}},
        {"none first", {0, 5, 0, 2}, {kPreloadNend, kPreloadAdfurikun}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Orvex::reset();
        if (!c.networks.empty()) {
            configure(c.networks);
        }
        Ads::AdManager::loadInterstitialAd();
        EXPECT_EQ(takeCalls(), c.preloaded);

        // Cleared so that the line looked for below comes from the show call, which logs even when
        // it reaches no host method.
        log.clear();
        Ads::AdManager::showInterstitialAd(0);
        EXPECT_EQ(takeCalls(), c.shown);
        EXPECT_TRUE(log.contains("showInterstitial"));
    }
}

TEST_F(AdManagerTest, AnyEntryCanBeShown) {
    configure({1, 5, 0});
    const std::vector<std::vector<Call>> shown = {
        {kShowAdfurikun}, {kShowNend}, {}, {kShowAdfurikun}};
    // Index 3 lies past the three entries and falls back to Adfurikun, unlike index 2, whose
    // network 0 shows nothing.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        Ads::AdManager::showInterstitialAd(index);
        EXPECT_EQ(takeCalls(), shown[index]);
    }
}

TEST_F(AdManagerTest, TheNendKeyNeverReachesTheLog) {
    configure({5});
    log.clear();
    Ads::AdManager::loadInterstitialAd();
    // Proves that the key did go to the host; otherwise its absence from the log would mean
    // little.
    ASSERT_EQ(takeCalls(), std::vector<Call>{kPreloadNend});
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
    }
}

TEST_F(AdManagerTest, BannerAndRewardedVideo) {
    Ads::AdManager::loadBanner();
    Ads::AdManager::showVideo();
    EXPECT_EQ(takeCalls(), (std::vector<Call>{{kActivity, "loadBannerAd", "()V", {}},
                                              {kActivity, "showVideo", "()V", {}}}));

    // With no host method to answer, the result is false; the handler set next turns it to true.
    EXPECT_FALSE(Ads::AdManager::canShowVideo());
    bridge.setMethod(kActivity, "canShowVideo", "()Z",
                     [](const ValueVector&) { return Value(true); });
    EXPECT_TRUE(Ads::AdManager::canShowVideo());
}

}  // namespace
