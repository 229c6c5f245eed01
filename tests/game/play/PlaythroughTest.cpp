// The whole game from a fresh install, played through the real program the way a player would:
// the first stage with every tutorial (a miss first, then a win), points from shares, a movie and
// the review, a door bought in the key shop, all 25 stages solved on their answer cells, the
// five titles opened, the ending watched to its end, and the top scene afterwards without a
// second ending. The store at the end holds what the play earned and spent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "PlayRun.h"
#include "engine/base/Value.h"

namespace aha::play {
namespace {

// Movie offers after every play once the tutorials are over; no interstitials.
constexpr const char* kAdConfig = R"({"status": 200, "5": [{"frequency": "100"}]})";

class PlaythroughTest : public PlayRun {
protected:
    // The script's lines before the one a failure names ("LINE: ..."), to read it by.
    static std::string around(const std::string& script, const std::string& err) {
        const int failed = std::atoi(err.substr(err.rfind('\n', err.find(": ")) + 1).c_str());
        std::string out;
        int n = 0;
        size_t at = 0;
        while (at < script.size()) {
            const size_t end = script.find('\n', at);
            ++n;
            if (n >= failed - 12 && n <= failed) {
                out += std::to_string(n) + "  " + script.substr(at, end - at) + "\n";
            }
            at = end == std::string::npos ? script.size() : end + 1;
        }
        return out;
    }
    static std::string stageTime(int stage) {
        return eng::valueAtPath(settings(), "stage/" + std::to_string(stage) + "/time").asString();
    }
    static std::string cell(int stage) { return std::to_string(answersOf(stage).front()); }
    // Through a scenario, and past the 0.4 s after it in which the scene takes no tap.
    static std::string through(int number) { return tapsThrough(number) + "wait 0.5\n"; }

    // The first play ever: tutorial 1, the countdown, tutorial 2 over the running gauge,
    // tutorial 3 once the photo has changed, a miss with tutorial 4, the same photo again and
    // a win with tutorial 5.
    static std::string firstStage() {
        return "tap btnStart\n"
               "wait-scene play\n"
               "wait 1\n" +
               through(1) +
               "wait 6.6\n"
               "expect store tutorial01_end true\n" +
               through(2) + "wait " + stageTime(1) + "\nwait 2\nexpect visible imgTextBox\n" +
               through(3) +
               "expect store tutorial03_end true\n"
               "tap-cell " +
               std::to_string(neighbourOf(1)) +
               "\n"
               "wait 1\n"
               "expect visible imgResult02\n" +
               through(4) +
               "tap btnReplay\n"
               "wait 6.6\n"
               "tap-cell " +
               cell(1) +
               "\n"
               "wait 1\n"
               "expect visible imgResult01\n" +
               through(5) + "expect store tutorial_end true\n";
    }

    // A share from the result view: the host's sheet, back from it, the notice a second later.
    static std::string share() {
        return "tap btnTwitter\n"
               "wait 0.3\n"
               "tap btnShare\n"
               "host share-returned\n"
               "wait 1.2\n"
               "tap btnClose\n"  // the notice
               "wait 0.3\n"
               "tap btnClose\n"  // the share dialog
               "wait 0.3\n";
    }

    // A later play from its countdown on, solved on the first answer cell, the movie offer
    // closed (or watched), then the result view's next button.
    static std::string solve(int stage, bool watchTheMovie, const std::string& then) {
        std::string s = "wait-scene play\nwait 6.6\ntap-cell " + cell(stage) +
                        "\nwait 1\nexpect visible imgResult01\nexpect hidden DialogMovie\n"
                        "wait 0.6\nexpect visible DialogMovie\n";
        if (watchTheMovie) {
            s += "tap btnShare\nwait 0.3\nhost movie-watched\nwait 1.2\ntap btnClose\nwait 0.3\n";
        } else {
            s += "tap btnClose\nwait 0.3\n";
        }
        return s + then;
    }

    static std::string keyShop() {
        return "tap btnTop\n"
               "wait-scene top\n"
               "tap btnBuyKey\n"
               "wait-scene shop\n"
               "wait 1\n" +
               through(11) +
               "tap btnKey01\n"
               "wait 0.3\n"
               "tap btnYes\n"
               "wait 0.3\n"
               "expect store point 0\n"
               "expect store stage_release_line1 true\n"
               "tap btnClose\n"
               "wait 0.3\n"
               "tap btnTop\n"
               "wait-scene top\n";
    }

    static std::string ending() {
        return "wait-scene top\n"
               "wait 1\n"
               "expect visible btnCall\n"
               "tap btnCall\n"
               "wait 8.2\n"
               "expect store show_ending true\n"
               "wait-scene top\n"
               "wait 2\n"
               "expect hidden btnCall\n";
    }

    static std::string titles() {
        std::string s = "tap btnRecord\nwait-scene title\nwait 1\n" + through(10);
        for (int n = 1; n <= 5; ++n) {
            // The detail's second page has the share, review and list buttons.
            s += "tap btnTitle0" + std::to_string(n) + "\nwait 0.5\ntap btnNext\nwait 0.3\n";
            if (n == 1) {
                s += "tap btnReview\nwait 0.3\ntap btnShare\nwait 0.3\n"
                     "tap btnClose\nwait 0.3\ntap btnClose\nwait 0.3\n";
            }
            s += "tap btnTitleList\nwait 0.5\n";
        }
        return s + "tap btnTop\nwait-scene top\nwait 2\nexpect hidden btnCall\n";
    }
};

TEST_F(PlaythroughTest, TheWholeGameFromAFreshInstall) {
    std::ofstream(aha.scratch("ads.json")) << kAdConfig;
    std::string script = "wait-scene top 15\n" + firstStage() + share();
    script += "tap btnNext\n" + solve(2, true, share());  // 3 points
    script += keyShop();                                  // door 1 for 3
    // Continue: the last stage chosen is 2 again (cleared, so no point for it this time).
    script += "tap btnStart\n" + solve(2, false, "tap btnNext\n");
    for (int stage = 3; stage <= 25; ++stage) {
        script += solve(stage, false, stage < 25 ? "tap btnNext\n" : "tap btnTop\n");
    }
    script += ending() + titles();

    // What the play earned and spent: two shares and a movie paid the door; the review is left.
    script +=
        "expect store point 1\n"
        "expect store get_review_item true\n"
        "expect store show_ending true\n"
        "expect store sns_shared1 true\n"
        "expect store sns_shared2 true\n"
        "expect store sns_shared3 false\n"
        "expect store tutorial_keystore_end true\n"
        "expect store tutorial_title_end true\n";
    for (int stage = 1; stage <= 25; ++stage) {
        script += "expect store stage_clear" + std::to_string(stage) + " true\n";
    }
    for (int line = 0; line < 5; ++line) {
        script += "expect store stage_release_line" + std::to_string(line) + " true\n";
    }
    const AhaResult r = aha.play(script, {"--ad-service", aha.scratch("ads.json"), "--seed", "3"});
    ASSERT_EQ(r.exitCode, 0) << around(script, r.err) << r.describe();

    // One ending, and the door paid with the points of the play.
    int endings = 0;
    for (const auto& e : r.ofKind("host")) {
        endings += e.dump().find("エンディング") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(r.find("host", {{"method", "showVideo"}})) << "the movie was offered and played";
}

}  // namespace
}  // namespace aha::play
