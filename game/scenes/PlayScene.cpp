#include "game/scenes/PlayScene.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/audio/Sounds.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/AhaPicture.h"
#include "game/scenes/StageText.h"
#include "game/scenes/StartCountdown.h"
#include "game/scenes/Tap.h"
#include "game/scenes/TapCue.h"
#include "game/scenes/TimeGauge.h"
#include "game/state/GameManager.h"
#include "game/state/StoreKeys.h"

namespace {

// The change-complete prompt's fade and the step after it, stopped together when a play ends.
constexpr int kPromptFadeTag = 1;

}  // namespace

// ---- build: the layer and what it shows ----

eng::ScenePtr PlayScene::createScene(const Args& args) {
    return Common::createScene<PlayScene>("play", Args{checkStage(args.stage), args.origin});
}

int PlayScene::checkStage(int stage) {
    if (stage < 1 || stage > kStages) {
        eng::log("PlayScene: stage %d is not a stage of the game; playing stage 1", stage);
        return 1;
    }
    return stage;
}

PlayScene::PlayScene(const Args& args) : args_(args) {
    // The loading scene adds these at start; a play built straight away (a tester's start)
    // needs them too for the result view's detail picture. Only the first add reads a file.
    addAnswerSheets();
    stageInfo = eng::valueAtPath(settings, "stage/" + std::to_string(stage())).asValueMap();
    answerTime = eng::valueAtPath(settings, "stage/answer_time").asInt();
    observe("notice_replay", [this] { replay(); });
    observe("call_game_start", [this] { callGameStartCountDown(); });
}

PlayScene::~PlayScene() {
    GameManager::getInstance()->timeGaugeRunning = false;
}

bool PlayScene::init() {
    // The bar is there from the start, out of sight until the countdown is over.
    createNaviBar(args_.origin);
    hideNaviBar();
    createLayout();
    if (progress.flag(StoreKeys::Tutorial01End)) {
        gameStartCountDown(false);
    } else {
        // Its end posts "call_game_start".
        startCommentary(1);
    }
    return true;
}

void PlayScene::createLayout() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Play.json");
    layoutRoot = root;
    positionFillDefference(root.get());
    replayBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnReplay");
    detailBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnDetail");
    startPanel = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgGameStart");
    addChild(root);
    addPhotoNumber(*root);

    // From the board the stage's detail is one tap away once the stage is cleared; from the
    // top scene's continue both buttons stay as laid out.
    if (args_.origin == 1) {
        if (auto detail = detailBtn.lock()) {
            detail->setVisible(true);
            const bool cleared = progress.isCleared(stage());
            detail->setBright(cleared);
            detail->setEnabled(cleared);
        }
        if (auto replayButton = replayBtn.lock()) {
            replayButton->setPositionX(replayButton->getPositionX() - 125);
        }
    }
    // The prompt, the buttons and the photo's number under the photograph stay on a very short
    // window, under the mat the photograph lies on.
    if (auto* mat = eng::ui::Helper::find<eng::Node>(root.get(), "imgMat")) {
        Screen::fitBlockAboveBottom(root.get(),
                                    {"imgOwakari", "btnReplay", "btnDetail", kPhotoNumberName},
                                    mat->convertToWorldSpace(eng::Vec2(0, 0)).y);
    }
}

void PlayScene::addPhotoNumber(eng::ui::Widget& root) {
    // Under the buttons: which photo of the board this is.
    const std::string text = eng::valueAtPath(settings, "dialog/play_photo").asString();
    auto label =
        createWithFont(StageText::format(text, stage()), "fonts/a-otf_kyoukasho_ica_pro_m.fnt", 26);
    label->setColor(eng::Color3B(140, 115, 95));
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setPosition(eng::Vec2(root.getContentSize().width / 2, kPhotoNumberY));
    label->setName(kPhotoNumberName);
    root.addChild(label);
}

// ---- bind: once the entry fade is over ----

void PlayScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    if (auto detail = detailBtn.lock()) {
        Tap::bind(detail.get(), SoundId::kButton,
                  [this] { Navigator::go(Destination::detail(stage(), args_.origin)); });
    }
    if (auto replayButton = replayBtn.lock()) {
        Tap::bind(replayButton.get(), SoundId::kButton, [this] { replay(); });
    }
}

// ---- react: what the player and the timers set off ----

void PlayScene::callGameStartCountDown() {
    gameStartCountDown(false);
}

void PlayScene::gameStartCountDown(bool replay) {
    // Nothing below takes a touch until the picture is there.
    auto shield = eng::ui::Layout::create();
    shield->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    shield->setBackGroundColorOpacity(0);
    shield->setContentSize(Screen::winSize());
    shield->setTouchEnabled(true);
    addChild(shield, kShieldZ, kShieldTag);
    hideNaviBar();
    // The shield holds the two buttons off: they look it, and get their state back at the end.
    auto replayButton = replayBtn.lock();
    auto detail = detailBtn.lock();
    const bool replayWasOn = replayButton && replayButton->isEnabled();
    const bool detailWasOn = detail && detail->isEnabled();
    for (const auto& button : {replayButton, detail}) {
        if (button) {
            button->setEnabled(false);
        }
    }

    auto endOfCountdown = [this, replayWasOn, detailWasOn] {
        if (auto button = replayBtn.lock()) {
            button->setEnabled(replayWasOn);
        }
        if (auto button = detailBtn.lock()) {
            button->setEnabled(detailWasOn);
        }
        createAha();
        createTimeGauge();
        showNaviBar();
        removeChildByTag(kShieldTag, true);
        Sounds::playBgm(1, true);
    };
    auto panel = startPanel.lock();
    if (!panel) {
        eng::log("PlayScene: no countdown panel; the play starts at once");
        endOfCountdown();
        return;
    }
    StartCountdown::run(*panel, replay, endOfCountdown);
}

void PlayScene::createAha() {
    auto parts = AhaPicture::create(
        *this, stage(), [this](int cell) { onCellTapped(cell); },
        [this](eng::Vec2 world) {
            lastPress = world;
            if (timeGauge) {
                TapCue::ring(*this, world);  // where the finger lands, while the play runs
            }
        });
    overlay = parts.overlay;
    overlayOpacity = 0;
}

void PlayScene::createTimeGauge() {
    GameManager::getInstance()->timeGaugeRunning = true;
    timeGauge = TimeGauge::create(*this);
    schedule([this](float dt) { countDown(dt); }, TimeGauge::kTick, eng::REPEAT_FOREVER,
             TimeGauge::kFirstTick, kPlayTick);

    // The first tutorial that applies holds the tick; its end starts it again.
    const int stage = this->stage();
    const bool fromBoard = args_.origin == 1;
    const bool tutorialsDone = progress.flag(StoreKeys::TutorialEnd);
    const bool cleared = progress.flag(StoreKeys::stageClear(stage));
    int commentary = 0;
    if (!progress.flag(StoreKeys::Tutorial02End)) {
        commentary = 2;
    } else if (fromBoard && tutorialsDone && !cleared &&
               !progress.flag(StoreKeys::TutorialStage02End)) {
        commentary = 7;
    } else if (fromBoard && tutorialsDone && cleared &&
               !progress.flag(StoreKeys::TutorialStage03End)) {
        commentary = 8;
    }
    if (commentary != 0) {
        stopTimer(kPlayTick);
        startCommentary(commentary);
    }
}

void PlayScene::countDown(float) {
    auto gauge = timeGauge.lock();
    if (!gauge) {
        // A tutorial or a dialog that ends after the play may start the tick again.
        stopTimer(kPlayTick);
        return;
    }
    const float changeTime = eng::valueAtPath(stageInfo, "time").asFloat();
    const float p = gauge->getPercentage() - TimeGauge::drainPerTick(changeTime, answerTime);
    if (p < 0) {
        timeOut();
        return;
    }
    gauge->setPercentage(p);

    overlayOpacity += TimeGauge::fadePerTick(changeTime);
    if (overlayOpacity <= 255) {
        if (auto o = overlay.lock()) {
            o->setOpacity(static_cast<uint8_t>(std::lround(overlayOpacity)));
        }
        return;
    }
    if (changeFinished) {
        return;
    }
    // The change is complete; the gauge runs on until it is empty.
    changeFinished = true;
    if (auto o = overlay.lock()) {
        o->setOpacity(255);
    }
    if (auto* p = prompt()) {
        auto fade = eng::Sequence::create(eng::FadeIn::create(kPromptFade),
                                          eng::CallFunc::create([this] { changeComplete(); }));
        fade->setTag(kPromptFadeTag);
        p->runAction(fade);
    }
}

void PlayScene::changeComplete() {
    if (auto replayButton = replayBtn.lock()) {
        replayButton->setEnabled(true);
    }
    if (!progress.flag(StoreKeys::Tutorial03End)) {
        stopTimer(kPlayTick);
        startCommentary(3);
    }
}

void PlayScene::timeOut() {
    stopPlay();
    if (auto o = overlay.lock()) {
        o->setOpacity(255);
    }
    createResultView(false, {stage(), args_.origin});
}

void PlayScene::onCellTapped(int cell) {
    // A finger held on a cell while the time ran out lifts after the verdict.
    if (!timeGauge) {
        eng::log("Frame:%d after the end of the play; not counted", cell);
        return;
    }
    eng::log("Frame:%d", cell);
    Sounds::playSE(SoundId::kButton);
    stopPlay();
    if (auto o = overlay.lock()) {
        o->setOpacity(255);
    }
    const bool found = answerCheck(cell);
    if (!found) {
        TapCue::miss(*this, lastPress);  // not here: seen at the spot before the verdict
    }
    createResultView(found, {stage(), args_.origin});
}

void PlayScene::stopPlay() {
    GameManager::getInstance()->timeGaugeRunning = false;
    stopTimer(kPlayTick);
    TimeGauge::remove(*this);
    if (auto* p = prompt()) {
        p->stopActionByTag(kPromptFadeTag);
    }
}

eng::ui::Widget* PlayScene::prompt() const {
    auto root = layoutRoot.lock();
    return root ? root->getChildByName<eng::ui::Widget>("imgOwakari") : nullptr;
}

void PlayScene::replay() {
    if (getChildByTag(kShieldTag)) {
        eng::log("PlayScene: replay during the countdown; ignored");
        return;
    }
    changeFinished = false;
    stopPlay();
    if (auto* p = prompt()) {
        p->setOpacity(0);
    }
    if (getChildByTag(AhaPicture::kTag)) {
        removeChildByTag(AhaPicture::kTag, true);
    }
    gameStartCountDown(true);
}

bool PlayScene::answerCheck(int cell) {
    // The keys are "1", "2", ... without gaps; any one of the cells wins.
    const eng::ValueMap answers = eng::valueAtPath(stageInfo, "answer").asValueMap();
    for (size_t i = 1;; ++i) {
        if (answers.size() < i) {
            eng::log("lose");
            return false;
        }
        const auto it = answers.find(std::to_string(i));
        if (it != answers.end() && it->second.asInt() == cell) {
            break;
        }
    }
    eng::log("success");
    const int opened = progress.saveClear(stage());
    if (opened >= 0) {
        char label[16];
        std::snprintf(label, sizeof label, "扉%d", opened);
        ext::GoogleAnalytics::trackEvent("開放", "通常開放", label, 0);
    }
    return true;
}

bool PlayScene::releaseLineCheck(int line) {
    return progress.clearsIn(line - 1) >= Progress::kClearsToOpenNext;
}
