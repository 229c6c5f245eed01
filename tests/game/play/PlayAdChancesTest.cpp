// The ads after a play in the program, against the loopback ad service: a hundred seeded plays
// of one stage, each ended by a wrong tap, counting the interstitials asked of the host and the
// movie offers the player closes.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "PlayRun.h"

namespace aha::play {
namespace {

constexpr int kPlays = 100;

struct AdCase {
    const char* name;
    const char* reply;  // the service's reply; nullptr: no service, nothing configured
    bool videoReady;
    bool tutorialsDone;
    int interstitialMin, interstitialMax;
    int offerMin, offerMax;
};

std::ostream& operator<<(std::ostream& out, const AdCase& c) {
    return out << c.name;
}

class PlayAdChancesTest : public PlayRun, public ::testing::WithParamInterface<AdCase> {
protected:
    // One play of stage 3 lost on cell 1, then "try again". The movie offer's close button
    // sits where the result view has no button, so the tap that closes an offer is harmless
    // without one; the host's interstitial is gone after its 5 s.
    static std::string plays() {
        std::string s = "wait-scene play\n";
        for (int i = 0; i < kPlays; ++i) {
            s += "wait 6.5\ntap-cell 1\nexpect visible imgResult02\nwait 6\n"
                 "tap-at 586 898\nwait 0.5\ntap btnReplay\n";
        }
        return s + "quit\n";
    }
    static int count(const AhaResult& r, const std::string& kind, const nlohmann::json& fields) {
        int n = 0;
        for (const auto& e : r.ofKind(kind)) {
            bool match = true;
            for (const auto& [key, value] : fields.items()) {
                match = match && e.contains(key) && e.at(key) == value;
            }
            n += match;
        }
        return n;
    }
};

TEST_P(PlayAdChancesTest, TheInterstitialAndTheOfferComeAtTheConfiguredChance) {
    const AdCase& c = GetParam();
    if (c.tutorialsDone) {
        seeAllTutorials();
    } else {
        setTrue({"tutorial01_end", "tutorial02_end", "tutorial03_end", "tutorial04_end"});
    }
    std::vector<std::string> options = {
        "--start", "play", "--stage",       "3",
        "--seed",  "11",   "--video-ready", c.videoReady ? "yes" : "no"};
    if (c.reply) {
        std::ofstream(aha.scratch("ads.json")) << c.reply;
        options.insert(options.end(), {"--ad-service", aha.scratch("ads.json")});
    }
    const AhaResult r = aha.play(plays(), options);
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    ASSERT_EQ(count(r, "se", {{"action", "play"}, {"id", 27}}), kPlays);
    const int interstitials = count(r, "host", {{"method", "showIntersAd"}});
    const int offers = count(r, "se", {{"action", "play"}, {"id", 21}});  // each one closed
    EXPECT_GE(interstitials, c.interstitialMin);
    EXPECT_LE(interstitials, c.interstitialMax);
    EXPECT_GE(offers, c.offerMin);
    EXPECT_LE(offers, c.offerMax);
}

// Of 100 plays, 30 % is 30 with a standard deviation of 4.6, 40 % is 40 with 4.9.
INSTANTIATE_TEST_SUITE_P(
    Configurations, PlayAdChancesTest,
    ::testing::Values(AdCase{"ThirtyPercent",
                             R"({"status":200,"3":[{"ad_network_id":"1","frequency":"30"}],)"
                             R"("release_status":"0"})",
                             true, true, 15, 45, 0, 0},
                      AdCase{"ZeroMeansTheDefaults",
                             R"({"status":200,"3":[{"ad_network_id":"1","frequency":"0"}],)"
                             R"("5":[{"ad_network_id":"1","frequency":"0"}],"release_status":"0"})",
                             true, true, kPlays, kPlays, 25, 55},
                      AdCase{"NoVideoNoOffer",
                             R"({"status":200,"5":[{"ad_network_id":"1","frequency":"0"}],)"
                             R"("release_status":"0"})",
                             false, true, 0, 0, 0, 0},
                      AdCase{"NothingConfigured", nullptr, true, true, 0, 0, 0, 0},
                      AdCase{"ReleaseStatusOne",
                             R"({"status":200,"3":[{"ad_network_id":"1","frequency":"0"}],)"
                             R"("5":[{"ad_network_id":"1","frequency":"0"}],"release_status":"1"})",
                             true, true, 0, 0, 0, 0},
                      AdCase{"BeforeTheTutorialsEnd",
                             R"({"status":200,"3":[{"ad_network_id":"1","frequency":"0"}],)"
                             R"("5":[{"ad_network_id":"1","frequency":"0"}],"release_status":"0"})",
                             true, false, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aha::play
