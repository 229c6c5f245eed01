#include "game/scenes/Common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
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
#include "game/scenes/StageSheets.h"

namespace {

// Added by every scene, with every stage's photo sheet; the cache makes every add after the
// first a lookup.
const char* const kSharedSheets[] = {
    "cocostudio/clear.plist",  "cocostudio/common.plist", "cocostudio/dialog.plist",
    "cocostudio/game.plist",   "cocostudio/help.plist",   "cocostudio/navi_char.plist",
    "cocostudio/result.plist", "cocostudio/shop.plist",   "cocostudio/stage_select.plist",
    "cocostudio/title.plist",  "cocostudio/top.plist",
};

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
    for (const std::string& sheet : StageSheets::allPhotos()) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

// Only a play and the detail need these (the after overlays, the result's detail print).
void Common::addAnswerSheets() {
    for (const std::string& sheet : StageSheets::allOverlaysAndPrints()) {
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
    stretchBackground(node);
    fitBackdrop(node);
}

void Common::stretchBackground(eng::Node* node) {
    // A screen with a textured page behind it would otherwise end in a flat band on a tall
    // window: the page itself reaches down to the bottom edge there (a little taller).
    // Only some screens have such a page, as a direct child: ask the root itself, so a screen
    // without one logs no missing widget.
    auto* page = node->getChildByName<eng::ui::Widget>(kBackgroundName);
    const float height = winSize().height;
    const float designHeight = node->getContentSize().height;
    if (!page || height <= designHeight) {
        return;
    }
    const eng::Size size = page->getContentSize();
    const eng::Vec2 anchor = page->getAnchorPoint();
    // The root's own y of the window's bottom edge is designHeight - height.
    page->setContentSize(eng::Size(size.width, height));
    page->setPositionY(designHeight - height + anchor.y * height);
}

void Common::fitBackdrop(eng::Node* node) {
    // On a tablet the whole design shows between bars at its sides. The bars carry on the
    // screen's own background: its colour, and beside a textured page the page itself,
    // mirrored at each edge of the design so its gradient and dots meet without a seam.
    auto* director = eng::Director::getInstance();
    const eng::Rect frame = director->getFrameRectInWorld();
    const eng::Size visible = director->getVisibleSize();
    if (frame.size.width <= visible.width + 0.5f && frame.size.height <= visible.height + 0.5f) {
        director->setBackdrop(nullptr);
        return;
    }
    auto* layout = dynamic_cast<eng::ui::Layout*>(node);
    const bool solid =
        layout && layout->getBackGroundColorType() == eng::ui::Layout::BackGroundColorType::SOLID;
    auto backdrop = eng::ui::Layout::create();
    backdrop->setName("backdrop");
    backdrop->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(solid ? layout->getBackGroundColor() : kPaper);
    backdrop->setContentSize(frame.size);
    backdrop->setPosition(frame.origin);
    auto* page = node->getChildByName<eng::ui::ImageView>(kBackgroundName);
    if (page && eng::SpriteFrameCache::getInstance()->hasSpriteFrame(page->getImageName())) {
        const eng::Size design(visible.width, node->getContentSize().height);
        for (const bool right : {false, true}) {
            auto mirror = eng::Sprite::createWithSpriteFrameName(page->getImageName());
            const eng::Size size = mirror->getContentSize();
            if (size.width <= 0 || size.height <= 0) {
                continue;
            }
            mirror->setFlippedX(true);
            mirror->setAnchorPoint(eng::Vec2(right ? 0.0f : 1.0f, 0));
            mirror->setScale(design.width / size.width, design.height / size.height);
            // In the backdrop's space, whose origin is the frame's bottom-left corner.
            mirror->setPosition(eng::Vec2((right ? design.width : 0) - frame.origin.x,
                                          visible.height - design.height - frame.origin.y));
            backdrop->addChild(mirror);
        }
    }
    director->setBackdrop(backdrop);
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
    // A layout that keeps touches from the screen beneath (a dim, the ending) keeps them there too.
    fill->setTouchEnabled(layout->isTouchEnabled());
    layout->addChild(fill, kBehindEverything);
}

eng::NodePtr Common::edgeFill(eng::Color3B color, float bottom, float height) {
    auto fill = eng::ui::Layout::create();
    fill->setName("edgeFill");
    fill->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    fill->setBackGroundColor(color);
    fill->setContentSize(eng::Size(winSize().width, height));
    fill->setPosition(eng::Vec2(0, bottom));
    return fill;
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

namespace {

// A node's content rectangle in window coordinates, for a node under unrotated parents.
eng::Rect windowBox(const eng::Node& node) {
    const eng::Vec2 a = node.convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Size size = node.getContentSize();
    const eng::Vec2 b = node.convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                     std::abs(b.y - a.y));
}

// Moves and scales `node` so that its anchor lands on the window point `to`.
void placeAt(eng::Node* node, eng::Vec2 to, float scale) {
    eng::Node* parent = node->getParent();
    node->setPosition(parent ? parent->convertToNodeSpace(to) : to);
    node->setScale(node->getScaleX() * scale, node->getScaleY() * scale);
}

eng::Vec2 anchorInWindow(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

void Common::fitBlockAboveBottom(eng::Node* root, const std::vector<std::string>& names,
                                 float ceiling) {
    std::vector<eng::Node*> block;
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
    for (const std::string& name : names) {
        eng::Node* node = eng::ui::Helper::find<eng::Node>(root, name);
        if (!node) {
            continue;
        }
        const eng::Rect box = windowBox(*node);
        if (block.empty()) {
            top = box.maxY();
            bottom = box.minY();
            left = box.minX();
            right = box.maxX();
        }
        top = std::max(top, box.maxY());
        bottom = std::min(bottom, box.minY());
        left = std::min(left, box.minX());
        right = std::max(right, box.maxX());
        block.push_back(node);
    }
    if (block.empty() || bottom >= kBottomRowMargin || top <= bottom) {
        return;
    }
    const float newTop = std::min(std::max(ceiling, top), top + (kBottomRowMargin - bottom));
    const float scale = std::min(1.0f, (newTop - kBottomRowMargin) / (top - bottom));
    const float centre = (left + right) / 2;
    for (eng::Node* node : block) {
        const eng::Vec2 at = anchorInWindow(node);
        placeAt(node, eng::Vec2(centre + (at.x - centre) * scale, newTop - (top - at.y) * scale),
                scale);
    }
}

void Common::fitInsideWindow(eng::Node* panel) {
    const float height = winSize().height;
    const eng::Rect box = windowBox(*panel);
    const float room = height - 2 * kBottomRowMargin;
    if ((box.minY() >= kBottomRowMargin && box.maxY() <= height - kBottomRowMargin) ||
        box.size.height <= 0 || room <= 0) {
        return;
    }
    const float scale = std::min(1.0f, room / box.size.height);
    const float half = box.size.height * scale / 2;
    const float midX = box.minX() + box.size.width / 2;
    const float midY = box.minY() + box.size.height / 2;
    const float centre =
        std::clamp(midY, kBottomRowMargin + half, height - kBottomRowMargin - half);
    const eng::Vec2 at = anchorInWindow(panel);
    placeAt(panel, eng::Vec2(midX + (at.x - midX) * scale, centre + (at.y - midY) * scale), scale);
}

float Common::tallDrop() {
    return std::max(0.0f, winSize().height - 1136 - kBannerStrip);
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
