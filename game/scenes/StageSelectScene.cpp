#include "game/scenes/StageSelectScene.h"

#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/StageCell.h"
#include "game/scenes/StageText.h"
#include "game/scenes/Tap.h"
#include "game/state/GameManager.h"
#include "game/state/StoreKeys.h"

namespace {

constexpr int kBoardTutorial = 6;
constexpr const char* kMessageFont = "fonts/a-otf_kyoukasho_ica_pro_m_red_shadow.fnt";
constexpr int kMessageSize = 21;
// The message hangs just under the board card.
constexpr float kMessageDrop = 730;
constexpr const char* kMessageName = "stage_select_message";

}  // namespace

// ---- build: the layer and what it shows ----

eng::ScenePtr StageSelectScene::createScene() {
    return Common::createScene<StageSelectScene>("stage_select");
}

bool StageSelectScene::init() {
    createBoard();
    createEndingMessage();
    return true;
}

void StageSelectScene::createBoard() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/StageSelect.json");
    layoutRoot = root;
    positionFillDefference(root.get());
    topBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnTop");

    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const int stage = StageCell::stageAt(row, column);
            const bool open = progress.isOpen(stage);
            const bool cleared = progress.isCleared(stage);
            auto cell = StageCell::create(row, column, open, cleared);
            if (auto* button = StageCell::buttonOf(cell.get())) {
                // A locked stage's button is disabled and never reports a touch.
                Tap::bind(button, SoundId::kButton, [this, stage] { selectStage(stage); });
            }
            root->addChild(cell, StageCell::kZ, StageCell::kTag);
        }
    }
    addChild(root);
}

void StageSelectScene::createEndingMessage() {
    auto root = layoutRoot.lock();
    if (!root || !progress.flag(StoreKeys::ShowEnding)) {
        return;
    }
    const eng::Value& text = eng::valueAtPath(settings, "dialog/stage_select");
    if (text.getType() != eng::Value::Type::STRING) {
        eng::log("StageSelectScene: no dialog/stage_select text in the settings; no message");
        return;
    }
    // Content, not code: the safe formatter reads only %d and %%.
    auto label =
        createWithFont(StageText::format(text.asString(), GameManager::getInstance()->stage),
                       kMessageFont, kMessageSize);
    const eng::Size size = root->getContentSize();
    label->setMaxLineWidth(size.width - 50);
    label->setAlignment(eng::TextHAlignment::CENTER);
    label->setAnchorPoint(eng::Vec2(0.5f, 1));
    label->setPosition(eng::Vec2(size.width / 2, size.height - kMessageDrop));
    label->setName(kMessageName);
    root->addChild(label);
}

// ---- bind: once the entry fade is over ----

void StageSelectScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    addTopBtnEvent();
    if (progress.flag(StoreKeys::TutorialEnd) && !progress.flag(StoreKeys::TutorialStage01End)) {
        startCommentary(kBoardTutorial);
    }
}

// ---- react: what the player and the timers set off ----

void StageSelectScene::selectStage(int stage) {
    eng::log("staeg:%d", stage);
    progress.saveLastPlayStage(stage);
    Navigator::go(Destination::play(stage, 1));
}
