// The play's 0.2 s tick on the real stages: when the change completes, when the gauge is
// empty and when time runs out, the overlay's rounding, and the tick's timing around the gauge
// and the dialogs that hold it.
#include <gtest/gtest.h>

#include <ostream>

#include "PlayFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Helper.h"
#include "game/scenes/ResultView.h"
#include "game/scenes/TimeGauge.h"
#include "game/state/GameManager.h"

namespace {

// Each test here counts ticks from the gauge, and an unseen tutorial would hold them, so all are
// marked as seen before any boot.
class PlayTickTest : public PlayFixture {
protected:
    void SetUp() override {
        // The base goes first because it sets up the store that the flags are written to.
        PlayFixture::SetUp();
        seeAllTutorials();
    }
};

// Ticks are counted from 1 at the gauge. At 0.2 s each, stage 6 completes its change on tick 50,
// after 10 s of play, and ends on tick 75, after 15 s.
struct TickCase {
    const char* name;
    int stage;
    int promptTick;   // the first tick with the change complete (0: not looked at)
    int timeOutTick;  // the tick that ends the play
};

std::ostream& operator<<(std::ostream& out, const TickCase& c) {
    return out << c.name;
}

class PlayTickTableTest : public PlayTickTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(PlayTickTableTest, ThePromptAndTheTimeOutComeOnTheirTicks) {
    const TickCase& c = GetParam();
    bootPlay(c.stage);
    ASSERT_TRUE(untilGauge());
    // Stops one tick short of the end and checks each one, so a prompt or a verdict that comes
    // early is reported with the number of its tick.
    for (int tick = 1; tick < c.timeOutTick; ++tick) {
        ASSERT_NE(nextTick(), 0) << "tick " << tick;
        if (c.promptTick != 0) {
            ASSERT_EQ(play->isChangeFinished(), tick >= c.promptTick) << "tick " << tick;
        }
        ASSERT_NE(play->getTimeGauge(), nullptr) << "tick " << tick;
        ASSERT_EQ(resultView(), nullptr) << "tick " << tick;
    }
    EXPECT_GE(play->getTimeGauge()->getPercentage(), 0);
    ASSERT_NE(nextTick(), 0);
    EXPECT_EQ(play->getTimeGauge(), nullptr) << "tick " << c.timeOutTick << " ends the play";
    EXPECT_EQ(play->getChildByTag(TimeGauge::kTag), nullptr);
    ASSERT_NE(resultView(), nullptr);
    EXPECT_TRUE(resultShows("imgResult02"));
    EXPECT_EQ(play->getOverlay()->getOpacity(), 255);
    EXPECT_FALSE(play->isScheduled(Common::kPlayTick));
    EXPECT_FALSE(GameManager::getInstance()->timeGaugeRunning);
}

// Stage 18 needs 101 ticks and not 100 for its 20 s: the hundredth brings its gauge to exactly 0,
// which does not end the play yet.
INSTANTIATE_TEST_SUITE_P(Stages, PlayTickTableTest,
                         ::testing::Values(TickCase{"TenSecondsAndFive", 6, 50, 75},
                                           TickCase{"TwentySecondsInAll", 18, 0, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTickTest, AGaugeOfExactlyZeroIsNotYetATimeOut) {
    bootPlay(18);  // 15 s of change and 5 s to answer: one percent a tick
    ASSERT_TRUE(untilGauge());
    // A hundred steps of 1 from 100 are exact in floating point, so comparing with 0.0f is sound
    // here.
    ASSERT_TRUE(ticks(100));
    ASSERT_NE(play->getTimeGauge(), nullptr);
    EXPECT_EQ(play->getTimeGauge()->getPercentage(), 0.0f);
    EXPECT_EQ(resultView(), nullptr);
    ASSERT_TRUE(ticks(1));
    EXPECT_NE(resultView(), nullptr);
}

struct OpacityCase {
    int stage;
    int tick;
    int opacity;
};

class PlayOverlayTest : public PlayTickTest, public ::testing::WithParamInterface<OpacityCase> {};

// Stage 10 adds 255 / 60 = 4.25 a tick. Tick 2 stands at 8.5 and must show 9, where rounding to
// even would give 8; tick 3 stands at 12.75 and must show 13, where cutting off would give 12.
TEST_P(PlayOverlayTest, TheOverlayShowsItsOpacityRoundedHalfAway) {
    const OpacityCase& c = GetParam();
    bootPlay(c.stage);
    ASSERT_TRUE(untilGauge());
    EXPECT_EQ(play->getOverlay()->getOpacity(), 0);
    ASSERT_TRUE(ticks(c.tick));
    EXPECT_EQ(play->getOverlay()->getOpacity(), c.opacity);
}

// Stage 10 changes in 12 s (4.25 a tick: halves on ticks 2 and 6), stage 6 in 10 s (5.1).
INSTANTIATE_TEST_SUITE_P(Ticks, PlayOverlayTest,
                         ::testing::Values(OpacityCase{10, 1, 4}, OpacityCase{10, 2, 9},
                                           OpacityCase{10, 3, 13}, OpacityCase{10, 6, 26},
                                           OpacityCase{6, 1, 5}, OpacityCase{6, 49, 250},
                                           OpacityCase{6, 50, 255}));

TEST_F(PlayTickTest, TheFirstTickComesHalfASecondAfterTheGaugeAndThenEveryFifth) {
    bootPlay(4);
    ASSERT_TRUE(untilGauge());
    // Frames at 60 a second: 30 are the 0.5 s of delay and 12 the 0.2 s between ticks.
    EXPECT_EQ(nextTick(), 30);
    EXPECT_EQ(nextTick(), 12);
    EXPECT_EQ(nextTick(), 12);
}

TEST_F(PlayTickTest, ADialogHoldsTheTickAndItRunsOnAFifthAndAHalfAfterItCloses) {
    bootPlay(4);
    ASSERT_TRUE(untilGauge());
    ASSERT_TRUE(ticks(3));
    auto* twitter = eng::ui::Helper::find<eng::ui::Button>(play->naviBar.get(), "btnTwitter");
    ASSERT_NE(twitter, nullptr);
    const eng::Size size = twitter->getContentSize();
    tapWorld(twitter->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    // Read once the dialog is open; two seconds would otherwise be worth ten ticks.
    const float held = play->getTimeGauge()->getPercentage();
    seconds(2);
    EXPECT_EQ(play->getTimeGauge()->getPercentage(), held);

    auto* close = eng::ui::Helper::find<eng::ui::Button>(play, "btnClose");
    ASSERT_NE(close, nullptr);
    const eng::Size closeSize = close->getContentSize();
    // The position is worked out beforehand and the touch sent by hand, so that no frame runs
    // between the release and the count of 18.
    const eng::Vec2 at =
        pixelOf(close->convertToWorldSpace(eng::Vec2(closeSize.width / 2, closeSize.height / 2)));
    auto* director = eng::Director::getInstance();
    director->handleTouchBegan(0, at);
    frames(1);
    director->handleTouchEnded(0, at);
    EXPECT_EQ(nextTick(), 18) << "0.3 s after the release";
    EXPECT_EQ(nextTick(), 12);
}

TEST_F(PlayTickTest, ATickStartedAgainAfterThePlayStopsItselfAndLeavesThePlayOver) {
    bootPlay(6);
    ASSERT_TRUE(untilGauge());
    tapCell(1);
    ASSERT_NE(resultView(), nullptr);
    // What a tutorial's end does, whether or not a gauge is left.
    EXPECT_TRUE(play->restartTimer(Common::kPlayTick, 0.2f, eng::REPEAT_FOREVER, 0.3f));
    // The delay of 0.3 s passes well within this, so the tick has had its chance to run and to
    // take itself off the schedule.
    seconds(1);
    EXPECT_FALSE(play->isScheduled(Common::kPlayTick));
    EXPECT_FALSE(GameManager::getInstance()->timeGaugeRunning);
    int views = 0;
    for (const auto& child : play->getChildren()) {
        // Adds 1 for each result view; a second one would mean that the late tick had ended the
        // play again.
        views += child->getTag() == ResultView::kTag;
    }
    EXPECT_EQ(views, 1);
}

}  // namespace
