// The start of the real game in the program: the launch count over several starts, the screen
// policy of every window shape, what each kind of ad-configuration reply leads to, the
// background stopping game time, and a monkey on every scene the game has.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AhaRun.h"

namespace aha::play {
namespace {

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
    }
    // A run with a loopback ad service answering `reply`.
    AhaResult withAds(const std::string& reply, const std::string& script,
                      std::vector<std::string> extra = {}) {
        std::ofstream(aha.scratch("ads.json")) << reply;
        extra.insert(extra.end(), {"--ad-service", aha.scratch("ads.json")});
        return aha.play(script, extra);
    }
    static int countOf(const AhaResult& r, const std::string& method) {
        int n = 0;
        for (const auto& e : r.ofKind("host")) {
            n += e.value("method", "") == method ? 1 : 0;
        }
        return n;
    }
    AhaRun aha;
};

TEST_F(GameStartTest, EveryStartCountsAndForgetsTheMusic) {
    for (int start = 1; start <= 3; ++start) {
        const AhaResult r = aha.play("expect store launching_count " + std::to_string(start) +
                                         "\nexpect store stage_release_line0 true\n",
                                     {"--start", "top"});
        ASSERT_EQ(r.exitCode, 0) << r.describe();
        // Music 2 was recorded as playing when the last run ended; the start forgets it
        // before any scene asks for music, so the top scene's music starts again.
        const auto* first = r.find("store", {{"key", "play_bgm_id"}});
        ASSERT_NE(first, nullptr) << r.describe();
        EXPECT_EQ((*first)["value"], 0);
        EXPECT_TRUE(r.find("bgm", {{"action", "play"}, {"id", 2}})) << r.describe();
    }
    const AhaResult stored = aha.store({"get", "launching_count"});
    EXPECT_NE(stored.out.find("3"), std::string::npos) << stored.describe();
}

TEST_F(GameStartTest, TheScreenPolicyFollowsTheWindowsShape) {
    struct Case {
        const char* window;
        double height;  // of the visible design area: 1136 letterboxed, else the screen's
    };
    // Wider than 0.74 shows the whole design; 740 x 1000 is a float 0.74 and just above.
    const Case cases[] = {{"768x1024", 1136}, {"1536x2048", 1136}, {"740x1000", 1136},
                          {"640x1136", 1136}, {"720x1280", 1138},  {"800x1280", 1024},
                          {"600x1024", 1093}};
    for (const auto& c : cases) {
        const std::string file = aha.scratch("tree.json");
        const AhaResult r =
            aha.play("dump " + file + "\n", {"--start", "top", "--window", c.window});
        ASSERT_EQ(r.exitCode, 0) << c.window << r.describe();
        std::ifstream in(file);
        const nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(tree.is_object()) << c.window;
        EXPECT_EQ(tree["rect"][2], 640) << c.window;
        EXPECT_EQ(tree["rect"][3], c.height) << c.window;
    }
}

TEST_F(GameStartTest, EachConfigurationReplyEndsInItsResultAndPreloads) {
    struct Case {
        const char* name;
        const char* reply;
        const char* callback;
        int adfurikun, nend;  // interstitial preloads
    };
    const Case cases[] = {
        {"two networks",
         R"({"status":200,"3":[{"ad_network_id":"5","frequency":"30"},)"
         R"({"ad_network_id":"1","frequency":"10"}]})",
         "loadOrvexCallBack:200", 1, 1},
        {"no network", R"({"status":200,"3":[{"ad_network_id":"0","frequency":"30"}]})",
         "loadOrvexCallBack:200", 0, 0},
        {"status 403 still stores", R"({"status":403,"3":[{"ad_network_id":"1","frequency":"5"}]})",
         "loadOrvexCallBack:403", 1, 0},
        {"status 401 stores nothing", R"({"status":401,"3":[{"ad_network_id":"1"}]})",
         "loadOrvexCallBack:401", 0, 0},
        {"a string status is 0", R"({"status":"201","3":[{"ad_network_id":"1"}]})",
         "loadOrvexCallBack:0", 0, 0},
        {"a number frequency", R"({"status":201,"3":[{"ad_network_id":"1","frequency":30}]})",
         "loadOrvexCallBack:201", 1, 0},
        {"a broken body", R"({"status":200,"3":[)", "loadOrvexCallBack:600", 0, 0},
        {"no status", R"({"3":[{"ad_network_id":"1"}]})", "loadOrvexCallBack:600", 0, 0},
    };
    for (const auto& c : cases) {
        const AhaResult r = withAds(c.reply, "wait 0.1\n", {"--start", "top"});
        ASSERT_EQ(r.exitCode, 0) << c.name << r.describe();
        EXPECT_TRUE(r.find("log", {{"text", c.callback}})) << c.name << r.describe();
        EXPECT_EQ(countOf(r, "loadIntersAd"), c.adfurikun) << c.name;
        EXPECT_EQ(countOf(r, "createNADInterstitial"), c.nend) << c.name;
        EXPECT_TRUE(r.find("store", {{"key", "status_flag"}, {"value", 2}})) << c.name;
    }
}

TEST_F(GameStartTest, WithoutAServiceTheCallbackStillRuns) {
    const AhaResult r = aha.play("wait 0.1\n", {"--start", "top"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("log", {{"text", "Orvex load failure"}})) << r.describe();
    EXPECT_TRUE(r.find("log", {{"text", "loadOrvexCallBack:601"}})) << r.describe();
    EXPECT_EQ(countOf(r, "loadIntersAd"), 0);
    // The credentials never reach a line of the log or the event log.
    for (const auto& e : r.events) {
        EXPECT_EQ(e.dump().find("orvex:"), std::string::npos) << e.dump();
    }
}

TEST_F(GameStartTest, TheBackgroundStopsGameTime) {
    const AhaResult r = aha.play(
        "wait 1\n"
        "background\n"
        "wait 10\n"
        "expect scene splash\n"
        "foreground\n"
        "wait 2\n"
        "expect scene splash\n"
        "wait 1\n"
        "expect scene loading\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const nlohmann::json* loading = r.find("scene", {{"name", "loading"}});
    ASSERT_NE(loading, nullptr);
    EXPECT_LT(loading->at("t").get<double>(), 3.6) << "the splash lasts 3.5 s of game time";
    EXPECT_EQ(countOf(r, "clearBadge"), 2) << "at start and on coming back";
}

// From every scene, on a fresh install and on a well-played one (every tutorial seen, lines
// open, points to spend), where the monkey reaches dialogs, doors and titles. One case each, so
// ctest runs them side by side.
struct MonkeyCase {
    const char* scene;
    bool played;
};

class MonkeyTest : public GameStartTest, public ::testing::WithParamInterface<MonkeyCase> {};

TEST_P(MonkeyTest, AThousandRandomTouchesBreakNothing) {
    const MonkeyCase& c = GetParam();
    if (c.played) {
        for (const char* key :
             {"tutorial01_end", "tutorial02_end", "tutorial03_end", "tutorial04_end",
              "tutorial05_end", "tutorial_end", "stage_release_line1", "stage_release_line2",
              "stage_clear1", "stage_clear2", "stage_clear3", "stage_clear4", "stage_clear5"}) {
            ASSERT_EQ(aha.store({"set", key, "true"}).exitCode, 0);
        }
        ASSERT_EQ(aha.store({"set", "point", "12"}).exitCode, 0);
    }
    const AhaResult r = aha.play("", {"--start", c.scene, "--stage", "3", "--monkey", "1000",
                                      "--seed", c.played ? "29" : "7"});
    EXPECT_EQ(r.exitCode, 0) << c.scene << (c.played ? " played" : " fresh") << r.describe();
}

std::vector<MonkeyCase> monkeyCases() {
    std::vector<MonkeyCase> cases;
    for (bool played : {false, true}) {
        for (const char* scene :
             {"splash", "loading", "top", "stage_select", "play", "detail", "shop", "title"}) {
            cases.push_back({scene, played});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyTest, ::testing::ValuesIn(monkeyCases()),
                         [](const ::testing::TestParamInfo<MonkeyCase>& info) {
                             return std::string(info.param.scene) +
                                    (info.param.played ? "_played" : "_fresh");
                         });

}  // namespace
}  // namespace aha::play
