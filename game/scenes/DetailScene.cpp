#include "game/scenes/DetailScene.h"

#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/scenes/StageSheets.h"
#include "game/scenes/Tap.h"
#include "game/state/StoreKeys.h"

namespace {

constexpr int kPictureTag = 10;
constexpr int kPictureZ = 10;
constexpr int kFirstTutorial = 9;
// Stage N's story is scenario N + 100.
constexpr int kStoryBase = 100;

void show(const eng::Weak<eng::ui::Widget>& widget, bool visible) {
    if (auto w = widget.lock()) {
        w->setVisible(visible);
    }
}

bool isShown(const eng::Weak<eng::ui::Widget>& widget) {
    auto w = widget.lock();
    return w && w->isVisible();
}

}  // namespace

// ---- build: the layer and what it shows ----

eng::ScenePtr DetailScene::createScene(int stage, int origin) {
    return Common::createScene<DetailScene>("detail", stage, origin);
}

DetailScene::DetailScene(int stage, int origin) : stage_(shownStage(stage)), origin_(origin) {
    if (stage_ != stage) {
        eng::log("DetailScene: stage %d is not a stage; showing stage 1", stage);
    }
    // The loading scene adds these at start; a detail built straight away (a tester's start)
    // needs them for the photographs of the last stages. Only the first add reads a file.
    addAnswerSheets();
}

bool DetailScene::init() {
    scenario().textBox().showPrintOf(stage_);
    createNaviBar(origin_);
    createLayout();
    createAha();
    return true;
}

void DetailScene::createLayout() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Detail.json");
    layoutRoot = root;
    positionFillDefference(root.get());
    beforeTitle = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgBeforeTitle");
    afterTitle = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "imgAfterTitle");
    beforeTab = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btn01");
    afterTab = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btn02");
    storyBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btn03");
    // The tabs and the story button stay on a very short window, under the photograph's mat.
    if (auto* mat = eng::ui::Helper::find<eng::Node>(root.get(), "imgMat")) {
        Screen::fitBlockAboveBottom(root.get(), {"btn01", "btn02", "btn03"},
                                    mat->convertToWorldSpace(eng::Vec2(0, 0)).y);
    }
    addChild(root);
}

void DetailScene::createAha() {
    const float w = Screen::winSize().width;
    const float h = Screen::winSize().height;
    auto picture = eng::Sprite::createWithSpriteFrameName(StageSheets::photoFrame(stage_));
    auto changed = eng::Sprite::createWithSpriteFrameName(StageSheets::overlayFrame(stage_));
    changed->setAnchorPoint(eng::Vec2(0, 0));
    changed->setOpacity(0);
    picture->addChild(changed);
    overlay = changed;
    // Where the play scene has it: its centre 453 below the window's top.
    picture->setPosition(eng::Vec2(w / 2, (h / 2 + 115) - (1136 - h) / 2));
    addChild(picture, kPictureZ, kPictureTag);
}

// ---- bind: once the entry fade is over ----

void DetailScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    bindButtons();
    if (progress.flag(StoreKeys::TutorialEnd) && !progress.flag(StoreKeys::TutorialDetailEnd)) {
        startCommentary(kFirstTutorial);
    }
}

void DetailScene::bindButtons() {
    auto coverOf = [](const eng::Weak<eng::ui::Button>& button) {
        return eng::ui::Helper::find<eng::ui::Widget>(button.get(), "imgLock");
    };
    beforeCover = coverOf(beforeTab);
    afterCover = coverOf(afterTab);
    storyCover = coverOf(storyBtn);

    auto bind = [this](const eng::Weak<eng::ui::Button>& button, void (DetailScene::*effect)()) {
        if (auto b = button.lock()) {
            Tap::bind(b.get(), SoundId::kButton, [this, effect] { (this->*effect)(); });
        }
    };
    bind(beforeTab, &DetailScene::showBefore);
    bind(afterTab, &DetailScene::showAfter);
    bind(storyBtn, &DetailScene::tellStory);
}

// ---- react: what the player and the timers set off ----

void DetailScene::showBefore() {
    if (!isShown(beforeCover)) {
        return;  // already the selected tab
    }
    show(beforeCover, false);
    show(afterCover, true);
    show(storyCover, true);
    show(beforeTitle, true);
    if (auto o = overlay.lock()) {
        o->setOpacity(0);
    }
    show(afterTitle, false);
}

void DetailScene::showAfter() {
    if (!isShown(afterCover)) {
        return;
    }
    show(afterCover, false);
    show(beforeCover, true);
    show(storyCover, true);
    if (auto o = overlay.lock()) {
        o->setOpacity(255);
    }
    show(afterTitle, true);
    show(beforeTitle, false);
}

void DetailScene::tellStory() {
    // The story is told over the photograph as it was before its change.
    showBefore();
    startCommentary(stage_ + kStoryBase);
}
