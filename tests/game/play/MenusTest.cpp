// The menus in the real program, headless: the top menu's ways to the title collection and the
// key shop and back, the review prompt of the fourth launch, a door bought for good, and a
// share from a title's detail that earns nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "AhaRun.h"

namespace aha::play {
namespace {

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AhaRun::packAvailable()) {
            GTEST_SKIP() << "no baked pack at " << AhaRun::packDir();
        }
    }
    void set(const std::string& key, const std::string& value) {
        ASSERT_EQ(aha.store({"set", key, value}).exitCode, 0) << key;
    }
    std::string get(const std::string& key) { return aha.store({"get", key}).out; }
    // The names of the scenes that started, in order.
    static std::vector<std::string> scenes(const AhaResult& r) {
        std::vector<std::string> names;
        for (const auto& e : r.ofKind("scene")) {
            names.push_back(e["name"]);
        }
        return names;
    }

    AhaRun aha;
};

TEST_F(MenusTest, TheTopMenuLeadsToTheTitlesAndTheShopAndBothLeadBack) {
    const AhaResult r = aha.play(
        "tap btnRecord\n"
        "wait-scene title 2\n"
        "tap btnTop\n"
        "wait-scene top 2\n"
        "tap btnBuyKey\n"
        "wait-scene shop 2\n"
        "tap btnTop\n"
        "wait-scene top 2\n",
        {"--start", "top"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(scenes(r), (std::vector<std::string>{"top", "title", "top", "shop", "top"}));
    EXPECT_TRUE(r.find("host", {{"method", "trackView"}, {"args", {"称号一覧"}}}));
    EXPECT_TRUE(r.find("host", {{"method", "trackView"}, {"args", {"扉の鍵"}}}));
}

TEST_F(MenusTest, TheFourthLaunchAsksForAReviewOnce) {
    set("launching_count", "3");  // this start makes it 4
    const AhaResult r = aha.play(
        "expect visible DialogReview\n"
        "expect store launching_count 1\n"
        "tap btnClose\n"
        "wait 0.2\n"
        "tap btnRecord\n"
        "wait-scene title 2\n"
        "tap btnTop\n"
        "wait-scene top 2\n"
        "expect hidden DialogReview\n",
        {"--start", "top"});
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(get("launching_count"), "1\n");
}

TEST_F(MenusTest, ADoorBoughtIsPaidAndOpenedInOneFlushAndStaysOpen) {
    set("point", "7");
    const AhaResult r = aha.play(
        "tap btnKey02\n"
        "mark\n"
        "tap btnYes\n"
        "expect store point 2\n"
        "expect store stage_release_line2 true\n"
        "expect event \"method\":\"trackEvent\",\"args\":[\"開放\",\"鍵開放\",\"扉2\"]\n"
        "tap btnClose\n"
        "wait 0.2\n",
        {"--start", "shop"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    // No flush between the payment and the open line.
    size_t paid = r.events.size(), opened = r.events.size();
    for (size_t i = 0; i < r.events.size(); ++i) {
        const auto& e = r.events[i];
        if (e["kind"] == "store" && e["key"] == "point" && e["value"] == 2) {
            paid = i;
        }
        if (e["kind"] == "store" && e["key"] == "stage_release_line2" && e["value"] == true) {
            opened = i;
        }
    }
    ASSERT_LT(paid, opened) << r.describe();
    for (size_t i = paid; i < opened; ++i) {
        EXPECT_NE(r.events[i]["kind"], "flush") << r.events[i].dump();
    }
    EXPECT_EQ(get("point"), "2\n");
    EXPECT_EQ(get("stage_release_line2"), "true\n");

    // The next visit: the door is open and takes no tap.
    const AhaResult again = aha.play(
        "mark\n"
        "tap btnKey02\n"
        "wait 0.3\n"
        "expect no-event \"kind\":\"se\"\n"
        "expect hidden Dialog\n",
        {"--start", "shop"});
    EXPECT_EQ(again.exitCode, 0) << again.describe();
}

TEST_F(MenusTest, AShareFromATitlesDetailShowsTheTopPictureAndEarnsNothing) {
    for (int s = 1; s <= 5; ++s) {
        set("stage_clear" + std::to_string(s), "true");
    }
    const AhaResult r = aha.play(
        "tap btnTitle01\n"
        "wait 0.2\n"
        "tap btnNext\n"
        "tap btnTwitter\n"
        "wait 0.2\n"
        "expect hidden share_hint\n"
        "tap btnShare\n"
        "expect event twitter/top.jpg\n"
        "host share-returned\n"
        "wait 1.5\n"
        "expect store point 0\n"
        "expect no-event \"name\":\"share_callback\"\n",
        {"--start", "title"});
    EXPECT_EQ(r.exitCode, 0) << r.describe();
}

// The node dump gives an armature's bones where they are drawn: the navigator beside the
// title's second page, anchored by her top-right corner, has her bones fill exactly her box.
TEST_F(MenusTest, TheDumpPlacesTheNavigatorsBonesWhereTheyAreDrawn) {
    for (int s = 1; s <= 5; ++s) {
        set("stage_clear" + std::to_string(s), "true");
    }
    const std::string file = aha.scratch("detail.json");
    const AhaResult r =
        aha.play("tap btnTitle01\nwait 0.5\ntap btnNext\nwait 0.5\ndump " + file + "\n",
                 {"--start", "title"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    std::ifstream in(file);
    const nlohmann::json tree = nlohmann::json::parse(in);
    std::vector<const nlohmann::json*> armatures;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
        if (node["type"] == "Armature" && node["name"] == "NaviCharAnimation") {
            armatures.push_back(&node);
        }
        for (const auto& child : node["children"]) {
            walk(child);
        }
    };
    walk(tree);
    ASSERT_EQ(armatures.size(), 1u);
    const auto& box = (*armatures[0])["rect"];
    // What the bones cover is the box (the box is their first pose's bounds).
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    int bones = 0;
    for (const auto& bone : (*armatures[0])["children"]) {
        const auto& rect = bone["rect"];
        if (bone["type"] != "Bone" || !bone["visible"].get<bool>() || rect[2] == 0) {
            continue;
        }
        ++bones;
        left = std::min(left, rect[0].get<float>());
        bottom = std::min(bottom, rect[1].get<float>());
        right = std::max(right, rect[0].get<float>() + rect[2].get<float>());
        top = std::max(top, rect[1].get<float>() + rect[3].get<float>());
    }
    // The standing movement sways her a little from that pose.
    EXPECT_NEAR(left, box[0].get<float>(), 5);
    EXPECT_NEAR(bottom, box[1].get<float>(), 5);
    EXPECT_NEAR(right, box[0].get<float>() + box[2].get<float>(), 5);
    EXPECT_NEAR(top, box[1].get<float>() + box[3].get<float>(), 5);
    EXPECT_GT(bones, 3);
}

}  // namespace
}  // namespace aha::play
