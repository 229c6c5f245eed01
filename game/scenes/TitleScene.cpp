#include "game/scenes/TitleScene.h"

#include <cstdio>

#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/Tap.h"
#include "game/state/StoreKeys.h"

// ---- build: the layer and what it shows ----

eng::ScenePtr TitleScene::createScene() {
    return Common::createScene<TitleScene>("title");
}

TitleScene::TitleScene() : detail_(std::make_unique<TitleDetail>(*this)) {
    // Common has this layer registered for the name already and the centre keeps the first
    // registration, so a post still replaces the scene only once.
    observe("replace_top", [this] { replaceTop(); });
}

bool TitleScene::init() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Title.json");
    layoutRoot = root;
    positionFillDefference(root.get());
    Screen::fitRowsToWindow(root.get(),
                            {"btnTitle01", "btnTitle02", "btnTitle03", "btnTitle04", "btnTitle05"});
    topBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnTop");
    addChild(root);

    for (int n = 1; n <= kTitles; ++n) {
        eng::ui::Button* button = titleButton(n);
        if (!button) {
            continue;
        }
        if (isLineClear(n)) {
            Tap::bind(button, SoundId::kButton, [this, n] { createTitleDetail(n); });
        } else {
            button->setEnabled(false);
            button->setBright(false);
        }
    }
    return true;
}

eng::ui::Button* TitleScene::titleButton(int n) const {
    auto root = layoutRoot.lock();
    if (!root) {
        return nullptr;
    }
    char name[16];
    std::snprintf(name, sizeof name, "btnTitle%02d", n);
    return eng::ui::Helper::find<eng::ui::Button>(root.get(), name);
}

// ---- bind: once the entry fade is over ----

void TitleScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    addTopBtnEvent();
    if (progress.flag(StoreKeys::TutorialEnd) && !progress.flag(StoreKeys::TutorialTitleEnd)) {
        startCommentary(10);
    }
}

// ---- react: what the player and the timers set off ----

void TitleScene::replaceTop() {
    Navigator::go(Destination::top());
}
