#include "game/scenes/ShopScene.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/audio/Sounds.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/scenes/DigitRow.h"
#include "game/scenes/StageText.h"
#include "game/scenes/Tap.h"
#include "game/state/StoreKeys.h"

namespace {

std::string doorName(int k) {
    char name[16];
    std::snprintf(name, sizeof name, "btnKey%02d", k);
    return name;
}

}  // namespace

// ---- build: the layer and what it shows ----

eng::ScenePtr ShopScene::createScene() {
    return Common::createScene<ShopScene>("shop");
}

ShopScene::ShopScene() {
    observe("key_purchase", [this] { purchaseKey(); });
}

bool ShopScene::init() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Shop.json");
    layoutRoot = root;
    positionFillDefference(root.get());
    Screen::fitRowsToWindow(root.get(), {"btnKey", "btnKey01", "btnKey02", "btnKey03", "btnKey04"});

    pointPanel = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnKey");
    if (auto panel = pointPanel.lock()) {
        panel->setEnabled(false);  // it only holds the digits
    }
    topBtn = eng::ui::Helper::find<eng::ui::Button>(root.get(), "btnTop");
    if (auto* reward = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "btnReward")) {
        reward->setVisible(false);
    }
    addChild(root);
    updatePointCount();
    createDoors();
    return true;
}

void ShopScene::createDoors() {
    for (int k = 1; k <= kDoors; ++k) {
        eng::ui::Button* button = door(k);
        if (!button) {
            continue;
        }
        if (progress.isLineOpen(k)) {
            // Opened already, here or by clearing the line before: nothing left to buy.
            if (auto* mark = eng::ui::Helper::find<eng::ui::Widget>(button, "imgUseKey")) {
                mark->setVisible(false);
            }
            button->setBright(false);
            button->setEnabled(false);
            continue;
        }
        const eng::Size size = button->getContentSize();
        DigitRow::draw(button, "doa_", priceOf(k),
                       eng::Vec2(size.width - 75, size.height / 2 - 10));
        Tap::bind(button, SoundId::kButton, [this, k] { onDoorTapped(k); });
    }
}

eng::ui::Button* ShopScene::door(int k) const {
    auto root = layoutRoot.lock();
    if (!root) {
        return nullptr;
    }
    return eng::ui::Helper::find<eng::ui::Button>(root.get(), doorName(k));
}

// The lookup path for door 2 is "door/2/need". A price of 0 is valid and makes the door free, so
// callers must test for a negative result, not for zero.
int ShopScene::priceOf(int k) const {
    const eng::Value& need = eng::valueAtPath(settings, "door/" + std::to_string(k) + "/need");
    if (need.isNull()) {
        eng::log("ShopScene: settings.plist has no door/%d/need; the door has no price", k);
        return -1;
    }
    const int price = need.asInt();
    if (price < 0) {
        eng::log("ShopScene: door/%d/need is %d in settings.plist; the door has no price", k,
                 price);
        return -1;
    }
    return price;
}

// ---- bind: once the entry fade is over ----

void ShopScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    addTopBtnEvent();
    if (progress.flag(StoreKeys::TutorialEnd) && !progress.flag(StoreKeys::TutorialKeystoreEnd)) {
        startCommentary(11);
    }
}

// ---- react: what the player and the timers set off ----

void ShopScene::onDoorTapped(int k) {
    // The door is remembered until the answer, so yes acts on the door tapped last.
    selectedDoor_ = k;
    // The question names what the door costs and what the player has, as the store says now.
    const std::string question = StageText::format(
        eng::valueAtPath(settings, "dialog/use_key").asString(), {priceOf(k), progress.points()});
    createNoticeDialog(question, "key_purchase", "");
}

void ShopScene::purchaseKey() {
    // The question goes at once: the answer's dialog takes its place.
    if (auto* question = dialogs().dialogLayer()) {
        question->removeFromParentAndCleanup(true);
    }
    const int k = selectedDoor_;
    eng::ui::Button* button = k >= 1 && k <= kDoors ? door(k) : nullptr;
    if (!button) {
        eng::log("ShopScene: no door %d to open; nothing bought", k);
        return;
    }
    const int price = priceOf(k);
    if (price < 0) {
        return;  // a door without a price is not for sale
    }
    if (progress.points() < price) {
        Sounds::playSE(SoundId::kClose);
        createDialog(StageText::format(eng::valueAtPath(settings, "dialog/key_shortage").asString(),
                                       price - progress.points()));
        return;
    }
    Sounds::playSE(SoundId::kDoorOpened);
    createDialog(eng::valueAtPath(settings, "dialog/door_release").asString());
    progress.buyLine(k, price);

    button->removeAllChildrenWithCleanup(true);  // the price and the use-a-key mark
    button->setBright(false);
    button->setEnabled(false);
    char label[16];
    std::snprintf(label, sizeof label, "扉%d", k);
    ext::GoogleAnalytics::trackEvent("開放", "鍵開放", label, 0);
    updatePointCount();
}

void ShopScene::updatePointCount() {
    auto panel = pointPanel.lock();
    if (!panel) {
        return;
    }
    const int points = progress.points();
    panel->removeAllChildrenWithCleanup(true);
    eng::log("point:%d", points);
    const eng::Size size = panel->getContentSize();
    DigitRow::draw(panel.get(), "key_", points, eng::Vec2(size.width - 50, size.height / 2));
}
