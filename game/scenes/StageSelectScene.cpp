/*
 * Shows the 5 x 5 photo board and leads from a tapped open stage to its play. The layout is built
 * first and kept in layoutRoot, from which the later steps take their parent and size. Under the
 * board stands either the thank-you after the ending or the count of cleared stages, chosen by one
 * stored flag. On tall windows the board and the text below it move down by the same distance. A
 * tap on a locked stage reaches a catcher behind its disabled button and brings up a short notice.
 */
#include "game/scenes/StageSelectScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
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
constexpr const char* kInkFont = "fonts/a-otf_kyoukasho_ica_pro_m.fnt";
constexpr const char* kNoticeFont = "fonts/a-otf_kyoukasho_ica_pro_m_black_shadow.fnt";
const eng::Color3B kInk(84, 62, 46);
constexpr int kNoticeZ = 30;

}  // namespace

// ---- build: the layer and what it shows ----

eng::ScenePtr StageSelectScene::createScene() {
    return Common::createScene<StageSelectScene>("stage_select");
}

bool StageSelectScene::init() {
    // Must come first: it sets layoutRoot, and the two text steps return without drawing anything
    // when that is empty. Both may be called, since they test the same flag in opposite senses.
    createBoard();
    createEndingMessage();
    createClearedCount();
    return true;
}

void StageSelectScene::createBoard() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/StageSelect.json");
    layoutRoot = root;
    positionFillDefference(root.get());
    topBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnTop");

    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Stages count along the rows: row 0, column 0 is stage 1, and row 2, column 3 is 5 *
            // 2 + 3 + 1 = 14.
            const int stage = StageCell::stageAt(row, column);
            const bool open = progress.isOpen(stage);
            const bool cleared = progress.isCleared(stage);
            auto cell = StageCell::create(row, column, open, cleared);
            if (auto* button = StageCell::buttonOf(cell.get())) {
                // A locked stage's button is disabled and never reports a touch; a catcher
                // behind it takes the tap and says why.
                Tap::bind(button, SoundId::kButton, [this, stage] { selectStage(stage); });
                if (!open) {
                    auto catcher = eng::ui::Layout::create();
                    catcher->setName("lockedStage");
                    catcher->setContentSize(button->getContentSize());
                    catcher->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                    catcher->setPosition(button->getPosition());
                    catcher->setTouchEnabled(true);
                    Tap::bind(catcher.get(), SoundId::kClose, [this] { showLockedNotice(); });
                    // The negative z keeps the catcher behind the button and the lock drawn on it.
                    // Being a child of the cell, it also moves with the cell when the board is
                    // centred.
                    cell->addChild(catcher, -1);
                }
            }
            root->addChild(cell, StageCell::kZ, StageCell::kTag);
        }
    }
    // Runs after the loop because it shifts only the children root has by now; a cell added later
    // would stay at its undropped place.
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
        // The nodes named here keep their place, and everything else in root sinks. A new header
        // node has to be added to this list or it will move down with the board.
        if (name == Screen::kBackgroundName || name == "btnTop" || name == "imgHeader" ||
            name == "fillBelow") {
            continue;
        }
        // The y axis points up, so moving down means subtracting: with a drop of 50, a cell at 900
        // lands at 850.
        child->setPositionY(child->getPositionY() - drop);
    }
}

// The one source of the shift for the board and for both texts under it, so that they keep their
// distance. A tallDrop of 120 gives 60.
float StageSelectScene::boardDrop() {
    return Screen::tallDrop() / 2;
}

void StageSelectScene::createEndingMessage() {
    auto root = layoutRoot.lock();
    if (!root || !progress.flag(StoreKeys::ShowEnding)) {
        return;
    }
    const eng::Value& text = eng::valueAtPath(settings, "dialog/stage_select");
    // A missing or non-text setting leaves the place empty and is logged, instead of putting a
    // blank label there.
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
    // The label joins root after the board was shifted, so it has to take off the drop itself.
    // With a root 1000 high and a drop of 60 its upper edge is at 1000 - 730 - 60 = 210.
    label->setPosition(eng::Vec2(size.width / 2, size.height - kMessageDrop - boardDrop()));
    label->setName(kMessageName);
    root->addChild(label);
}

void StageSelectScene::createClearedCount() {
    auto root = layoutRoot.lock();
    // After the ending every photo is cleared and the thank-you stands in the count's place.
    if (!root || progress.flag(StoreKeys::ShowEnding)) {
        return;
    }
    int cleared = 0;
    for (int stage = 1; stage <= Progress::kStages; ++stage) {
        // Counted from the saved progress each time the scene is built, so a stage cleared since
        // the last visit is included.
        cleared += progress.isCleared(stage) ? 1 : 0;
    }
    const std::string text = eng::valueAtPath(settings, "dialog/board_count").asString();
    auto label = createWithFont(StageText::format(text, cleared), kInkFont, 26);
    label->setColor(kInk);
    label->setAnchorPoint(eng::Vec2(0.5f, 1));
    const eng::Size size = root->getContentSize();
    // The same spot as the ending message; the flag tested above keeps the two from overlapping.
    label->setPosition(eng::Vec2(size.width / 2, size.height - kMessageDrop - boardDrop()));
    label->setName(kCountName);
    root->addChild(label);
}

// ---- bind: once the entry fade is over ----

void StageSelectScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    addTopBtnEvent();
    // The board's tutorial waits until the first tutorial is done and stays away once its own end
    // is stored.
    if (progress.flag(StoreKeys::TutorialEnd) && !progress.flag(StoreKeys::TutorialStage01End)) {
        startCommentary(kBoardTutorial);
    }
}

// ---- react: what the player and the timers set off ----

void StageSelectScene::selectStage(int stage) {
    eng::log("staeg:%d", stage);
    // No check for a locked stage is made here: that rests on StageCell disabling the button. The
    // stage is saved before the Navigator is asked to change the scene.
    progress.saveLastPlayStage(stage);
    Navigator::go(Destination::play(stage, 1));
}

void StageSelectScene::showLockedNotice() {
    removeChildByName(kNoticeName, true);  // a second tap starts the notice again
    // Before the first tutorial has ended the player gets a different explanation from the one
    // shown later.
    const char* key =
        progress.flag(StoreKeys::TutorialEnd) ? "dialog/locked_photo" : "dialog/locked_first";
    auto label = createWithFont(eng::valueAtPath(settings, key).asString(), kNoticeFont, 24);
    label->setAlignment(eng::TextHAlignment::CENTER);
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size text = label->getContentSize();
    auto notice = eng::ui::Layout::create();
    notice->setName(kNoticeName);
    notice->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    notice->setBackGroundColor(kInk);
    notice->setBackGroundColorOpacity(230);
    // The content size does not include the label's scale, so it is multiplied in before the
    // margins of 24 at each side and 16 above and below. A text 300 wide at scale 0.5 gives 150 +
    // 48 = 198.
    notice->setContentSize(
        eng::Size(text.width * label->getScaleX() + 48, text.height * label->getScaleY() + 32));
    notice->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Over the middle of the board, where the finger is.
    const eng::Size win = Screen::winSize();
    notice->setPosition(eng::Vec2(win.width / 2, win.height - 420));
    label->setPosition(
        eng::Vec2(notice->getContentSize().width / 2, notice->getContentSize().height / 2));
    notice->addChild(label);
    // Without the cascade the fades would change only the box, and the text would stand at full
    // strength from the start.
    notice->setCascadeOpacityEnabled(true);
    notice->setOpacity(0);
    // The three steps add up to kNoticeTime: 0.15 in, the wait, 0.3 out. A time of 2 s would leave
    // a wait of 1.55 s; it must not be below 0.45. The notice then removes itself, so nobody else
    // has to clear it.
    notice->runAction(eng::Sequence::create(
        eng::FadeIn::create(0.15f), eng::DelayTime::create(kNoticeTime - 0.45f),
        eng::FadeOut::create(0.3f), eng::RemoveSelf::create(true)));
    // Added to the scene itself and not to layoutRoot, because the removal by name at the top of
    // this method looks among the scene's own children.
    addChild(notice, kNoticeZ);
}
