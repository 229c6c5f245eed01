// The game's first start as a player sees it, headless: the splash for 3.5 s, the loading
// screen handing over to the top menu, the progress the start-up writes, the ad configuration
// fetched from the loopback service, the menu music, the banner and the screen view.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "AhaRun.h"

namespace aha::play {
namespace {

// The reply of the ad-configuration service: the interstitial on network 1.
constexpr const char* kAdConfig =
    R"({"status": 200, "3": [{"ad_network_id": "1", "frequency": "30"}],)"
    R"( "5": [{"frequency": "40"}], "release_status": "0"})";

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
        std::ofstream(aha.scratch("ads.json")) << kAdConfig;
    }

    // A run with the sample ad service, as `make run` starts it.
    AhaResult play(const std::string& script, std::vector<std::string> extra = {}) {
        extra.insert(extra.end(), {"--ad-service", aha.scratch("ads.json")});
        return aha.play(script, extra);
    }

    static double timeOf(const nlohmann::json* event) {
        return event == nullptr ? -1 : event->at("t").get<double>();
    }

    AhaRun aha;
};

TEST_F(FirstStartTest, SplashThenLoadingThenTheTopMenu) {
    const AhaResult r = play("wait-scene top 10\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const auto scenes = r.ofKind("scene");
    ASSERT_EQ(scenes.size(), 3u) << r.describe();
    EXPECT_EQ(scenes[0]["name"], "splash");
    EXPECT_EQ(scenes[1]["name"], "loading");
    EXPECT_EQ(scenes[2]["name"], "top");
    // The splash shows from the first frame for 3.5 s; the loading screen follows at once.
    EXPECT_EQ(scenes[0]["t"], 0.0);
    EXPECT_GE(scenes[1]["t"].get<double>(), 3.5);
    EXPECT_LT(scenes[1]["t"].get<double>(), 3.6);
    EXPECT_GT(scenes[2]["t"].get<double>(), scenes[1]["t"].get<double>());
}

TEST_F(FirstStartTest, TheStartUpWritesTheFirstProgressAndFlushesIt) {
    const AhaResult r = play(
        "wait-scene top 10\n"
        "expect store launching_count 1\n"
        "expect store did_finish_launching true\n"
        "expect store stage_release_line0 true\n"
        "expect store stage_release_line1 false\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("store", {{"key", "launching_count"}, {"value", 1}})) << r.describe();
    EXPECT_FALSE(r.ofKind("flush").empty());
    // On disk, as a tester's tool sees it after the run.
    EXPECT_EQ(aha.store({"get", "launching_count"}).out, "1\n");
    EXPECT_EQ(aha.store({"get", "did_finish_launching"}).out, "true\n");
}

TEST_F(FirstStartTest, ASecondStartCountsAgain) {
    ASSERT_EQ(play("wait 0.1\n").exitCode, 0);
    const AhaResult second = play("wait 0.1\nexpect store launching_count 2\n");
    EXPECT_EQ(second.exitCode, 0) << second.describe();
}

// A count stored at the largest int, or above it (a damaged file: it loads as the largest), is
// kept, not wrapped, and the game starts from such a file every time.
TEST_F(FirstStartTest, ALaunchCountAtItsLargestStaysThereStartAfterStart) {
    const char* const stored[] = {"2147483647", "99999999999"};
    for (const char* count : stored) {
        SCOPED_TRACE(count);
        AhaRun run;
        std::ofstream(run.scratch("ads.json")) << kAdConfig;
        ASSERT_EQ(run.store({"set", "launching_count", "1"}).exitCode, 0);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((run.dataDir() / "progress.sqlite").c_str(), &db), SQLITE_OK);
        const std::string sql =
            std::string("UPDATE kv SET value = ") + count + " WHERE key = 'launching_count'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        for (int start = 1; start <= 2; ++start) {
            const AhaResult r = run.play("wait 0.1\nexpect store launching_count 2147483647\n",
                                         {"--ad-service", run.scratch("ads.json")});
            ASSERT_EQ(r.exitCode, 0) << "start " << start << "\n" << r.describe();
            bool said = false;
            for (const auto& line : r.ofKind("log")) {
                said = said || line.value("text", "")
                                       .find(
                                           "store: launching_count is at its "
                                           "largest value") != std::string::npos;
            }
            EXPECT_TRUE(said) << r.describe();
        }
        EXPECT_EQ(run.store({"get", "launching_count"}).out, "2147483647\n");
    }
}

TEST_F(FirstStartTest, TheAdConfigurationComesFromTheLoopbackService) {
    const AhaResult r = play("wait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const auto exchanges = r.ofKind("http");
    ASSERT_EQ(exchanges.size(), 1u) << r.describe();
    const std::string url = exchanges[0]["url"];
    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    EXPECT_NE(url.find("/orvex/Applications/getInfo"), std::string::npos) << url;
    EXPECT_EQ(url.find('@'), std::string::npos) << "credentials in " << url;
    EXPECT_EQ(exchanges[0]["status"], 200);
    EXPECT_EQ(exchanges[0]["result"], "ok");
    // Headless runs wait for the answer: it arrives in the frame after the request.
    EXPECT_LE(exchanges[0]["t"].get<double>(), 0.05);
}

TEST_F(FirstStartTest, TheTopMenuPlaysItsMusicShowsTheBannerAndCountsTheView) {
    const AhaResult r = play("wait-scene top 10\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const double top = timeOf(r.find("scene", {{"name", "top"}}));
    const nlohmann::json* music = r.find("bgm", {{"action", "play"}, {"id", 2}, {"loop", true}});
    ASSERT_TRUE(music) << r.describe();
    EXPECT_GE(music->at("t").get<double>(), timeOf(r.find("scene", {{"name", "loading"}})));
    EXPECT_LE(music->at("t").get<double>(), top);
    EXPECT_TRUE(r.find("host", {{"method", "loadBannerAd"}})) << r.describe();
    EXPECT_TRUE(r.find("host", {{"method", "trackView"}, {"args", {"トップ画面"}}}))
        << r.describe();
}

TEST_F(FirstStartTest, AFailedExpectationExitsWithOneAndItsLine) {
    const AhaResult r = play("wait 1\nexpect scene top\n");
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    EXPECT_NE(r.err.find("2: expect scene top: the running scene is 'splash'"), std::string::npos)
        << r.err;
}

TEST_F(FirstStartTest, StartingAtTheTopSkipsTheSplash) {
    const AhaResult r = play("expect scene top\nwait 0.5\n", {"--start", "top"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const auto scenes = r.ofKind("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0]["name"], "top");
    // The start-up sequence ran all the same.
    EXPECT_TRUE(r.find("store", {{"key", "launching_count"}, {"value", 1}}));
}

TEST_F(FirstStartTest, TheMonkeyPlaysTheSameTouchesForTheSameSeed) {
    const std::vector<std::string> monkey = {"--monkey", "60", "--seed", "11"};
    const AhaResult first = play("wait-scene top 10\n", monkey);
    ASSERT_EQ(first.exitCode, 0) << first.describe();
    AhaRun other;
    std::ofstream(other.scratch("ads.json")) << kAdConfig;
    std::vector<std::string> extra = monkey;
    extra.insert(extra.end(), {"--ad-service", other.scratch("ads.json")});
    const AhaResult second = other.play("wait-scene top 10\n", extra);
    ASSERT_EQ(second.exitCode, 0) << second.describe();
    // What the touches did, in the same order at the same game times.
    auto story = [](const AhaResult& r) {
        std::vector<nlohmann::json> out;
        for (const auto& e : r.events) {
            const std::string kind = e.value("kind", "");
            if (kind == "scene" || kind == "se" || kind == "bgm" || kind == "notify") {
                out.push_back(e);
            }
        }
        return out;
    };
    EXPECT_EQ(story(first), story(second));
}

TEST_F(FirstStartTest, AScreenshotOfTheTopMenu) {
    const std::string file = aha.scratch("top.png");
    const AhaResult r = play("wait-scene top 10\nscreenshot " + file + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    std::ifstream png(file, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
}  // namespace aha::play
