// The result view on the real pack: what each verdict shows and plays, the result tutorials,
// where the panel sits on windows of other heights, its six buttons, and the ads that may
// follow a play under several ad configurations.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "game/ads/Json.h"
#include "game/ads/Orvex.h"
#include "game/platform/BuildSettings.h"
#include "game/scenes/AhaPicture.h"
#include "game/scenes/ResultView.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

using Kind = eng::RecordingAudioEngine::Kind;

// Starts with every tutorial flag set, so that no tutorial covers the result unless a test clears
// its flag again. Tests reach the view through playTo, which plays a whole round with a single
// tap.
class PlayResultTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        seeAllTutorials();
    }
    // A play of `stage` ended by a tap on its first answer cell or on a cell that is none.
    void playTo(bool success, int stage = 3, int origin = 1, float width = 640,
                float height = 1136) {
        // The ASSERT macros below need a function that returns void, so the outcome is left in
        // `play` and resultView() for the caller to read.
        bootPlay(stage, origin, width, height);
        ASSERT_TRUE(untilGauge());
        // Reads the first answer from the scene's own settings, for stage 3 at "stage/3/answer/1",
        // so the tests follow the pack's data instead of repeating it.
        const int first =
            eng::valueAtPath(play->settings, "stage/" + std::to_string(stage) + "/answer/1")
                .asInt();
        // Cleared after the countdown and just before the tap, so that the sounds and events a
        // test reads afterwards come from the tap and its verdict alone.
        audio.clear();
        bridge.clear();
        // A miss taps cell 1, or cell 100 when cell 1 is the first answer. Only the first answer
        // is compared, so a stage used for a miss must not have the chosen cell among its other
        // answers.
        tapCell(success ? first : (first == 1 ? 100 : 1));
        ASSERT_NE(resultView(), nullptr);
    }
    template <class T = eng::Node>
    T* inView(const char* name) {
        return eng::ui::Helper::find<T>(resultView(), name);
    }
    // Taps the middle of the widget. Half the content size is the centre in the node's own space,
    // whatever its anchor, and the conversion then takes in the position and scale of its parents.
    void tapInView(const char* name) {
        eng::Node* node = inView(name);
        ASSERT_NE(node, nullptr) << name;
        const eng::Size size = node->getContentSize();
        tapWorld(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
    // The stage's detail picture on the view, if any.
    eng::Sprite* detailPicture(int stage) {
        char name[32];
        // The number is padded to two digits: stage 3 gives syousai_03.png and stage 14 gives
        // syousai_14.png.
        std::snprintf(name, sizeof name, "syousai_%02d.png", stage);
        const auto frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        for (const auto& child : resultView()->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            // The picture is known by its cached frame, not by a name or tag. The test on `frame`
            // matters: if the cache has no such frame, a sprite without a frame would otherwise
            // compare equal to null. Only direct children of the view are searched.
            if (sprite && frame && sprite->getSpriteFrame() == frame) {
                return sprite;
            }
        }
        return nullptr;
    }
};

// ---- the two verdicts ----

struct VerdictCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits and must
    // differ from the other cases.
    const char* name;
    bool success;
    // Widgets that have to be visible and widgets that must not be; one that is absent altogether
    // also passes as hidden.
    std::vector<const char*> shown, hidden;
    // The sound that follows the tap's own se_tap.
    const char* effect;
    // The last part of the analytics event, after the category and the stage.
    const char* label;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const VerdictCase& c) {
    return out << c.name;
}

class PlayVerdictTest : public PlayResultTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(PlayVerdictTest, TheViewShowsTheVerdictAndReportsIt) {
    const VerdictCase& c = GetParam();
    playTo(c.success, 14);
    EXPECT_EQ(resultView()->getLocalZOrder(), ResultView::kZ);
    for (const char* name : c.shown) {
        EXPECT_TRUE(resultShows(name)) << name;
    }
    for (const char* name : c.hidden) {
        EXPECT_FALSE(resultShows(name)) << name;
    }
    EXPECT_TRUE(resultShows("layoutShare")) << "sharing is offered either way";
    // The detail picture belongs to a solved stage only; a miss must not give it away.
    EXPECT_EQ(detailPicture(14) != nullptr, c.success);
    if (c.success) {
        // With its anchor at the top middle, the picture hangs down from y 830, while the share
        // row, anchored at its bottom, stands on y 390. Both are centred on x 320, half of the 640
        // width.
        EXPECT_EQ(detailPicture(14)->getAnchorPoint(), eng::Vec2(0.5f, 1));
        EXPECT_EQ(detailPicture(14)->getPosition(), eng::Vec2(320, 1000 - 170));
        EXPECT_EQ(inView("btnTop")->getPosition(), eng::Vec2(200, 340));
        EXPECT_EQ(inView("layoutShare")->getAnchorPoint(), eng::Vec2(0.5f, 0));
        EXPECT_EQ(inView("layoutShare")->getPosition(), eng::Vec2(320, 390));
    }
    // Compares the whole list, so the order counts and a third sound would fail too.
    EXPECT_EQ(effectNames(), (std::vector<std::string>{"se_tap", c.effect}));
    // The stop may come anywhere among the recorded calls, so one match is enough.
    bool musicStopped = false;
    for (const auto& call : audio.calls()) {
        musicStopped |= call.kind == Kind::StopMusic;
    }
    EXPECT_TRUE(musicStopped);
    // Exactly one event may be sent; the solved case expects "鑑定/ステージ14/成功".
    EXPECT_EQ(events(), std::vector<std::string>{std::string("鑑定/ステージ14/") + c.label});

    EXPECT_LE(resultView()->getOpacity(), 9) << "one frame of the fade";
    // Halfway through, the opacity must lie strictly between the two ends, which a view that
    // simply pops up would fail. The second wait runs 0.05 s, three frames, past the end to leave
    // room for rounding.
    seconds(ResultView::kFade / 2);
    EXPECT_GT(resultView()->getOpacity(), 0);
    EXPECT_LT(resultView()->getOpacity(), 255);
    seconds(ResultView::kFade / 2 + 0.05f);
    EXPECT_EQ(resultView()->getOpacity(), 255);
    EXPECT_FALSE(scenarioShowing()) << "the result tutorials were seen";
}

// The lambda at the end names the tests by case, as in Solved and Missed, instead of by index.
INSTANTIATE_TEST_SUITE_P(Verdicts, PlayVerdictTest,
                         ::testing::Values(VerdictCase{"Solved",
                                                       true,
                                                       {"imgResult01", "btnNext", "btnTop"},
                                                       {"imgResult02", "btnReplay"},
                                                       "se_solved",
                                                       "成功"},
                                           VerdictCase{"Missed",
                                                       false,
                                                       {"imgResult02", "btnReplay"},
                                                       {"imgResult01", "btnNext", "btnTop"},
                                                       "se_failed",
                                                       "失敗"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FirstResultCase {
    const char* name;
    bool success;
    // The scenario number expected to be running over the view: 5 after a solved play, 4 after a
    // miss.
    int commentary;
};

std::ostream& operator<<(std::ostream& out, const FirstResultCase& c) {
    return out << c.name;
}

class PlayFirstResultTest : public PlayResultTest,
                            public ::testing::WithParamInterface<FirstResultCase> {};

TEST_P(PlayFirstResultTest, TheFirstOfEachVerdictRunsItsTutorialOverTheView) {
    const FirstResultCase& c = GetParam();
    // SetUp has set every flag, so these three are lowered again before the play is booted. The
    // earlier tutorials stay seen and do not hold up the countdown that playTo waits for.
    store()->setBoolForKey(StoreKeys::Tutorial04End, false);
    store()->setBoolForKey(StoreKeys::Tutorial05End, false);
    store()->setBoolForKey(StoreKeys::TutorialEnd, false);
    playTo(c.success);
    ASSERT_TRUE(scenarioShowing());
    EXPECT_EQ(play->scenario().scenarioNumber(), c.commentary);
    // Both are children of the play layer, so the higher z order puts the overlay in front of the
    // view.
    EXPECT_GT(play->getChildByTag(TextBox::kOverlayTag)->getLocalZOrder(), ResultView::kZ);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, PlayFirstResultTest,
                         ::testing::Values(FirstResultCase{"Solved", true, 5},
                                           FirstResultCase{"Missed", false, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
    const char* name;
    // The window in pixels; the scene's units may differ, as with 720 x 1280.
    float width, height;
    float y;  // the view's y
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) {
    return out << c.name;
}

class PlayResultFitTest : public PlayResultTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(PlayResultFitTest, TheViewSitsOnTheWindowsBottomEdgeAndCoversThePicture) {
    const FitCase& c = GetParam();
    playTo(false, 3, 1, c.width, c.height);
    // The expected y is the window's height in units less 1136, except on the letterboxed tablet,
    // where it is 0: 960 gives -176, 1138 gives 2 and 1386 gives 250.
    EXPECT_FLOAT_EQ(resultView()->getPositionY(), c.y);
    // A bounding box is in its parent's space. The view and the picture are both children of the
    // play layer, so their boxes compare directly; the card and the buttons below have other
    // parents and need world boxes.
    const eng::Rect view = resultView()->getBoundingBox();
    const eng::Rect picture = play->getChildByTag(AhaPicture::kTag)->getBoundingBox();
    EXPECT_LE(view.minY(), picture.minY());
    EXPECT_GE(view.maxY(), picture.maxY());
    // Its dim reaches the window's bottom edge, on a tall window through its fill below.
    eng::Node* fill = eng::ui::Helper::find<eng::Node>(resultView(), "fillBelow");
    // Without a fill, the view itself has to reach the edge. The small tolerance allows for
    // rounding in the conversion to world space.
    EXPECT_LE(fill ? worldBox(fill).minY() : worldBox(resultView()).minY(), 1e-3);
    // The card hides the play's own buttons whole: none peeks out beside or below it.
    const eng::Rect card = worldBox(eng::ui::Helper::find<eng::Node>(resultView(), "imgCard"));
    // The view has a btnReplay of its own, so the lookup starts at the play's layoutRoot to get
    // the button underneath.
    for (const char* name : {"btnReplay", "btnDetail"}) {
        SCOPED_TRACE(name);
        const eng::Rect button =
            worldBox(eng::ui::Helper::find<eng::Node>(play->layoutRoot.get(), name));
        EXPECT_LE(card.minX(), button.minX());
        EXPECT_GE(card.maxX(), button.maxX());
        EXPECT_LE(card.minY(), button.minY());
        EXPECT_GE(card.maxY(), button.maxY());
    }
    audio.clear();
    // Cell 45 is an answer of stage 3, which makes it the tap that the play would be most ready to
    // take.
    tapCell(45);
    EXPECT_TRUE(effectNames().empty()) << "the view takes the touch";
}

// 640 x 960 is 960 units high, 720 x 1280 is 1138 (fixed width), 640 x 1386 a 19.5:9 phone,
// 768 x 1024 is letterboxed.
INSTANTIATE_TEST_SUITE_P(Windows, PlayResultFitTest,
                         ::testing::Values(FitCase{"Design", 640, 1136, 0},
                                           FitCase{"Short", 640, 960, -176},
                                           FitCase{"Tall", 720, 1280, 2},
                                           FitCase{"Phone", 640, 1386, 250},
                                           FitCase{"Tablet", 768, 1024, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the buttons ----

struct NextCase {
    // The stage just solved and the one that btnNext must start; 25 wraps round to 1.
    int from, to;
};

class PlayNextTest : public PlayResultTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(PlayNextTest, NextPlaysTheFollowingStageWhateverItsLine) {
    const NextCase& c = GetParam();
    // Origin 0 here differs from playTo's default of 1, so the check on startOrigin below would
    // notice a button that set it to 1.
    playTo(true, c.from, 0);
    seconds(1);
    // Drops the verdict's sounds, leaving only what the button plays.
    audio.clear();
    tapInView("btnNext");
    EXPECT_EQ(effectNames(), std::vector<std::string>{"se_tap"});
    // The stage, the stored last stage and the scene id are checked before the fade has run, so
    // the tap itself has to set them.
    EXPECT_EQ(stage(), c.to);
    EXPECT_EQ(store()->getIntegerForKey(StoreKeys::LastPlayStage), c.to);
    EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::Play);
    EXPECT_EQ(GameManager::getInstance()->startOrigin, 0) << "left as it was";
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition());
    // The extra 0.1 s, six frames, carries the director past the end of the transition, so that
    // the running scene is the new play.
    seconds(Navigator::kSceneFade + 0.1f);
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getName(), "play");
}

// Stage 5's next is stage 6, whose line is still closed.
INSTANTIATE_TEST_SUITE_P(Stages, PlayNextTest,
                         ::testing::Values(NextCase{25, 1}, NextCase{5, 6}, NextCase{12, 13}));

TEST_F(PlayResultTest, ReplayFromTheViewStartsTheStageAgain) {
    playTo(false, 3);
    seconds(1);
    audio.clear();
    tapInView("btnReplay");
    // Only the first sound is compared, so the restart is free to play others after it.
    EXPECT_EQ(effectNames().front(), "se_tap");
    // Checked straight after the tap: the view and the old picture are already gone, and the
    // shield is up while the countdown runs again.
    EXPECT_EQ(resultView(), nullptr);
    EXPECT_EQ(play->getChildByTag(AhaPicture::kTag), nullptr);
    EXPECT_NE(play->getChildByTag(PlayScene::kShieldTag), nullptr);
    auto* caption = eng::ui::Helper::find<eng::ui::Widget>(play->layoutRoot.get(), "imgReplayText");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    ASSERT_TRUE(untilGauge());
    // The gauge has to start full again, not from where the missed play left it.
    EXPECT_FLOAT_EQ(play->getTimeGauge()->getPercentage(), 100);
    tapCell(45);
    EXPECT_TRUE(resultShows("imgResult01")) << "the same stage, playable again";
}

TEST_F(PlayResultTest, TopAsksForTheTopScene) {
    playTo(true, 3);
    seconds(1);
    tapInView("btnTop");
    // Only the request is checked, that is the scene id and the start of the transition; the fade
    // is not waited for.
    EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::Top);
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition());
}

TEST_F(PlayResultTest, EachShareButtonOpensTheShareDialog) {
    for (const char* button : {"btnTwitter", "btnFacebook", "btnLine"}) {
        // Each round boots a new play, so a dialog opened by the previous button cannot satisfy
        // the check for this one.
        playTo(true, 3);
        seconds(1);
        tapInView(button);
        EXPECT_NE(play->getChildByName("DialogShare"), nullptr) << button;
    }
}

// ---- the ads after a play ----

// The offer must not cover the verdict: it comes once the result card has been seen, and a
// replay before then drops it.
TEST_F(PlayResultTest, TheMovieOfferComesAfterTheVerdictHasBeenSeen) {
    std::string error;
    // Key "5" holds the movie offer's chance and key "3", used in the cases further down, the
    // interstitial's. At 100 the offer comes after every play, so the test hangs on timing alone.
    Orvex::setJsonData(Json::parse(
        R"({"5":[{"ad_network_id":"1","frequency":"100"}],"release_status":"0"})", error));
    ASSERT_EQ(error, "");
    // The host is asked whether a video is ready through a method with the JNI signature ()Z, no
    // arguments and a boolean result. The stub answers yes, since without a video there is no
    // offer.
    bridge.setMethod(BuildSettings::get().text("host.activity_class"), "canShowVideo", "()Z",
                     [](const eng::ValueVector&) { return eng::Value(true); });
    playTo(true, 3);
    // Looks on both sides of the delay: 0.1 s before it there must be no dialog, and 0.2 s later,
    // 0.1 s past it, there must be one.
    seconds(ResultView::kMovieOfferDelay - 0.1f);
    EXPECT_EQ(play->getChildByName("DialogMovie"), nullptr) << "over the verdict";
    seconds(0.2f);
    EXPECT_NE(play->getChildByName("DialogMovie"), nullptr);

    playTo(false, 3);
    seconds(0.5f);
    // Replay is tapped about 0.5 s after the view came, with the offer still pending. Waiting the
    // full delay from here takes the test past the moment when it would have appeared.
    tapInView("btnReplay");
    seconds(ResultView::kMovieOfferDelay);
    EXPECT_EQ(play->getChildByName("DialogMovie"), nullptr) << "over the next countdown";
    Orvex::reset();
}

struct AdCase {
    const char* name;
    const char* reply;  // the configuration service's reply; nullptr: none stored
    // The value given to the TutorialEnd flag; while it is false, neither kind of ad may come.
    bool tutorialsDone;
    // What the stubbed canShowVideo answers; false must hold back the offer even at a chance of
    // 100.
    bool videoReady;
    // Both bounds are inclusive, so an equal pair asks for an exact count.
    int interstitialMin, interstitialMax;  // of kPlays
    int offerMin, offerMax;
};

std::ostream& operator<<(std::ostream& out, const AdCase& c) {
    return out << c.name;
}

// Enough plays to tell the chances apart. The ranges reach about four standard deviations either
// way: 120 give or take 35 for 30 %, and 160 give or take 40 for 40 %.
constexpr int kPlays = 400;

class PlayAdsTest : public PlayResultTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(PlayAdsTest, TheInterstitialAndTheMovieOfferComeAtTheirChances) {
    const AdCase& c = GetParam();
    store()->setBoolForKey(StoreKeys::TutorialEnd, c.tutorialsDone);
    // With no reply, Orvex stays as SetUp's reset left it.
    if (c.reply) {
        std::string error;
        Orvex::setJsonData(Json::parse(c.reply, error));
        ASSERT_EQ(error, "");
    }
    // The lambda may hold `c` by reference because the parameter lives longer than the test body.
    bridge.setMethod(BuildSettings::get().text("host.activity_class"), "canShowVideo", "()Z",
                     [&c](const eng::ValueVector&) { return eng::Value(c.videoReady); });
    // Works on the story fixture's `layer` and creates the views directly, with no countdown or
    // tap, which keeps 400 rounds short. No play is booted, so helpers that go through `play`,
    // such as resultView(), cannot be used here.
    boot();
    int interstitials = 0;
    int offers = 0;
    for (int i = 0; i < kPlays; ++i) {
        // Seeds 1000 to 1399 give each round its own draws, yet the same ones on every run, so the
        // totals do not vary between runs.
        eng::Random::shared().seed(1000 + i);
        log.clear();
        // Even rounds pass true and odd ones false, 200 of each, so the totals take in both kinds
        // of result.
        layer->createResultView(i % 2 == 0, {1, 1});
        // An interstitial shows 0.3 to 0.6 s after the view, the offer 1.5 s after it.
        seconds(ResultView::kMovieOfferDelay + 0.1f);
        // The comparison adds 1 for each child named DialogMovie and 0 for the others.
        for (const auto& child : layer->getChildren()) {
            offers += child->getName() == "DialogMovie";
        }
        // Counts log lines that are exactly "showInterstitial"; the log was cleared at the top of
        // the round, so earlier ones are not counted twice.
        interstitials += static_cast<int>(
            std::count(log.lines().begin(), log.lines().end(), "showInterstitial"));
        // Empties the layer, or a dialog from this round would be counted again in the next.
        layer->removeAllChildren();
    }
    // A frequency of "0" stands for the default, not for never: that case wants an interstitial in
    // all 400 plays and between 120 and 200 offers. With release_status "1" the same entries must
    // give none of either.
    EXPECT_GE(interstitials, c.interstitialMin);
    EXPECT_LE(interstitials, c.interstitialMax);
    EXPECT_GE(offers, c.offerMin);
    EXPECT_LE(offers, c.offerMax);
}

// 30 % of 400 is 120 (a standard deviation of 9), 40 % is 160 (10).
INSTANTIATE_TEST_SUITE_P(
    Configurations, PlayAdsTest,
    ::testing::Values(
        AdCase{"ThirtyPercentAndNoOffer",
               R"({"3":[{"ad_network_id":"1","frequency":"30"}],"release_status":"0"})", true, true,
               85, 155, 0, 0},
        AdCase{"ZeroMeansTheDefaults",
               R"({"3":[{"ad_network_id":"1","frequency":"0"}],)"
               R"("5":[{"ad_network_id":"1","frequency":"0"}],"release_status":"0"})",
               true, true, kPlays, kPlays, 120, 200},
        AdCase{"NoVideoNoOffer",
               R"({"5":[{"ad_network_id":"1","frequency":"100"}],"release_status":"0"})", true,
               false, 0, 0, 0, 0},
        AdCase{"NothingConfigured", nullptr, true, true, 0, 0, 0, 0},
        AdCase{"ReleaseStatusOne",
               R"({"3":[{"ad_network_id":"1","frequency":"0"}],)"
               R"("5":[{"ad_network_id":"1","frequency":"0"}],"release_status":"1"})",
               true, true, 0, 0, 0, 0},
        AdCase{"TutorialsNotDone",
               R"({"3":[{"ad_network_id":"1","frequency":"0"}],)"
               R"("5":[{"ad_network_id":"1","frequency":"0"}],"release_status":"0"})",
               false, true, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
