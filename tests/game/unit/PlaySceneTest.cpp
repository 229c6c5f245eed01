// The play scene on the real pack: how it is built for each start, the countdown's timeline,
// the tutorials that break in, replay, and a stage number the game does not have.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/media/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "game/AnswerCells.h"
#include "game/scenes/AhaPicture.h"
#include "game/scenes/ResultView.h"
#include "game/scenes/StageText.h"
#include "game/scenes/TapCue.h"
#include "game/scenes/TimeGauge.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

namespace {

using Kind = eng::RecordingAudioEngine::Kind;

// The queries on the scene go through play, so a test must boot before it asks. Pointers they
// return belong to the scene then on show, so a test that boots twice fetches its widgets again
// after the second boot.
class PlaySceneTest : public PlayFixture {
protected:
    template <class T = eng::ui::Widget>
    T* widget(const char* name) {
        return eng::ui::Helper::find<T>(play->layoutRoot.get(), name);
    }
    // A widget that is not in the layout reads as hidden, the same as one switched off.
    bool shown(const char* name) {
        auto* w = widget(name);
        return w && w->isVisible();
    }
    // The shield child exists while a countdown runs, so its presence is how these tests tell that
    // one is under way.
    bool shieldUp() { return play->getChildByTag(PlayScene::kShieldTag) != nullptr; }
    bool naviBarShown() { return play->naviBar && play->naviBar->isVisible(); }
    // The music started since audio.clear(), as base names.
    std::vector<std::string> music() {
        std::vector<std::string> names;
        for (const auto& c : audio.calls()) {
            if (c.kind == Kind::PlayMusic) {
                // Cuts the folder and then the extension, so "sound/bgm_stage.mp3" gives
                // "bgm_stage". With no slash rfind gives npos, which plus one wraps to 0 and keeps
                // the whole name.
                std::string name = c.path.substr(c.path.rfind('/') + 1);
                names.push_back(name.substr(0, name.rfind('.')));
            }
        }
        return names;
    }
    bool tickRuns() { return play->isScheduled(Common::kPlayTick); }
    // Runs on until the change is complete and the prompt's fade is over.
    bool untilChangeComplete() {
        // Steps tick by tick, since the change moves on with the play's tick. The cap of 400 ticks
        // is 80 s at 0.2 s each, so a change that never completes ends in a false instead of a
        // hang.
        for (int i = 0; i < 400 && !play->isChangeFinished(); ++i) {
            // Zero means that no tick came, as when a tutorial holds it, and waiting longer would
            // not help.
            if (nextTick() == 0) {
                return false;
            }
        }
        // The margin of 0.05 s, three frames, also lets the step after the fade happen: Replay
        // comes on, or tutorial 3 opens. Tests that need the middle of the fade loop on nextTick()
        // themselves.
        seconds(PlayScene::kPromptFade + 0.05f);
        return play->isChangeFinished();
    }
    // Taps the middle of the node, worked out in its own space and then converted, so the tap
    // follows the node wherever the scene has moved it.
    void tapWidget(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        tapWorld(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    }
};

// ---- the build, by start ----

struct StartCase {
    // One way into the scene and what the two buttons should then do. Origin 0 is the top scene
    // and 1 the board. detailBright and detailEnabled are not looked at when detailShown is false,
    // and replayShift is how far left Replay moves from its laid-out x.
    const char* name;
    int origin;
    bool cleared;
    bool detailShown, detailBright, detailEnabled;
    float replayShift;
};

// Lets GoogleTest print the case's name in a failure instead of the struct's raw bytes. It has to
// stay in the struct's namespace to be found.
std::ostream& operator<<(std::ostream& out, const StartCase& c) {
    return out << c.name;
}

class PlaySceneStartTest : public PlaySceneTest, public ::testing::WithParamInterface<StartCase> {};

// Boots the same stage twice, first for a reference position and then for the case itself, and
// checks the buttons both during the countdown and once the gauge is up.
TEST_P(PlaySceneStartTest, TheDetailAndReplayButtonsFollowTheStart) {
    const StartCase& c = GetParam();
    seeAllTutorials();
    store()->setBoolForKey(StoreKeys::stageClear(4), c.cleared);
    // The reference comes from a start at the top scene, where Replay does not move. Just the
    // number is kept, because the next boot builds another scene. From the board the button is
    // expected at this x less 125.
    const float laidOut = [&] {
        bootPlay(4, 0);
        return widget<eng::ui::Button>("btnReplay")->getPositionX();
    }();
    bootPlay(4, c.origin);
    auto* detail = widget<eng::ui::Button>("btnDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->isVisible(), c.detailShown);
    if (c.detailShown) {
        EXPECT_EQ(detail->isBright(), c.detailBright);
        EXPECT_FALSE(detail->isEnabled()) << "held off by the countdown";
    }
    EXPECT_FLOAT_EQ(widget<eng::ui::Button>("btnReplay")->getPositionX(), laidOut - c.replayShift);
    EXPECT_FALSE(widget<eng::ui::Button>("btnReplay")->isEnabled()) << "as laid out";
    ASSERT_TRUE(untilGauge());
    // The countdown's end gives Detail back according to the clear: on for a cleared stage, still
    // off for one that is not.
    if (c.detailShown) {
        EXPECT_EQ(detail->isEnabled(), c.detailEnabled);
    }
    EXPECT_FALSE(widget<eng::ui::Button>("btnReplay")->isEnabled()) << "until the change is done";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PlaySceneStartTest,
    ::testing::Values(StartCase{"FromTheTopScene", 0, true, false, true, true, 0},
                      StartCase{"FromTheBoardNotCleared", 1, false, true, false, false, 125},
                      StartCase{"FromTheBoardCleared", 1, true, true, true, true, 125}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaySceneTest, TheClearedStagesDetailButtonOpensTheDetailScene) {
    seeAllTutorials();
    store()->setBoolForKey(StoreKeys::stageClear(4), true);
    bootPlay(4, 1);
    ASSERT_TRUE(untilGauge());
    // Drops the sounds of the countdown, so that the list below holds what the tap itself played.
    audio.clear();
    tapWidget(widget("btnDetail"));
    EXPECT_EQ(GameManager::getInstance()->sceneId, SceneId::Detail);
    EXPECT_EQ(effectNames(), std::vector<std::string>{"se_tap"});
}

// ---- the countdown ----

TEST_F(PlaySceneTest, TheCountdownRunsItsTimelineAndEndsWithThePlay) {
    seeAllTutorials();
    bootPlay(3, 1);
    int elapsed = 1;  // frames since the countdown began (the boot ran one)
    // Runs on to an absolute time since the countdown began. At 0.45 s the target is 27.5 cut to
    // frame 27, and with one frame already run 26 more follow. Counting from the start keeps
    // rounding from adding up; the times must therefore rise.
    auto at = [&](float t) {
        const int target = static_cast<int>(t * 60 + 0.5f);
        frames(target - elapsed);
        elapsed = target;
    };
    EXPECT_TRUE(shieldUp());
    EXPECT_EQ(play->getChildByTag(PlayScene::kShieldTag)->getLocalZOrder(), PlayScene::kShieldZ);
    EXPECT_FALSE(naviBarShown());
    EXPECT_TRUE(shown("imgGameStart"));
    EXPECT_TRUE(shown("imgPlayText"));
    EXPECT_FALSE(shown("imgReplayText"));
    EXPECT_EQ(effectNames(), std::vector<std::string>{"se_ready"});
    EXPECT_TRUE(music().empty()) << "the scene is silent before the play";

    struct Mark {
        // Seconds since the countdown began, the one image that should be on show then, and how
        // many effects have played in all, not since the mark before.
        float t;
        const char* showing;  // the caption or the count on show
        size_t effectCount;
    };
    // The marks lie 0.05 s to either side of a change where they can: 2.95 and 3.05 bracket the
    // switch from the caption to the 3, and 3.95 and 4.05 the switch to the 2. Each count adds one
    // effect to the ready sound, so the total grows from 1 to 4.
    const Mark marks[] = {
        {0.45f, "imgPlayText", 1}, {2.95f, "imgPlayText", 1}, {3.05f, "imgCount3", 2},
        {3.95f, "imgCount3", 2},   {4.05f, "imgCount2", 3},   {5.05f, "imgCount1", 4},
        {6.25f, "imgCount1", 4},
    };
    const char* all[] = {"imgPlayText", "imgCount3", "imgCount2", "imgCount1"};
    for (const Mark& m : marks) {
        at(m.t);
        for (const char* name : all) {
            // Exactly one of the four images may be visible at a mark. Wrapping the name in a
            // std::string makes this compare text; two char pointers would compare addresses.
            EXPECT_EQ(shown(name), std::string(name) == m.showing) << name << " at " << m.t;
        }
        EXPECT_EQ(effectNames().size(), m.effectCount) << "at " << m.t;
        EXPECT_EQ(play->getTimeGauge(), nullptr) << "at " << m.t;
    }
    EXPECT_EQ(effectNames().back(), "se_countdown");
    // The caption is hidden by now but not yet faded out: its opacity falls to 0 when the
    // countdown ends, which is checked again below.
    EXPECT_GT(widget("imgPlayText")->getOpacity(), 0);

    // Frame 381, six after the last mark at frame 375. Everything that starts the play has to
    // happen within those six frames: gauge, picture, navigation bar and music appear while shield
    // and captions go.
    at(6.35f);
    EXPECT_NE(play->getTimeGauge(), nullptr);
    EXPECT_NE(play->getChildByTag(AhaPicture::kTag), nullptr);
    EXPECT_TRUE(naviBarShown());
    EXPECT_FALSE(shieldUp());
    EXPECT_FALSE(shown("imgGameStart"));
    for (const char* name : all) {
        EXPECT_FALSE(shown(name)) << name;
    }
    EXPECT_EQ(widget("imgPlayText")->getOpacity(), 0);
    EXPECT_EQ(music(), std::vector<std::string>{"bgm_stage"});
    EXPECT_TRUE(GameManager::getInstance()->timeGaugeRunning);
    eng::Node* frame = play->getChildByTag(TimeGauge::kTag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getLocalZOrder(), TimeGauge::kZ);
    EXPECT_FLOAT_EQ(frame->getPositionY(), 955);
    EXPECT_EQ(play->getChildByTag(AhaPicture::kTag)->getLocalZOrder(), AhaPicture::kZ);
    // The y comes to 683, the height that the next test taps as the picture's place.
    EXPECT_FLOAT_EQ(play->getChildByTag(AhaPicture::kTag)->getPositionY(), 1136 - 453);
}

TEST_F(PlaySceneTest, TheCountdownHoldsOffEveryTouch) {
    seeAllTutorials();
    bootPlay(3, 1);
    // Two seconds in, the caption is still up and the counts have not begun, so the end of the
    // countdown cannot let the taps through.
    seconds(2);
    audio.clear();
    tapWorld(eng::Vec2(320, 1100));  // where the navigation bar will be
    tapWorld(eng::Vec2(320, 683));   // where the picture will be
    EXPECT_TRUE(effectNames().empty());
    EXPECT_TRUE(shieldUp());
}

// ---- the tutorials ----

TEST_F(PlaySceneTest, TheFirstPlayEverRunsItsTutorialsInTurn) {
    // seeAllTutorials() is not called here, so tutorials 1, 2 and 3 are all still to be seen. They
    // come before the countdown, at the gauge and at the completed change, and each has to end
    // before the play goes on.
    store()->setBoolForKey(StoreKeys::TutorialStage01End, true);
    bootPlay(1, 1);
    EXPECT_EQ(play->scenario().scenarioNumber(), 1);
    EXPECT_FALSE(shieldUp()) << "no countdown before the first tutorial ends";
    // Longer than the whole countdown of about 6.3 s, so one running unseen behind the tutorial
    // would have brought up the gauge by now.
    seconds(8);
    EXPECT_EQ(play->getTimeGauge(), nullptr);

    ASSERT_TRUE(finishScenario());
    EXPECT_TRUE(store()->getBoolForKey(StoreKeys::Tutorial01End));
    EXPECT_TRUE(shieldUp());
    EXPECT_TRUE(shown("imgPlayText")) << "the first start's caption";

    ASSERT_TRUE(untilGauge());
    EXPECT_EQ(play->scenario().scenarioNumber(), 2);
    EXPECT_FALSE(tickRuns());
    // With the tick running, three seconds would take in the first tick at 0.5 s and about a dozen
    // more, so a gauge still at 100 shows that it is held.
    seconds(3);
    EXPECT_FLOAT_EQ(play->getTimeGauge()->getPercentage(), 100) << "the tutorial holds the tick";

    ASSERT_TRUE(finishScenario());
    // 0.3 s is 18 frames, and one of them has already run by the time finishScenario() returns.
    EXPECT_EQ(nextTick(), 17) << "0.3 s after the release that ended it";
    ASSERT_TRUE(untilChangeComplete());
    EXPECT_EQ(play->scenario().scenarioNumber(), 3);
    EXPECT_FALSE(tickRuns());
    // The gauge has gone down during the change, so the hold is checked against its present value
    // and not against 100.
    const float held = play->getTimeGauge()->getPercentage();
    seconds(2);
    EXPECT_FLOAT_EQ(play->getTimeGauge()->getPercentage(), held);

    ASSERT_TRUE(finishScenario());
    EXPECT_TRUE(store()->getBoolForKey(StoreKeys::Tutorial03End));
    EXPECT_EQ(nextTick(), 17);
    EXPECT_TRUE(widget<eng::ui::Button>("btnReplay")->isEnabled());
}

// The counterpart of the test above on the same stage: with the flags set, neither the gauge nor
// the completed change opens a tutorial, and the tick is never taken away.
TEST_F(PlaySceneTest, APlayWithEveryTutorialSeenGoesStraightOn) {
    seeAllTutorials();
    bootPlay(1, 1);
    EXPECT_TRUE(shieldUp());
    ASSERT_TRUE(untilGauge());
    EXPECT_FALSE(scenarioShowing());
    EXPECT_TRUE(tickRuns());
    ASSERT_TRUE(untilChangeComplete());
    EXPECT_FALSE(scenarioShowing());
    EXPECT_TRUE(tickRuns());
}

// The saved flags and the origin that decide which tutorial, if any, opens as the gauge appears.
// The flags are written to the store under the keys of the same names, and cleared stands for the
// clear of stage 8.
struct GaugeTutorialCase {
    const char* name;
    int origin;
    bool tutorial02End, tutorialEnd, cleared, stage02End, stage03End;
    int commentary;  // 0: none
};

std::ostream& operator<<(std::ostream& out, const GaugeTutorialCase& c) {
    return out << c.name;
}

class PlaySceneGaugeTutorialTest : public PlaySceneTest,
                                   public ::testing::WithParamInterface<GaugeTutorialCase> {};

TEST_P(PlaySceneGaugeTutorialTest, TheFirstRowThatAppliesRunsAndHoldsTheTick) {
    const GaugeTutorialCase& c = GetParam();
    using namespace StoreKeys;
    // Comes first, since it would otherwise overwrite the flags of the case set below it.
    seeAllTutorials();
    store()->setBoolForKey(Tutorial02End, c.tutorial02End);
    store()->setBoolForKey(TutorialEnd, c.tutorialEnd);
    store()->setBoolForKey(TutorialStage02End, c.stage02End);
    store()->setBoolForKey(TutorialStage03End, c.stage03End);
    store()->setBoolForKey(stageClear(8), c.cleared);
    bootPlay(8, c.origin);
    ASSERT_TRUE(untilGauge());
    // The scenario's number counts just while a scenario shows; otherwise the result is 0, the
    // table's value for none.
    EXPECT_EQ(scenarioShowing() ? play->scenario().scenarioNumber() : 0, c.commentary);
    EXPECT_EQ(tickRuns(), c.commentary == 0);
}

// The last four rows each change a single field of a row that does open a tutorial. Setting
// stage02End silences 7 and setting stage03End silences 8, while origin 0 or an unfinished
// TutorialEnd also silences 7. A new condition is best added in the same way, as a pair.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlaySceneGaugeTutorialTest,
    ::testing::Values(
        GaugeTutorialCase{"GaugeNeverExplained", 0, false, false, false, false, false, 2},
        GaugeTutorialCase{"FirstUnclearedStageFromTheBoard", 1, true, true, false, false, false, 7},
        GaugeTutorialCase{"FirstClearedStageFromTheBoard", 1, true, true, true, true, false, 8},
        GaugeTutorialCase{"UnclearedAfterItsTutorial", 1, true, true, false, true, false, 0},
        GaugeTutorialCase{"ClearedAfterItsTutorial", 1, true, true, true, true, true, 0},
        GaugeTutorialCase{"FromTheTopScene", 0, true, true, false, false, false, 0},
        GaugeTutorialCase{"BeforeTheTutorialsEnd", 1, true, false, false, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- replay ----

// How colourful a button draws itself: the mean chroma (brightest channel less the darkest) of
// its picture's opaque pixels, in the tint it is drawn with. A disabled look is grey or dimmed.
float drawnChroma(eng::ui::Button* button) {
    // The button is drawn into a renderer that records commands, so what gets measured is the
    // texture, region and tint really used in its present state. The result is -1 if it drew no
    // picture or had no opaque pixel.
    eng::RecordingRenderer renderer;
    button->visit(renderer, eng::AffineTransform::identity());
    const eng::DrawCommand* picture = renderer.firstOf(button->getName());
    if (!picture || !picture->texture) {
        return -1;
    }
    eng::Texture2D& texture = *picture->texture;
    const uint8_t* pixels = texture.loadPixels();
    const int bpp = texture.getBytesPerPixel();
    // Reads just the part of the texture that the button draws, because other pictures may share
    // the same texture.
    const eng::Rect& r = picture->textureRect;
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y) {
        for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
            // Rows are taken as packed without padding: pixel (x, y) starts at (y * width + x) *
            // bpp.
            const uint8_t* p = pixels + (y * texture.getPixelsWide() + x) * bpp;
            // Edges and see-through corners would pull the mean about. Without a fourth byte there
            // is no alpha, and each pixel counts.
            if (bpp == 4 && p[3] < 128) {
                continue;
            }
            // A pixel of 240, 120, 100 adds 140, while a grey of 150, 150, 150 adds nothing.
            sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            ++count;
        }
    }
    // A white tint leaves the mean as it is and a tint of 128 about halves it, so a button dimmed
    // by its colour alone also scores lower.
    const float tint = std::max({picture->color.r, picture->color.g, picture->color.b}) / 255.0f;
    return count == 0 ? -1 : static_cast<float>(sum / count) * tint;
}

// Replay takes no tap before the first change is complete nor during a countdown, and it must
// look so: as grey as a disabled button, not its own coral a little calmer.
TEST_F(PlaySceneTest, ReplayLooksDisabledWhileItIsDisabled) {
    seeAllTutorials();
    bootPlay(2, 1);
    auto* replayButton = widget<eng::ui::Button>("btnReplay");
    seconds(1);
    ASSERT_TRUE(shieldUp());
    EXPECT_FALSE(replayButton->isEnabled());
    const float countingDown = drawnChroma(replayButton);
    ASSERT_TRUE(untilGauge());
    EXPECT_FALSE(replayButton->isEnabled());
    const float changing = drawnChroma(replayButton);
    ASSERT_TRUE(untilChangeComplete());
    ASSERT_TRUE(replayButton->isEnabled());
    const float enabled = drawnChroma(replayButton);
    // The half taken below is a usable limit just when the enabled look has colour of its own; 0
    // or -1 would make the comparisons meaningless.
    ASSERT_GT(enabled, 0);
    EXPECT_LT(countingDown, enabled / 2);
    EXPECT_LT(changing, enabled / 2);

    // A replay's countdown holds it off again, and gives it back at its end.
    tapWidget(replayButton);
    ASSERT_TRUE(shieldUp());
    EXPECT_FALSE(replayButton->isEnabled());
    EXPECT_LT(drawnChroma(replayButton), enabled / 2);
    ASSERT_TRUE(untilGauge());
    // Unlike after the first countdown, Replay is on as soon as the gauge is back, without waiting
    // for this play's change.
    EXPECT_TRUE(replayButton->isEnabled());
}

// Feedback at the finger: a ring where it lands while the play runs, a cross where it missed.
TEST_F(PlaySceneTest, TheFingerGetsARingAndAMissGetsACrossAtItsSpot) {
    seeAllTutorials();
    bootPlay(2, 1);
    // Cues are found by name among the scene's direct children, and all matches are returned so
    // that a doubled cue would fail the counts.
    auto cues = [this](const char* name) {
        std::vector<eng::Node*> found;
        for (const auto& child : play->getChildren()) {
            if (child->getName() == name) {
                found.push_back(child.get());
            }
        }
        return found;
    };
    ASSERT_TRUE(untilGauge());
    // The stage's answer cells come from the game's own settings, so the cells to hit and to miss
    // follow the data if the stage is changed.
    const std::vector<int> answers = [this] {
        std::vector<int> out;
        for (const auto& [key, cell] :
             eng::valueAtPath(play->settings, "stage/2/answer").asValueMap()) {
            out.push_back(cell.asInt());
        }
        return out;
    }();
    const int miss = aha::test::neighbourOf(answers);
    // Off the middle of the cell: the ring sits where the finger is, not at the cell's centre.
    const eng::Vec2 spot = cellCentre(miss) + eng::Vec2(9, -7);
    tapWorld(spot);
    ASSERT_EQ(cues(TapCue::kRingName).size(), 1u);
    EXPECT_EQ(cues(TapCue::kRingName).front()->getPosition(), spot);
    ASSERT_EQ(cues(TapCue::kMissName).size(), 1u);
    EXPECT_EQ(cues(TapCue::kMissName).front()->getPosition(), spot);
    EXPECT_GT(cues(TapCue::kMissName).front()->getLocalZOrder(), ResultView::kZ)
        << "seen over the verdict";
    // The cross's time plus three frames. The ring has to be gone by then too, so neither cue is
    // left lying on the scene.
    seconds(TapCue::kMissTime + 0.05f);
    EXPECT_TRUE(cues(TapCue::kRingName).empty());
    EXPECT_TRUE(cues(TapCue::kMissName).empty());

    // A find rings but is no miss.
    bootPlay(2, 1);
    ASSERT_TRUE(untilGauge());
    tapCell(answers.front());
    EXPECT_EQ(cues(TapCue::kRingName).size(), 1u);
    EXPECT_TRUE(cues(TapCue::kMissName).empty());
}

TEST_F(PlaySceneTest, ThePlayScreenNamesItsPhoto) {
    seeAllTutorials();
    // One number with a single digit and one with two.
    for (int stage : {1, 17}) {
        bootPlay(stage, 0);
        auto* label = play->layoutRoot->getChildByName<eng::Label>(PlayScene::kPhotoNumberName);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(),
                  StageText::format(
                      eng::valueAtPath(play->settings, "dialog/play_photo").asString(), stage));
        // Checked apart from the text above, which is built with the same formatter and would
        // agree even if both sides lost the number.
        EXPECT_NE(label->getString().find(std::to_string(stage)), std::string::npos);
    }
}

// Tutorial 3 closes over the changed photo with Replay on and under the text box: the player's
// next tap at a reading rhythm must not restart the stage.
TEST_F(PlaySceneTest, ATapJustAfterATutorialClosesDoesNothing) {
    seeAllTutorials();
    // Only tutorial 3 is still to be seen, so the play runs without a stop to the completed change
    // and opens it there.
    store()->setBoolForKey(StoreKeys::Tutorial03End, false);
    bootPlay(2, 1);
    ASSERT_TRUE(untilGauge());
    ASSERT_TRUE(untilChangeComplete());
    ASSERT_TRUE(play->scenario().isRunning());
    ASSERT_TRUE(finishScenario());
    auto* replayButton = widget<eng::ui::Button>("btnReplay");
    ASSERT_TRUE(replayButton->isEnabled());

    // The tap lands 0.2 s after the tutorial closed, on a button that is already enabled, so it is
    // the pause after closing that must swallow it. With the further 0.3 s below, the same tap at
    // 0.5 s has to work.
    seconds(0.2f);
    audio.clear();
    tapWidget(replayButton);
    EXPECT_TRUE(effectNames().empty());
    EXPECT_FALSE(shieldUp()) << "no replay";
    EXPECT_NE(play->getTimeGauge(), nullptr);

    seconds(0.3f);
    tapWidget(replayButton);
    EXPECT_TRUE(shieldUp()) << "0.5 s later the tap replays";
}

TEST_F(PlaySceneTest, ReplayFromTheSceneStartsTheStageAgainAndKeepsTheButtonOn) {
    seeAllTutorials();
    bootPlay(2, 1);
    ASSERT_TRUE(untilGauge());
    auto* replayButton = widget<eng::ui::Button>("btnReplay");
    // Without this the effects of the countdown would still be in the list, and an ignored tap
    // could not be told by its silence.
    audio.clear();
    tapWidget(replayButton);
    EXPECT_TRUE(effectNames().empty()) << "disabled until the first change is complete";
    EXPECT_NE(play->getTimeGauge(), nullptr);

    ASSERT_TRUE(untilChangeComplete());
    EXPECT_EQ(widget("imgOwakari")->getOpacity(), 255);
    EXPECT_TRUE(replayButton->isEnabled());
    audio.clear();
    tapWidget(replayButton);
    EXPECT_EQ(effectNames().front(), "se_tap");
    // Replay has to undo the whole play at once, not at the end of the new countdown: change
    // state, prompt, picture, gauge and tick are all checked right after the tap.
    EXPECT_FALSE(play->isChangeFinished());
    EXPECT_EQ(widget("imgOwakari")->getOpacity(), 0);
    EXPECT_EQ(play->getChildByTag(AhaPicture::kTag), nullptr);
    EXPECT_EQ(play->getTimeGauge(), nullptr);
    EXPECT_FALSE(tickRuns());
    // The flag lives in the GameManager and not in the gauge, so removing the gauge does not by
    // itself clear it.
    EXPECT_FALSE(GameManager::getInstance()->timeGaugeRunning) << "no gauge counts down";
    EXPECT_TRUE(shieldUp());
    EXPECT_TRUE(shown("imgReplayText"));
    EXPECT_FALSE(shown("imgPlayText"));
    EXPECT_FALSE(replayButton->isEnabled()) << "held off by the countdown";

    ASSERT_TRUE(untilGauge());
    EXPECT_TRUE(replayButton->isEnabled()) << "on again once the countdown is over";
    EXPECT_FLOAT_EQ(play->getTimeGauge()->getPercentage(), 100);
    // The finished change had left the overlay raised; the new play has to start from the
    // unchanged photo.
    EXPECT_EQ(play->getOverlay()->getOpacity(), 0);
    EXPECT_TRUE(GameManager::getInstance()->timeGaugeRunning);
    ASSERT_TRUE(untilChangeComplete());
    EXPECT_EQ(widget("imgOwakari")->getOpacity(), 255) << "the prompt fades in again";
}

// The change-complete prompt's fade and the step after it belong to the play that started them.
TEST_F(PlaySceneTest, AFirstTapDuringThePromptsFadeStartsNoTutorialOverTheView) {
    seeAllTutorials();
    store()->setBoolForKey(StoreKeys::Tutorial03End, false);
    bootPlay(1, 1);
    ASSERT_TRUE(untilGauge());
    // untilChangeComplete() would run the fade to its end, and this test needs to stop in the
    // middle of it. The assertion ends the loop if the ticks stop coming.
    while (!play->isChangeFinished()) {
        ASSERT_NE(nextTick(), 0);
    }
    seconds(PlayScene::kPromptFade / 2);
    tapCell(56);
    ASSERT_NE(resultView(), nullptr);
    // Some value part of the way through the fade. It is noted after the tap so that three seconds
    // later, well past the fade's full length, it can be shown not to have moved.
    const int promptOpacity = widget("imgOwakari")->getOpacity();
    seconds(3);
    EXPECT_FALSE(scenarioShowing()) << "no tutorial 3 over the verdict";
    EXPECT_FALSE(store()->getBoolForKey(StoreKeys::Tutorial03End)) << "still to be seen";
    EXPECT_FALSE(tickRuns());
    EXPECT_FALSE(GameManager::getInstance()->timeGaugeRunning);
    EXPECT_EQ(widget("imgOwakari")->getOpacity(), promptOpacity) << "the fade stopped";
    EXPECT_FALSE(widget<eng::ui::Button>("btnReplay")->isEnabled());
}

TEST_F(PlaySceneTest, AReplayDuringThePromptsFadeLeavesThePromptHidden) {
    seeAllTutorials();
    bootPlay(1, 1);
    ASSERT_TRUE(untilGauge());
    ASSERT_TRUE(untilChangeComplete());
    auto* replayButton = widget<eng::ui::Button>("btnReplay");
    // The first play cannot be used for this, as Replay comes on there after the fade is over. In
    // a replayed play the button is on from the countdown's end, so it can be tapped halfway
    // through the prompt's fade.
    tapWidget(replayButton);
    ASSERT_TRUE(untilGauge());
    while (!play->isChangeFinished()) {
        ASSERT_NE(nextTick(), 0);
    }
    seconds(PlayScene::kPromptFade / 2);
    tapWidget(replayButton);
    EXPECT_EQ(widget("imgOwakari")->getOpacity(), 0);
    // Time enough for the old fade to have finished, had it lived on past the replay.
    seconds(PlayScene::kPromptFade);
    EXPECT_EQ(widget("imgOwakari")->getOpacity(), 0) << "the old fade does not go on";
    EXPECT_TRUE(shieldUp());
}

TEST_F(PlaySceneTest, LeavingTheSceneClearsTheGaugeFlag) {
    seeAllTutorials();
    bootPlay(2, 1);
    ASSERT_TRUE(untilGauge());
    EXPECT_TRUE(GameManager::getInstance()->timeGaugeRunning);
    // Cleared before the scene is let go, so the fixture keeps no pointer to a destroyed scene.
    // The empty scene then takes its place and two frames carry out the change; the flag is read
    // from the GameManager, which outlives both.
    play = nullptr;
    scene.reset();
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    frames(2);
    EXPECT_FALSE(GameManager::getInstance()->timeGaugeRunning);
}

// ---- a stage the game does not have ----

class PlaySceneBadStageTest : public PlaySceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlaySceneBadStageTest, PlaysStageOneAndSaysSo) {
    seeAllTutorials();
    // Boots with the number from the table, and the scene is expected to settle on stage 1 in each
    // thing it does: its own number, the log, the reported view and the saved clear.
    bootFromFactory(GetParam());
    EXPECT_EQ(stage(), 1);
    const std::string said = "PlayScene: stage " + std::to_string(GetParam()) +
                             " is not a stage of the game; playing stage 1";
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), said), log.lines().end());
    bool reportedStageOne = false;
    for (const auto& call : bridge.calls()) {
        // The count of arguments is tested before the first is read, as other calls on the bridge
        // may carry none. One match anywhere in the list is enough.
        reportedStageOne |= call.method == "trackView" && call.args.size() == 1 &&
                            call.args[0].asString() == "ステージ1";
    }
    EXPECT_TRUE(reportedStageOne) << "the screen view names the stage played";
    ASSERT_TRUE(untilGauge());
    tapCell(56);  // stage 1's first answer cell
    EXPECT_TRUE(resultShows("imgResult01"));
    EXPECT_TRUE(store()->getBoolForKey(StoreKeys::stageClear(1)));
}

// 0 and 26 sit directly outside the two ends of the range; -3 and 1000 lie well beyond them.
INSTANTIATE_TEST_SUITE_P(OutsideOneToTwentyFive, PlaySceneBadStageTest,
                         ::testing::Values(0, -3, 26, 1000));

}  // namespace
