#include "game/scenes/StageSelectScene.h"

#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/app/GameManager.h"
#include "game/app/SceneId.h"
#include "game/app/StoreKeys.h"
#include "game/audio/Sounds.h"
#include "game/scenes/StageCell.h"
#include "game/scenes/StageText.h"

namespace {

constexpr int kBoardTutorial = 6;
constexpr const char* kMessageFont = "fonts/a-otf_kyoukasho_ica_pro_m_red_shadow.fnt";
constexpr int kMessageSize = 21;
// The message hangs just under the board card.
constexpr float kMessageDrop = 730;
constexpr const char* kMessageName = "stage_select_message";

}  // namespace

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
            const bool open = StageCell::isOpen(*store, stage);
            const bool cleared = store->getBoolForKey(StoreKeys::stageClear(stage), false);
            auto cell = StageCell::create(row, column, open, cleared);
            if (auto* button = StageCell::buttonOf(cell.get())) {
                // A locked stage's button is disabled and never reports a touch.
                button->addTouchEndedListener(
                    [this, stage](eng::ui::Widget*) { selectStage(stage); });
            }
            root->addChild(cell, StageCell::kZ, StageCell::kTag);
        }
    }
    centreBoardOnTallWindow(root.get());
    addChild(root);
}

void StageSelectScene::centreBoardOnTallWindow(eng::Node* root) {
    // The header stays hung from the top; the board, its cells and the hint move down by half
    // of what the menus share out, into the middle of the page (the message follows them).
    const float drop = boardDrop();
    if (drop <= 0) {
        return;
    }
    for (const auto& child : root->getChildren()) {
        const std::string& name = child->getName();
        if (name == Common::kBackgroundName || name == "btnTop" || name == "imgHeader" ||
            name == "fillBelow") {
            continue;
        }
        child->setPositionY(child->getPositionY() - drop);
    }
}

float StageSelectScene::boardDrop() {
    return tallDrop() / 2;
}

void StageSelectScene::createEndingMessage() {
    auto root = layoutRoot.lock();
    if (!root || !store->getBoolForKey(StoreKeys::ShowEnding, false)) {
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
    label->setPosition(eng::Vec2(size.width / 2, size.height - kMessageDrop - boardDrop()));
    label->setName(kMessageName);
    root->addChild(label);
}

void StageSelectScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    addTopBtnEvent();
    if (store->getBoolForKey(StoreKeys::TutorialEnd, false) &&
        !store->getBoolForKey(StoreKeys::TutorialStage01End, false)) {
        startCommentary(kBoardTutorial);
    }
}

void StageSelectScene::selectStage(int stage) {
    Sounds::playSE(20);
    eng::log("staeg:%d", stage);
    auto* game = GameManager::getInstance();
    game->stage = stage;
    store->setIntegerForKey(StoreKeys::LastPlayStage, stage);
    store->flush();
    game->startOrigin = 1;
    changeScene(SceneId::Play, "play");
}
