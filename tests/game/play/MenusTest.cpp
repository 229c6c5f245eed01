// The menus in the real program, headless: the top menu's ways to the title collection and the
// key shop and back, the review prompt of the fourth launch, a door bought for good, and a
// share from a title's detail that earns nothing.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace aha::play
