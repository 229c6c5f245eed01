#include "game/scenes/NaviBar.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/audio/Sounds.h"
#include "game/platform/BuildSettings.h"
#include "game/platform/OpenUrl.h"
#include "game/scenes/Common.h"
#include "game/scenes/Navigator.h"
#include "game/state/GameManager.h"
#include "game/state/SceneId.h"

void NaviBar::bind(eng::ui::Button* button, const char* role, std::function<void()> action) {
    if (!button) {
        eng::log("NaviBar: no button for %s", role);
        return;
    }
    button->addTouchEndedListener([action = std::move(action)](eng::ui::Widget*) {
        Sounds::playSE(20);
        action();
    });
}

void NaviBar::addTopBtnEvent() {
    bind(layer_.topBtn.get(), "top", [this] { backToTop(); });
}

void NaviBar::backToTop() {
    switch (GameManager::getInstance()->sceneId) {
        case SceneId::StageSelect:
        case SceneId::Shop:
        case SceneId::Title:
            layer_.replaceTop();
            break;
        case SceneId::Play:
        case SceneId::Detail:
            layer_.createNoticeDialog(
                eng::valueAtPath(layer_.settings, "dialog/back_top").asString(), "replace_top", "");
            break;
        default:
            break;  // the top scene itself, or a change to it already under way
    }
}

void NaviBar::addStageBtnEvent() {
    bind(layer_.stageBtn.get(), "stage select", [] { Navigator::go(Destination::stageSelect()); });
}

void NaviBar::addTwitterBtnEvent() {
    bind(layer_.twitterBtn.get(), "Twitter", [this] { layer_.createShareDialog(0); });
}

void NaviBar::addFacebookBtnEvent() {
    bind(layer_.facebookBtn.get(), "Facebook", [this] { layer_.createShareDialog(1); });
}

void NaviBar::addLineBtnEvent() {
    bind(layer_.lineBtn.get(), "LINE", [this] { layer_.createShareDialog(2); });
}

void NaviBar::addReviewBtnEvent() {
    bind(layer_.reviewBtn.get(), "review", [this] { layer_.createReviewDialog(); });
}

void NaviBar::addBdBtnEvent() {
    bind(layer_.bdBtn.get(), "other apps",
         [] { OpenUrl::show(BuildSettings::get().text("url.developer_page")); });
}

void NaviBar::addHowToBtnEvent() {
    bind(layer_.howToBtn.get(), "how to play", [this] { layer_.showHowTo(); });
}

void NaviBar::createNaviBar() {
    auto bar = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/NaviBar.json");
    naviBar_ = bar;
    layer_.naviBar = bar;
    layer_.topBtn = eng::ui::Helper::find<eng::ui::Button>(bar.get(), "btnTop");
    addTopBtnEvent();
    layer_.twitterBtn = eng::ui::Helper::find<eng::ui::Button>(bar.get(), "btnTwitter");
    addTwitterBtnEvent();
    layer_.facebookBtn = eng::ui::Helper::find<eng::ui::Button>(bar.get(), "btnFacebook");
    addFacebookBtnEvent();
    layer_.lineBtn = eng::ui::Helper::find<eng::ui::Button>(bar.get(), "btnLine");
    addLineBtnEvent();
    layer_.stageBtn = eng::ui::Helper::find<eng::ui::Button>(bar.get(), "btnStageSelect");
    addStageBtnEvent();

    bar->setAnchorPoint(eng::Vec2(0, 1));
    bar->setPositionY(Screen::winSize().height - 40);
    layer_.addChild(bar, kZ);
    // A stage started with the top scene's continue has no board to go back to.
    if (GameManager::getInstance()->startOrigin == 0) {
        if (auto stage = layer_.stageBtn.lock()) {
            stage->setVisible(false);
        }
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
