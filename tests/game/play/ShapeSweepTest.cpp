// Every screen the player can reach, on phones and tablets of every common shape: each scene,
// dialog, how-to page, a tutorial on each scene that has one, a story, both result views, the
// ending before and after the call, the title detail's pages and the key shop's notices. From
// the node dump of each: every shown button on the screen and not covered by another thing that
// takes touches, every modal layer taking a tap anywhere (both edges included), no text cut by
// the edge. One test per window, so ctest spreads the windows over its jobs; a screenshot of
// each screen lands in the build folder (shapes/WxH/NAME.png) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "AhaRun.h"
#include "ShapeCheck.h"

namespace aha::play {
namespace {

struct Window {
    int width, height;
};

// What a screen must be: its modal layer (none for a plain scene) and, for a layer that leaves
// the navigation bar usable, the bar whose bottom edge ends the area the layer must take.
struct Shot {
    const char* name;
    const char* modal;
    const char* above = nullptr;
};

// One run of the game: the store it starts from, where it starts, and a script whose lines
// "shot NAME" dump the screen and take its picture.
struct Visit {
    const char* name;
    std::vector<std::pair<std::string, std::string>> store;
    std::vector<std::string> args;
    const char* script;
    const char* adService = nullptr;  // the loopback ad service's reply, when the visit needs one
};

const std::vector<std::pair<std::string, std::string>>& tutorialsSeen() {
    static const std::vector<std::pair<std::string, std::string>> flags = [] {
        std::vector<std::pair<std::string, std::string>> f;
        for (const char* key :
             {"tutorial01_end", "tutorial02_end", "tutorial03_end", "tutorial04_end",
              "tutorial05_end", "tutorial_end", "tutorial_stage01_end", "tutorial_stage02_end",
              "tutorial_stage03_end", "tutorial_detail_end", "tutorial_title_end",
              "tutorial_keystore_end"}) {
            f.emplace_back(key, "true");
        }
        return f;
    }();
    return flags;
}

std::vector<std::pair<std::string, std::string>> with(
    std::vector<std::pair<std::string, std::string>> more, bool seen = true) {
    std::vector<std::pair<std::string, std::string>> all;
    if (seen) {
        all = tutorialsSeen();
    }
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

std::vector<std::pair<std::string, std::string>> cleared(int stages) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (int s = 1; s <= stages; ++s) {
        keys.emplace_back("stage_clear" + std::to_string(s), "true");
    }
    return keys;
}

const std::vector<Visit>& visits() {
    static const std::vector<Visit> all = {
        {"start-up",
         {},
         {},
         "wait 1\nshot splash\nwait-scene loading 10\nwait 0.3\nshot loading\n"},
        {"top",
         with({}),
         {"--start", "top"},
         "wait-scene top\nwait 1\nshot top\n"
         "tap btnHelp\nwait 0.5\nshot howto1\ntap btnNext\nwait 0.5\nshot howto2\n"
         "tap btnNext\nwait 0.5\nshot howto3\ntap btnClose\nwait 0.5\n"
         "tap btnTwitter\nwait 0.5\nshot share\n"},
        {"review", with({{"launching_count", "3"}}), {"--start", "top"}, "wait 1\nshot review\n"},
        {"stage select",
         with({}),
         {"--start", "stage_select"},
         "wait-scene stage_select\nwait 1\nshot stage_select\nscenario 6\nwait 3\nshot "
         "tutorial06\n"},
        {"play",
         with({}),
         {"--start", "play", "--stage", "1", "--origin", "1"},
         "wait-scene play\nwait 1\nshot play_countdown\nwait 7\nshot play\n"
         "tap btnTop\nwait 0.5\nshot back_top\ntap btnNo\nwait 0.5\n"
         "scenario 2\nwait 3\nshot tutorial02\n"},
        {"first play",
         {},
         {"--start", "play", "--stage", "1", "--origin", "1"},
         "wait-scene play\nwait 3\nshot tutorial01\n"},
        {"failure",
         with({}),
         {"--start", "play", "--stage", "1", "--origin", "1"},
         "wait-scene play\nwait 6.5\ntap-cell 1\nwait 1\nshot result_failure\n"},
        {"movie offer",
         with({}),
         {"--start", "play", "--stage", "1", "--origin", "1", "--video-ready", "yes"},
         "wait-scene play\nwait 6.5\ntap-cell 1\nwait 2.5\nshot movie\n",
         R"({"status":200,"5":[{"ad_network_id":"1","frequency":"100"}],"release_status":"0"})"},
        {"success",
         with({}),
         {"--start", "play", "--stage", "1", "--origin", "1"},
         "wait-scene play\nwait 6.5\ntap-cell 56\nwait 1\nshot result_success\n"},
        {"detail",
         with({{"tutorial_detail_end", "false"}}),
         {"--start", "detail", "--stage", "1"},
         "wait-scene detail\nwait 1\nshot detail\nscenario 9\nwait 3\nshot tutorial09\n"},
        {"story",
         with({}),
         {"--start", "detail", "--stage", "1"},
         "wait-scene detail\nwait 1\ntap btn03\nwait 3\nshot story\n"},
        {"shop",
         with({}),
         {"--start", "shop"},
         "wait-scene shop\nwait 1\nshot shop\ntap btnKey02\nwait 0.5\nshot key_shortage\n"
         "tap btnYes\nwait 0.5\nscenario 11\nwait 3\nshot tutorial11\n"},
        {"door",
         with({{"point", "7"}}),
         {"--start", "shop"},
         "wait-scene shop\nwait 1\ntap btnKey02\nwait 0.5\nshot use_key\n"
         "tap btnYes\nwait 0.5\nshot door_release\n"},
        {"titles",
         with(cleared(5)),
         {"--start", "title"},
         "wait-scene title\nwait 1\nshot title\ntap btnTitle01\nwait 0.5\nshot title_detail1\n"
         "tap btnNext\nwait 0.5\nshot title_detail2\ntap btnReview\nwait 0.5\nshot title_review\n"
         "tap btnClose\nwait 0.5\nscenario 10\nwait 3\nshot tutorial10\n"},
        {"ending",
         with(cleared(25)),
         {"--start", "top"},
         "wait-scene top\nwait 2\nshot ending\ntap btnCall\nwait 0.5\nshot ending_black\n"
         "wait 3.3\nshot ending_text\n"},
    };
    return all;
}

const std::vector<Shot>& shots() {
    static const std::vector<Shot> all = {
        {"splash", nullptr},
        {"loading", nullptr},
        {"top", nullptr},
        {"howto1", "DialogHowTo"},
        {"howto2", "DialogHowTo"},
        {"howto3", "DialogHowTo"},
        {"share", "DialogShare"},
        {"movie", "DialogMovie"},
        {"review", "DialogReview"},
        {"stage_select", nullptr},
        {"tutorial06", "Commentary"},
        {"play_countdown", nullptr},
        {"play", nullptr},
        {"back_top", "Dialog"},
        {"tutorial02", "Commentary"},
        {"tutorial01", "Commentary"},
        {"result_failure", "Result", "NaviBar"},
        {"result_success", "Result", "NaviBar"},
        {"detail", nullptr},
        {"tutorial09", "Commentary"},
        {"story", "Commentary"},
        {"shop", nullptr},
        {"key_shortage", "Dialog"},
        {"tutorial11", "Commentary"},
        {"use_key", "Dialog"},
        {"door_release", "Dialog"},
        {"title", nullptr},
        {"title_detail1", "TitleDetail"},
        {"title_detail2", "TitleDetail"},
        {"title_review", "DialogReview"},
        {"tutorial10", "Commentary"},
        {"ending", "Ending"},
        {"ending_black", "Ending"},
        {"ending_text", "Ending"},
    };
    return all;
}

std::string windowName(const Window& w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height);
}

class ShapeSweepTest : public ::testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
        pictures_ = std::filesystem::path(AHA_SHAPES_DIR) / windowName(GetParam());
        std::filesystem::create_directories(pictures_);
    }

    // Runs one visit; its dumps land in the run's scratch folder, its pictures in pictures_.
    void play(AhaRun& aha, const Visit& visit) {
        for (const auto& [key, value] : visit.store) {
            ASSERT_EQ(aha.store({"set", key, value}).exitCode, 0) << key;
        }
        std::istringstream lines(visit.script);
        std::string script, line;
        while (std::getline(lines, line)) {
            if (line.rfind("shot ", 0) == 0) {
                const std::string name = line.substr(5);
                script += "dump " + aha.scratch(name + ".json") + "\n";
                script += "screenshot " + (pictures_ / (name + ".png")).string() + "\n";
            } else {
                script += line + "\n";
            }
        }
        std::vector<std::string> args = {"--window", windowName(GetParam()), "--seed", "1"};
        if (visit.adService) {
            std::ofstream(aha.scratch("ads.json")) << visit.adService;
            args.insert(args.end(), {"--ad-service", aha.scratch("ads.json")});
        }
        args.insert(args.end(), visit.args.begin(), visit.args.end());
        const AhaResult r = aha.play(script, args);
        ASSERT_EQ(r.exitCode, 0) << visit.name << ": " << r.err;
    }

    std::filesystem::path pictures_;
};

TEST_P(ShapeSweepTest, EveryScreenIsWholeAndItsModalLayersTakeEveryTap) {
    std::map<std::string, nlohmann::json> dumps;
    for (const Visit& visit : visits()) {
        AhaRun aha;
        play(aha, visit);
        if (HasFatalFailure()) {
            return;
        }
        for (const Shot& shot : shots()) {
            std::ifstream file(aha.scratch(std::string(shot.name) + ".json"));
            if (file) {
                dumps[shot.name] = nlohmann::json::parse(file);
            }
        }
    }
    for (const Shot& shot : shots()) {
        SCOPED_TRACE(std::string(shot.name) + " on " + windowName(GetParam()));
        ASSERT_TRUE(dumps.count(shot.name)) << "the screen was not reached";
        const ShapeCheck check(dumps[shot.name]);
        std::vector<std::string> found = check.buttons();
        for (const std::string& more : check.texts()) {
            found.push_back(more);
        }
        if (shot.modal) {
            const float top = shot.above ? check.bottomOf(shot.above) : 0;
            for (const std::string& more : check.modal(shot.modal, top)) {
                found.push_back(more);
            }
        }
        for (const std::string& finding : found) {
            ADD_FAILURE() << finding;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ShapeSweepTest,
                         ::testing::Values(Window{640, 1136}, Window{640, 960}, Window{600, 1024},
                                           Window{768, 1024}, Window{739, 1000}, Window{720, 1440},
                                           Window{720, 1600}, Window{1080, 2340},
                                           Window{1200, 1920}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return windowName(info.param);
                         });

}  // namespace
}  // namespace aha::play
