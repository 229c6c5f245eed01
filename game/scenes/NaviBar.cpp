/*
 * Gives shared buttons their actions and builds the bar that holds some of them. The public bind
 * functions go through the private bind, so a layout may lack a button without harm. Several
 * handlers capture `this`, so the object must outlive the buttons it has bound. The bar belongs to
 * the layer and is held weakly here: hiding or showing it does nothing before createNaviBar or
 * after the bar is gone.
 */
#include "game/scenes/NaviBar.h"

#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/layout/Screen.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/OpenUrl.h"
#include "game/scenes/HowTo.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/Tap.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

void NaviBar::bind(eng::ui::Button* button, const char* role, std::function<void()> action) {
    if (!button) {
        eng::log("NaviBar: no button for %s", role);
        return;
    }
    Tap::bind(button, SoundId::kButton, std::move(action));
}

void NaviBar::bindTop(eng::ui::Button* button) {
    bind(button, "top", [this] { backToTop(); });
}

// The scene id is read at the tap, not at binding. The board, the shop and the title leave at
// once; a play or a detail only opens a notice carrying "replace_top", so a stray tap does not end
// it.
void NaviBar::backToTop() {
    switch (GameManager::getInstance()->sceneId) {
        case SceneId::StageSelect:
        case SceneId::Shop:
        case SceneId::Title:
            toTop_();
            break;
        case SceneId::Play:
        case SceneId::Detail:
            dialogs_.createNoticeDialog(scene_.text("dialog/back_top"), "replace_top", "");
            break;
        default:
            break;  // the top scene itself, or a change to it already under way
    }
}

void NaviBar::bindStageSelect(eng::ui::Button* button) {
    bind(button, "stage select", [] { Navigator::go(Destination::stageSelect()); });
}

void NaviBar::bindShare(eng::ui::Button* button, int kind) {
    static const char* const kRoles[] = {"Twitter", "Facebook", "LINE"};
    // The range check only picks the name for the log: kind 1 is "Facebook" there, kind 5 would be
    // "share", and the number itself is passed on unchanged.
    bind(button, kind >= 0 && kind <= 2 ? kRoles[kind] : "share",
         [this, kind] { sharing_.createShareDialog(kind); });
}

void NaviBar::bindReview(eng::ui::Button* button) {
    bind(button, "review", [this] { sharing_.createReviewDialog(); });
}

void NaviBar::bindOtherApps(eng::ui::Button* button) {
    // The address is looked up at each tap, so binding does not depend on the setting.
    bind(button, "other apps",
         [] { OpenUrl::show(BuildSettings::get().text("url.developer_page")); });
}

void NaviBar::bindHowTo(eng::ui::Button* button) {
    bind(button, "how to play", [this] { HowTo::show(dialogs_); });
}

void NaviBar::createNaviBar(int origin) {
    auto bar = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/NaviBar.json");
    // The local `bar` keeps the widget alive until addChild hands it to the layer; this weak
    // reference alone would not.
    naviBar_ = bar;
    auto button = [&bar](const char* name) {
        return eng::ui::Helper::find<eng::ui::Button>(bar.get(), name);
    };
    bindTop(button("btnTop"));
    bindShare(button("btnTwitter"), 0);
    bindShare(button("btnFacebook"), 1);
    bindShare(button("btnLine"), 2);
    eng::ui::Button* stage = button("btnStageSelect");
    bindStageSelect(stage);

    // Anchored at its upper left corner, the bar has its top edge 40 units below the window's top:
    // y is 1096 in a window 1136 high.
    bar->setAnchorPoint(eng::Vec2(0, 1));
    bar->setPositionY(Screen::winSize().height - 40);
    scene_.layer.addChild(bar, kZ);
    // A stage started with the top scene's continue has no board to go back to.
    if (origin == 0 && stage) {
        // Hidden, not removed, and still bound. The null test is needed again because bind()
        // accepts a missing button and returns.
        stage->setVisible(false);
    }
}

void NaviBar::hideNaviBar() {
    if (auto bar = naviBar_.lock()) {
        bar->setVisible(false);
    }
}

void NaviBar::showNaviBar() {
    if (auto bar = naviBar_.lock()) {
        bar->setVisible(true);
    }
}
