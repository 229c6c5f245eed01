// A button that leads to another scene plays its tap, and the next scene, built in the same
// frame, stops the effects of the old one: the tap must survive that stop to be heard.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PlayRun.h"

namespace aha::play {
namespace {

struct Way {
    const char* name;
    std::vector<std::string> start;
    bool tutorialsSeen;
    std::string script;  // ends with the tap that changes the scene
    const char* next;    // the scene it leads to
};

std::ostream& operator<<(std::ostream& out, const Way& w) {
    return out << w.name;
}

class TapSoundTest : public PlayRun, public ::testing::WithParamInterface<Way> {};

TEST_P(TapSoundTest, TheTapThatChangesTheSceneIsNotStoppedInItsFrame) {
    const Way& w = GetParam();
    if (w.tutorialsSeen) {
        seeAllTutorials();
        setTrue({"stage_clear1"});
    }
    const AhaResult r = aha.play(w.script + "\nwait-scene " + w.next + " 3\nquit\n", w.start);
    ASSERT_EQ(r.exitCode, 0) << r.describe();

    // The frame of the tap: the last effect started before the next scene ran.
    double tapTime = -1;
    for (const auto& e : r.events) {
        if (e["kind"] == "scene" && e["name"] == w.next) {
            break;
        }
        if (e["kind"] == "se" && e["action"] == "play") {
            tapTime = e["t"].get<double>();
        }
    }
    ASSERT_GE(tapTime, 0) << r.describe();
    std::vector<nlohmann::json> started, stops;
    for (const auto& e : r.ofKind("se")) {
        if (e["t"].get<double>() == tapTime) {
            (e["action"] == "play" ? started : stops).push_back(e);
        }
    }
    for (const auto& stop : stops) {
        EXPECT_NE(stop["action"], "stop_all") << r.describe();
        for (const auto& play : started) {
            EXPECT_NE(stop["handle"], play["handle"]) << r.describe();
        }
    }
}

const Way kWays[] = {
    {"PlayOnTheTop", {"--start", "top"}, false, "tap btnStart", "play"},
    {"PhotosOnTheTop", {"--start", "top"}, false, "tap btnStage", "stage_select"},
    {"KeyShopOnTheTop", {"--start", "top"}, false, "tap btnBuyKey", "shop"},
    {"MyTitlesOnTheTop", {"--start", "top"}, false, "tap btnRecord", "title"},
    {"TopOnTheBoard", {"--start", "stage_select"}, false, "tap btnTop", "top"},
    // Photo 1's cell, the one open cell of a first board.
    {"APhotoOnTheBoard", {"--start", "stage_select"}, false, "tap-at 92 952", "play"},
    {"DetailsOnThePlay",
     {"--start", "play", "--stage", "1", "--origin", "1"},
     true,
     "wait 7\ntap btnDetail",
     "detail"},
};

INSTANTIATE_TEST_SUITE_P(Ways, TapSoundTest, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aha::play
