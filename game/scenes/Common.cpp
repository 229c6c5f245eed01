#include "game/scenes/Common.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "game/app/GameManager.h"
#include "game/app/SceneFactory.h"
#include "game/app/SceneId.h"
#include "game/app/StoreKeys.h"
#include "game/audio/Sounds.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/HowTo.h"
#include "game/scenes/MovieOffer.h"
#include "game/scenes/ResultView.h"
#include "game/scenes/Sharing.h"

namespace {

// Added by every scene; the cache makes every add after the first a lookup.
const char* const kSharedSheets[] = {
    "cocostudio/clear.plist",  "cocostudio/common.plist", "cocostudio/dialog.plist",
    "cocostudio/game.plist",   "cocostudio/help.plist",   "cocostudio/navi_char.plist",
    "cocostudio/result.plist", "cocostudio/shop.plist",   "cocostudio/stage_select.plist",
    "cocostudio/title.plist",  "cocostudio/top.plist",    "other_image/aha01.plist",
    "other_image/aha02.plist", "other_image/aha03.plist",
};
// Only a play needs these (its result's detail print, the after overlays).
const char* const kAnswerSheets[] = {"other_image/answer01.plist", "other_image/answer02.plist"};

// The analytics screen of a scene id; "" records nothing.
std::string screenName(unsigned sceneId) {
    switch (sceneId) {
        case SceneId::Top:
            return "トップ画面";
        case SceneId::StageSelect:
            return "写真選択";
        case SceneId::Play: {
            char name[32];
            std::snprintf(name, sizeof name, "ステージ%01d", GameManager::getInstance()->stage);
            return name;
        }
        case SceneId::Detail:
            return "写真詳細";
        case SceneId::Shop:
            return "扉の鍵";
        case SceneId::Title:
            return "称号一覧";
        default:
            return "";
    }
}

}  // namespace

Common::Common() {
    frameCache = eng::SpriteFrameCache::getInstance();
    addSharedSheets();
    store = eng::Store::getInstance();
    settings = getSettings();
    dialogs_ = std::make_unique<Dialogs>(*this);
    naviBar_ = std::make_unique<NaviBar>(*this);
    scenario_ = std::make_unique<ScenarioPlayer>(*this, settings);
    ending_ = std::make_unique<Ending>(*this);

    Sounds::stopAllSe();

    auto* center = eng::NotificationCenter::getInstance();
    center->addObserver(this, "replace_top", [this] { replaceTop(); });
    center->addObserver(this, "share_callback", [this] {
        if (isActingLayer()) {
            callCreateDialog();
        }
    });
    center->addObserver(this, "movie_show", [this] {
        if (isActingLayer()) {
            callMovieDialog();
        }
    });

    const unsigned sceneId = static_cast<unsigned>(GameManager::getInstance()->sceneId);
    if (sceneId == SceneId::Top || sceneId == SceneId::StageSelect || sceneId == SceneId::Shop ||
        sceneId == SceneId::Title) {
        Sounds::playBgm(2, true);
    } else if (sceneId == SceneId::Detail) {
        Sounds::playBgm(3, true);
    } else {
        Sounds::stopBgm();
    }

    endingDue_ = sceneId < SceneId::Splash && sceneId != SceneId::Play && isAllClear() &&
                 !store->getBoolForKey(StoreKeys::ShowEnding, false);

    const std::string screen = screenName(sceneId);
    if (!screen.empty()) {
        ext::GoogleAnalytics::trackView(screen);
    }
}

Common::~Common() {
    // The observers capture this layer: none may outlive it.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

void Common::scheduleEndingCheck() {
    if (endingDue_) {
        scheduleOnce([this](float dt) { startEnding(dt); }, 0.8f, "start_ending");
    }
}

void Common::addSharedSheets() {
    for (const char* sheet : kSharedSheets) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

void Common::addAnswerSheets() {
    for (const char* sheet : kAnswerSheets) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

eng::ValueMap Common::getSettings() {
    return eng::FileUtils::getInstance()->getValueMapFromFile("settings.plist");
}

void Common::replaceTop() {
    changeScene(SceneId::Top, "top");
}

void Common::changeScene(int sceneId, const std::string& name) {
    GameManager::getInstance()->sceneId = sceneId;
    eng::ScenePtr next = SceneFactory::create(name);
    if (next) {
        eng::Director::getInstance()->replaceSceneWithFade(next, kSceneFade);
    }
}

void Common::positionFillDefference(eng::Node* node) {
    node->setAnchorPoint(eng::Vec2(0, 1));
    node->setPosition(eng::Vec2(0, winSize().height));
    fillBelow(node);
}

void Common::fillBelow(eng::Node* node) {
    // A tall phone would otherwise show a black band under every screen.
    auto* layout = dynamic_cast<eng::ui::Layout*>(node);
    // The layer stands at the window's origin, so the layout's bottom in the layer is the
    // height of the band the window shows below it.
    const float band = node->getBoundingBox().minY();
    if (!layout || band <= 0 ||
        layout->getBackGroundColorType() != eng::ui::Layout::BackGroundColorType::SOLID) {
        return;
    }
    auto fill = eng::ui::Layout::create();
    fill->setName("fillBelow");
    fill->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    fill->setBackGroundColor(layout->getBackGroundColor());
    fill->setBackGroundColorOpacity(layout->getBackGroundColorOpacity());
    fill->setContentSize(eng::Size(node->getContentSize().width, band));
    fill->setPosition(eng::Vec2(0, -band));
    layout->addChild(fill, kBehindEverything);
}

void Common::fitRowsToWindow(eng::Node* root, const std::vector<std::string>& rows) {
    const float lift = 1136 - winSize().height;
    std::vector<eng::Node*> found;
    float top = 0;
    float bottom = 1136;
    for (const std::string& name : rows) {
        if (auto* row = eng::ui::Helper::find<eng::Node>(root, name)) {
            const eng::Rect box = row->getBoundingBox();
            top = std::max(top, box.maxY());
            bottom = std::min(bottom, box.minY());
            found.push_back(row);
        }
    }
    // In the root's (design) units the window's bottom edge sits at `lift`.
    const float lowest = lift + kListBottomMargin;
    if (found.empty() || bottom >= lowest || top <= lowest) {
        return;
    }
    const float scale = (top - lowest) / (top - bottom);
    for (eng::Node* row : found) {
        row->setPositionY(top - (top - row->getPositionY()) * scale);
        row->setScale(row->getScaleX() * scale, row->getScaleY() * scale);
    }
}

eng::Size Common::winSize() {
    return eng::Director::getInstance()->getWinSize();
}

bool Common::isLineClear(int line) {
    for (int s = 5 * (line - 1) + 1; s <= 5 * line; ++s) {
        if (!store->getBoolForKey(StoreKeys::stageClear(s), false)) {
            return false;
        }
    }
    return true;
}

bool Common::isAllClear() {
    for (int line = 1; line <= 5; ++line) {
        if (!isLineClear(line)) {
            return false;
        }
    }
    return true;
}

void Common::startEnding(float) {
    ending_->start();
}

eng::Weak<Common> Common::newest_;

bool Common::isActingLayer() const {
    auto newest = newest_.lock();
    return !newest || newest.get() == this;
}

void Common::pausePlayTick() {
    if (GameManager::getInstance()->timeGaugeRunning) {
        stopTimer(kPlayTick);
    }
}

void Common::resumePlayTick() {
    if (GameManager::getInstance()->timeGaugeRunning) {
        restartTimer(kPlayTick, 0.2f, eng::REPEAT_FOREVER, 0.3f);
    }
}

void Common::showHowTo() {
    HowTo::show(*this);
}

void Common::createShareDialog(int kind) {
    Sharing::createShareDialog(*this, kind);
}

void Common::createReviewDialog() {
    Sharing::createReviewDialog(*this);
}

void Common::postShareCallBack() {
    Sharing::postShareCallBack();
}

void Common::callCreateDialog() {
    Sharing::callCreateDialog(*this);
}

void Common::callMovieDialog() {
    MovieOffer::callMovieDialog(*this);
}

void Common::showInterstitial() {
    MovieOffer::showInterstitial(*this);
}

void Common::createMovieDialog(float delay) {
    MovieOffer::createMovieDialog(*this, delay);
}

void Common::createResultView(bool success) {
    ResultView::create(*this, success);
}
