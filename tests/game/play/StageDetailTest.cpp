// The stage detail scene through the real program: its music and screen view, the tabs and the
// story, the first-visit tutorial, the way to the board, and a stage number that is no stage.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AhaRun.h"
#include "engine/base/FileUtils.h"

namespace aha::play {
namespace {

constexpr const char* kAdConfig = R"({"status": 200, "release_status": "0"})";

class StageDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all, so no test has to ask for the
        // pack itself.
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
    }
    // The detail scene of `stage` (0: none given) as the play scene's detail button opens it.
    static AhaResult onDetail(AhaRun& run, int stage, const std::string& script) {
        std::ofstream(run.scratch("ads.json")) << kAdConfig;
        std::vector<std::string> args = {"--start", "detail",       "--origin",
                                         "1",       "--ad-service", run.scratch("ads.json")};
        // With stage 0 the option is left out altogether rather than passed as 0; that is how the
        // last test gets a scene without a stage.
        if (stage > 0) {
            args.insert(args.end(), {"--stage", std::to_string(stage)});
        }
        return run.play("wait-scene detail\n" + script, args);
    }
    static std::string firstLine(int number) { return AhaRun::firstLineOf(number); }
    // The frame of the scene layer's picture (tag 10) in a node dump.
    static std::string pictureFrame(const std::string& dumpFile) {
        std::ifstream in(dumpFile);
        // Parsing with exceptions off turns a missing or broken dump into a discarded value. The
        // check below then returns "", and the caller's comparison fails instead of the test
        // ending in an exception.
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded() || scene["children"].empty()) {
            return "";
        }
        // The first child of the root is taken as the scene layer, and only its direct children
        // are searched; the first with tag 10 wins. A node without a tag reads as -1 and is passed
        // over. `scene` is const, so operator[] adds nothing: the "children" keys must be there.
        for (const auto& child : scene["children"][0]["children"]) {
            if (child.value("tag", -1) == 10) {
                return child.value("frame", "");
            }
        }
        return "";
    }
};

TEST_F(StageDetailTest, TheTabsSwitchThePhotographAndTheStoryIsTheStages) {
    AhaRun run;
    // The second tap on btn02 hits the tab already selected: the titles must stay as they are. The
    // sound count below relies on that tap too.
    const AhaResult r = onDetail(run, 12,
                                 "expect visible imgBeforeTitle\n"
                                 "expect hidden imgAfterTitle\n"
                                 "tap btn02\n"
                                 "expect visible imgAfterTitle\n"
                                 "expect hidden imgBeforeTitle\n"
                                 "tap btn02\n"
                                 "expect visible imgAfterTitle\n"
                                 "mark\n"
                                 "tap btn03\n"
                                 "expect visible imgBeforeTitle\n"
                                 "expect hidden imgAfterTitle\n"
                                 "wait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("bgm", {{"action", "play"}, {"id", 3}})) << "the detail's music";
    EXPECT_TRUE(r.find("host", {{"method", "trackView"}, {"args", {"写真詳細"}}}));
    // A stage's story is the scenario numbered 100 + stage: 112 for stage 12, and 101 in the test
    // without a stage.
    EXPECT_TRUE(r.find("log", {{"text", firstLine(112)}})) << r.describe();
    int taps = 0;
    for (const auto& e : r.ofKind("se")) {
        // The comparison adds 1 or 0. The defaults make an event without an action or id count as
        // 0. btn02 twice and btn03 once give the 3 expected below.
        taps += e.value("action", "") == "play" && e.value("id", 0) == 20;
    }
    EXPECT_EQ(taps, 3) << "a sound for every tap, the selected tab's too";
}

TEST_F(StageDetailTest, TheFirstVisitAfterTheTutorialsHasItsTutorialOnce) {
    AhaRun run;
    ASSERT_EQ(run.store({"set", "tutorial_end", "true"}).exitCode, 0);
    std::string script = "wait 0.2\n";
    // Ten taps must carry the tutorial to its end, since the flag expected after them is what
    // keeps it from running in the second start.
    for (int i = 0; i < 10; ++i) {
        script += "tap-at 320 150\nwait 0.3\n";
    }
    script += "expect store tutorial_detail_end true\n";
    const AhaResult first = onDetail(run, 3, script);
    ASSERT_EQ(first.exitCode, 0) << first.describe();
    EXPECT_TRUE(first.find("log", {{"text", firstLine(9)}})) << first.describe();

    // Same run and same stage, so the saved flag is what differs from the first visit.
    const AhaResult second = onDetail(run, 3, "wait 1\n");
    ASSERT_EQ(second.exitCode, 0) << second.describe();
    EXPECT_FALSE(second.find("log", {{"text", firstLine(9)}})) << "seen already";
}

TEST_F(StageDetailTest, TheBarsStageButtonOpensTheBoard) {
    AhaRun run;
    const AhaResult r = onDetail(run, 5, "tap btnStageSelect\nwait-scene stage_select 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    // This is the board's screen name; the detail scene reports another one, so its own view
    // cannot satisfy the check.
    EXPECT_TRUE(r.find("host", {{"method", "trackView"}, {"args", {"写真選択"}}}));
}

TEST_F(StageDetailTest, NoStageShowsStageOneAndSaysSo) {
    AhaRun run;
    const std::string dump = run.scratch("detail.json");
    // The dump is taken before btn03 is tapped, so the picture checked below is the one the scene
    // opened with.
    const AhaResult r = onDetail(run, 0, "dump " + dump + "\nmark\ntap btn03\nwait 0.5\n");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_TRUE(r.find("log", {{"text", "DetailScene: stage 0 is not a stage; showing stage 1"}}))
        << r.describe();
    EXPECT_EQ(pictureFrame(dump), "aha_01.jpg");
    // The story has to follow the fallback as the picture does: 101 is stage 1's, where an
    // uncorrected 0 would ask for 100.
    EXPECT_TRUE(r.find("log", {{"text", firstLine(101)}})) << r.describe();
}

}  // namespace
}  // namespace aha::play
