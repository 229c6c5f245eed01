// The rules over the saved progress: which stage a clear opens a line with, what the points
// buy, the rewards paid once, the tutorials' flags, and the schema's value for what is absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/state/Progress.h"
#include "game/state/StoreKeys.h"

namespace {

class ProgressTest : public GameFixture {
protected:
    // Writes the flags straight to the store, bypassing saveClear(), so no line opens as a side
    // effect.
    void clear(std::initializer_list<int> stages) {
        for (int s : stages) {
            store()->setBoolForKey(StoreKeys::stageClear(s), true);
        }
    }
    // Over this test's store, which SetUp makes afresh.
    Progress progress() { return Progress(*store()); }
};

TEST_F(ProgressTest, TheBoardIsFiveLinesOfFive) {
    EXPECT_EQ(Progress::lineOf(1), 0);
    EXPECT_EQ(Progress::lineOf(5), 0);
    EXPECT_EQ(Progress::lineOf(6), 1);
    EXPECT_EQ(Progress::lineOf(25), 4);
    EXPECT_EQ(Progress::stageAt(0, 0), 1);
    EXPECT_EQ(Progress::stageAt(4, 4), 25);
    EXPECT_EQ(Progress::firstOf(2), 11);
}

TEST_F(ProgressTest, AbsentKeysReadAsTheSchemaSays) {
    EXPECT_EQ(progress().lastPlayStage(), 1);
    EXPECT_EQ(progress().points(), 0);
    EXPECT_FALSE(progress().flag(StoreKeys::TutorialEnd));
    EXPECT_FALSE(progress().isLineOpen(0)) << "the start-up seeds line 0, not the store";
}

struct ClearCase {
    const char* name;
    std::vector<int> before;
    int stage;
    int opened;  // the line the clear opens, -1 none
};

class ProgressClearTest : public ProgressTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ProgressClearTest, TheFourthClearOfALineOpensTheNextInTheSameFlush) {
    const ClearCase& c = GetParam();
    // One at a time because clear() takes an initializer list, to which a vector does not convert.
    for (int s : c.before) {
        clear({s});
    }
    EXPECT_EQ(progress().saveClear(c.stage), c.opened);
    EXPECT_TRUE(progress().isCleared(c.stage));
    if (c.opened >= 0) {
        EXPECT_TRUE(progress().isLineOpen(c.opened));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgressClearTest,
                         ::testing::Values(ClearCase{"first", {}, 1, -1},
                                           ClearCase{"third", {1, 2}, 3, -1},
                                           ClearCase{"fourth", {1, 2, 3}, 5, 1},
                                           ClearCase{"fourthOfLine3", {16, 17, 18}, 20, 4},
                                           ClearCase{"lastLineOpensNothing", {21, 22, 23}, 24, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, AnOpenLineIsNotOpenedAgain) {
    clear({1, 2, 3});
    store()->setBoolForKey(StoreKeys::stageReleaseLine(1), true);
    EXPECT_EQ(progress().saveClear(4), -1);
}

// The same flags give opposite answers on the two sides of TutorialEnd: before it stage 1 plays
// though its line is closed, after it the line alone decides.
TEST_F(ProgressTest, AStagePlaysWhenItsLineIsOpenOnceTheTutorialsAreOver) {
    store()->setBoolForKey(StoreKeys::stageReleaseLine(1), true);
    EXPECT_TRUE(progress().isOpen(1));
    EXPECT_FALSE(progress().isOpen(6)) << "during the tutorials only stage 1";
    store()->setBoolForKey(StoreKeys::TutorialEnd, true);
    EXPECT_FALSE(progress().isOpen(1)) << "line 0 is not seeded here";
    EXPECT_TRUE(progress().isOpen(6));
    EXPECT_FALSE(progress().isOpen(11));
}

// Four clears open the next line, but a line clear takes all five, and the all clear all 25.
TEST_F(ProgressTest, ALineClearAndAllClear) {
    clear({21, 22, 23, 24});
    EXPECT_FALSE(progress().isLineClear(4));
    clear({25});
    EXPECT_TRUE(progress().isLineClear(4));
    EXPECT_FALSE(progress().isAllClear());
    for (int s = 1; s <= 20; ++s) {
        clear({s});
    }
    EXPECT_TRUE(progress().isAllClear());
}

// Three points against a price of 4 change nothing at all, neither the line nor the points. Having
// exactly the price is enough.
TEST_F(ProgressTest, ALineIsBoughtOnlyWithEnoughPoints) {
    store()->setIntegerForKey(StoreKeys::Point, 3);
    EXPECT_FALSE(progress().buyLine(2, 4));
    EXPECT_FALSE(progress().isLineOpen(2));
    EXPECT_EQ(progress().points(), 3);
    EXPECT_TRUE(progress().buyLine(2, 3));
    EXPECT_TRUE(progress().isLineOpen(2));
    EXPECT_EQ(progress().points(), 0);
}

TEST_F(ProgressTest, ASharePaysOncePerStageAndAReviewOnce) {
    EXPECT_FALSE(progress().rewardShare(0)) << "no stage, no reward";
    EXPECT_TRUE(progress().rewardShare(7));
    EXPECT_FALSE(progress().rewardShare(7));
    EXPECT_TRUE(progress().rewardShare(8));
    EXPECT_TRUE(progress().rewardReview());
    EXPECT_FALSE(progress().rewardReview());
    progress().addPoint();
    // One point each from the shares of stages 7 and 8, the review and addPoint(). The refused
    // calls added none.
    EXPECT_EQ(progress().points(), 4);
}

TEST_F(ProgressTest, TheTutorialsFlags) {
    // The fifth tutorial sets more than its own flag: tutorial 4's and the one that ends the
    // tutorials go with it.
    EXPECT_TRUE(progress().finishTutorial(5));
    for (const char* key :
         {StoreKeys::Tutorial04End, StoreKeys::Tutorial05End, StoreKeys::TutorialEnd}) {
        EXPECT_TRUE(progress().flag(key)) << key;
    }
    EXPECT_FALSE(progress().finishTutorial(101)) << "a story is no tutorial";
    // Each tutorial from 1 to 11 must have at least one flag to set when it finishes.
    for (int n = 1; n <= 11; ++n) {
        EXPECT_FALSE(Progress::tutorialFlags(n).empty()) << n;
    }
}

}  // namespace
