// The dialogs every scene shares, the shared buttons and the navigation bar, the how-to pages:
// on a plain game layer of the real pack.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/scenes/StageText.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

using Kind = eng::RecordingAudioEngine::Kind;

// A skip raised in SetUp keeps the test body from running, but TearDown still runs, so the base
// fixture must be set up before the check.
class DialogsTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        if (!havePack()) {
            GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
        }
    }
    // A running gauge: the tick counts its calls.
    void runGauge() {
        // The dialogs go by this flag when they decide whether to hold the tick. The same timer
        // with the flag left down keeps running under a dialog.
        GameManager::getInstance()->timeGaugeRunning = true;
        // The first call comes after the 0.5 s delay and the later ones every 0.2 s, so half a
        // second gives exactly one tick. The key is the one the play itself uses, which is how a
        // dialog can find this timer.
        layer->schedule([this](float) { ++ticks; }, 0.2f, eng::REPEAT_FOREVER, 0.5f,
                        Common::kPlayTick);
    }
    int ticks = 0;
};

// The dialog starts at opacity 0 and is fully shown 0.2 s later. It is then pressed twice, once
// sliding off and once properly.
TEST_F(DialogsTest, APlainDialogClosesATenthAfterItsButtonIsReleased) {
    boot();
    layer->createDialog("Hello");
    auto* root = layer->dialogs().dialogLayer();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getLocalZOrder(), Dialogs::kPlainZ);
    EXPECT_EQ(root->getOpacity(), 0);
    seconds(0.2f);
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(shownWidget("btnYes"), nullptr);
    EXPECT_EQ(shownWidget("btnNo"), nullptr);

    // The weak handle watches the node without keeping it alive, so expiry means that the dialog
    // is really gone.
    eng::Weak<eng::Node> weak(root);
    slideOff("btnClose");
    // Three times the closing delay, so a press wrongly taken as a tap would have removed the
    // dialog by now.
    seconds(0.3f);
    EXPECT_FALSE(weak.expired()) << "a press that slid off does nothing";
    tapWidget("btnClose");
    // The release does not remove the dialog at once; it goes within the next tenth of a second.
    EXPECT_FALSE(weak.expired());
    seconds(0.1f);
    EXPECT_TRUE(weak.expired());
}

// Plain and modal dialogs are held separately: opening the modal neither replaces the plain one
// nor takes it along when it closes.
TEST_F(DialogsTest, AModalAbovePlainClosesOnItsOwn) {
    boot();
    layer->createDialog("Below");
    seconds(0.2f);
    layer->createModalDialog("Above");
    auto* modal = layer->dialogs().modalDialogLayer();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getLocalZOrder(), Dialogs::kModalZ);
    EXPECT_EQ(modal->getOpacity(), 255) << "no fade-in for the modal";
    eng::Weak<eng::Node> plain(layer->dialogs().dialogLayer());
    eng::Weak<eng::Node> weakModal(modal);
    tapWidget("btnClose");  // the front-most: the modal's
    seconds(0.2f);
    EXPECT_TRUE(weakModal.expired());
    EXPECT_FALSE(plain.expired());
}

TEST_F(DialogsTest, ANoticeAnswersWithItsNotifications) {
    struct Case {
        const char* button;
        const char* yes;
        const char* no;
        int yesPosts, noPosts;
        bool closes;
    };
    // Yes posts its name and leaves the notice open, so whoever listens has to act on it. No posts
    // its name and closes. With an empty name, no posts nothing and still closes.
    const Case cases[] = {{"btnYes", "t_yes", "t_no", 1, 0, false},
                          {"btnNo", "t_yes", "t_no", 0, 1, true},
                          {"btnNo", "t_yes", "", 0, 0, true}};
    for (const auto& c : cases) {
        // Each case gets a new director, so no dialog or scene of the case before can take the
        // tap.
        eng::Director::destroyInstance();
        boot();
        int yes = 0, no = 0;
        layer->observe("t_yes", [&yes] { ++yes; });
        layer->observe("t_no", [&no] { ++no; });
        layer->createNoticeDialog("Sure?", c.yes, c.no);
        eng::Weak<eng::Node> root(layer->dialogs().dialogLayer());
        seconds(0.2f);
        tapWidget(c.button);
        seconds(0.2f);
        EXPECT_EQ(yes, c.yesPosts) << c.button;
        EXPECT_EQ(no, c.noPosts) << c.button;
        EXPECT_EQ(root.expired(), c.closes) << c.button;
    }
}

TEST_F(DialogsTest, ALongTextWrapsAtThePanelWidthLessFifty) {
    boot();
    layer->createDialog(
        "A very long dialog text that cannot possibly fit on one line of the panel at this size");
    auto* panel = shownWidget("imgDialog");
    ASSERT_NE(panel, nullptr);
    eng::Label* label = nullptr;
    for (const auto& child : panel->getChildren()) {
        // Keeps the first label among the panel's children; later children leave it as it is.
        label = label ? label : dynamic_cast<eng::Label*>(child.get());
    }
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->getLineCount(), 1);
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), panel->getContentSize().width - 50);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.2f);
    // The text is measured by its content size, apart from the 1.2 scale checked above. The 0.01
    // allows for float rounding.
    EXPECT_LE(label->getContentSize().width, panel->getContentSize().width - 50 + 0.01f);
}

// Opening a notice while the gauge runs holds the tick, and "no" starts it again with a fresh
// delay instead of the time that was left.
TEST_F(DialogsTest, ANoticeOverARunningGaugeStopsTheTickUntilNo) {
    boot();
    runGauge();
    seconds(0.5f);
    EXPECT_EQ(ticks, 1);
    layer->createNoticeDialog("Sure?", "", "");
    seconds(2);
    EXPECT_EQ(ticks, 1) << "the gauge stands still";
    tapWidget("btnNo");  // its last frame is the first after "no"
    const int atNo = ticks;
    // The last frame of the tap counts as the first after "no", so 16 more make 17 frames, about
    // 0.283 s, still short of the delay. One more makes 18, and 18 / 60 is 0.3 s.
    frames(16);
    EXPECT_EQ(ticks, atNo);
    frames(1);
    EXPECT_EQ(ticks, atNo + 1) << "0.3 s after no";
    seconds(0.2f);
    EXPECT_EQ(ticks, atNo + 2) << "then every 0.2 s";
}

// The notice opens before the first delay is over, so no tick has happened yet. Two seconds would
// give several if "yes" let the timer go on.
TEST_F(DialogsTest, YesLeavesTheTickStopped) {
    boot();
    runGauge();
    layer->createNoticeDialog("Sure?", "", "");
    tapWidget("btnYes");
    seconds(2);
    EXPECT_EQ(ticks, 0);
}

// The same timer as in runGauge() but with timeGaugeRunning left down: the first tick comes on
// time at 0.5 s although the notice is open.
TEST_F(DialogsTest, WithoutARunningGaugeDialogsLeaveTimersAlone) {
    boot();
    layer->schedule([this](float) { ++ticks; }, 0.2f, eng::REPEAT_FOREVER, 0.5f, Common::kPlayTick);
    layer->createNoticeDialog("Sure?", "", "");
    seconds(0.5f);
    EXPECT_EQ(ticks, 1);
}

// The root moves down by what the window lacks of 1136. At 1136 it sits at -1136; at 960 the lack
// is 176, so it sits at -1312.
TEST_F(DialogsTest, DialogsFollowTheWindowsBottomEdge) {
    struct Case {
        float w, h;
    };
    for (const auto& c : {Case{640, 1136}, Case{640, 960}}) {
        eng::Director::destroyInstance();
        boot(c.w, c.h);
        layer->createDialog("Hi");
        auto* root = layer->dialogs().dialogLayer();
        EXPECT_FLOAT_EQ(root->getPositionY(), -1136 - (1136 - c.h)) << c.h;
    }
}

TEST_F(DialogsTest, BackToTopDependsOnTheScene) {
    struct Case {
        int sceneId;
        bool asks;
        bool leaves;
    };
    // Play and Detail ask before leaving, StageSelect, Shop and Title leave at once, and on Top
    // and Splash the tap only makes its sound.
    const Case cases[] = {{SceneId::Top, false, false},   {SceneId::StageSelect, false, true},
                          {SceneId::Play, true, false},   {SceneId::Detail, true, false},
                          {SceneId::Shop, false, true},   {SceneId::Title, false, true},
                          {SceneId::Splash, false, false}};
    for (const auto& c : cases) {
        eng::Director::destroyInstance();
        GameManager::getInstance()->sceneId = c.sceneId;
        boot();
        layer->createNaviBar();
        GameManager::getInstance()->sceneId = c.sceneId;  // the scene the tap happens in
        // Emptied after the bar is built, so the first effect heard belongs to the tap.
        audio.clear();
        tapWidget("btnTop");
        EXPECT_EQ(effectNames().front(), "se_tap") << c.sceneId;
        EXPECT_EQ(layer->dialogs().dialogLayer() != nullptr, c.asks) << c.sceneId;
        EXPECT_EQ(eng::Director::getInstance()->isInTransition(), c.leaves) << c.sceneId;
        if (c.asks) {
            // Lets the notice finish its fade before its button is tapped.
            seconds(0.2f);
            tapWidget("btnYes");
            frames(2);
            EXPECT_TRUE(eng::Director::getInstance()->isInTransition()) << "yes goes to the top";
            EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::Top);
        }
    }
}

// Origin 0 builds the bar without the stage button and origin 1 with it. Hiding the bar hides its
// buttons from the lookup as well, and showing it brings them back.
TEST_F(DialogsTest, TheBarHasNoStageButtonForAContinuedStage) {
    for (int origin : {0, 1}) {
        eng::Director::destroyInstance();
        boot();
        layer->createNaviBar(origin);
        auto* bar = layer->naviBar.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getLocalZOrder(), NaviBar::kZ);
        EXPECT_FLOAT_EQ(bar->getPositionY(), 1136 - 40);
        EXPECT_EQ(shownWidget("btnStageSelect") != nullptr, origin == 1) << origin;
        layer->hideNaviBar();
        EXPECT_EQ(shownWidget("btnTop"), nullptr);
        layer->showNaviBar();
        EXPECT_NE(shownWidget("btnTop"), nullptr);
    }
}

TEST_F(DialogsTest, TheHowToPagesTurnBothWays) {
    boot();
    layer->showHowTo();
    seconds(0.2f);
    // Tells the page by which of the three text images is shown, the lowest number first, and
    // gives 0 when none is.
    auto page = [this]() -> int {
        for (int i = 1; i <= 3; ++i) {
            if (shownWidget("imgText0" + std::to_string(i))) {
                return i;
            }
        }
        return 0;
    };
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(shownWidget("btnPrev"), nullptr);
    struct Step {
        const char* button;
        int page;
        bool prev, next;
    };
    // Walks 1, 2, 3 and back to 1, so both ends are reached by turning: the last page has no next
    // button and the first no previous one.
    const Step steps[] = {{"btnNext", 2, true, true},
                          {"btnNext", 3, true, false},
                          {"btnPrev", 2, true, true},
                          {"btnPrev", 1, false, true}};
    for (const auto& s : steps) {
        // Emptied before each turn, so the comparison below proves that one turn makes exactly one
        // sound.
        audio.clear();
        tapWidget(s.button);
        EXPECT_EQ(page(), s.page) << s.button;
        EXPECT_EQ(shownWidget("btnPrev") != nullptr, s.prev) << s.button << " to " << s.page;
        EXPECT_EQ(shownWidget("btnNext") != nullptr, s.next) << s.button << " to " << s.page;
        EXPECT_EQ(effectNames(), std::vector<std::string>{"se_tap"});
    }
    eng::Weak<eng::Node> root(layer->dialogs().dialogLayer());
    tapWidget("btnClose");
    seconds(0.2f);
    EXPECT_TRUE(root.expired());
}

TEST(StageTextTest, OnlyTheStageNumberIsFormatted) {
    struct Case {
        const char* text;
        int stage;
        const char* shown;
    };
    // Only a bare %d and %% are replaced. A width or a flag, as in %5d or %-d, and a lone % stay
    // as written. One number serves every %d, so "%d and %d" with 2 gives "2 and 2"; when there
    // are more %d than numbers, the last number repeats.
    const Case cases[] = {
        {"First share of photo %d: get 1 point!", 7, "First share of photo 7: get 1 point!"},
        {"100%% sure: %d", 3, "100% sure: 3"},
        {"%d and %d", 2, "2 and 2"},
        {"no number", 5, "no number"},
        {"%s%s%s%n%x", 1, "%s%s%s%n%x"},  // hostile: shown as written, never read as printf
        {"%5d %-d %", 9, "%5d %-d %"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StageText::format(c.text, c.stage), c.shown) << c.text;
    }
    // Two numbers fill the first two %d in turn (a door's price, then the player's points).
    EXPECT_EQ(StageText::format("Price %d, you have %d, %d", {5, 3}), "Price 5, you have 3, 3");
}

}  // namespace
