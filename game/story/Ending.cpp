#include "game/story/Ending.h"

#include "engine/armature/Armature.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/audio/Sounds.h"
#include "game/layout/Screen.h"
#include "game/platform/GoogleAnalytics.h"
#include "game/state/StoreKeys.h"

namespace {

// The timeline after the call: the text at 3 s, hidden at 5 s, the top scene at 8 s.
constexpr float kBlackBeforeText = 3.0f;
constexpr float kTextShown = 2.0f;
constexpr float kAfterText = 3.0f;

// The wait is an action of the layer, so it depends on the layer's actions running. Each delay
// counts from the step that set it: 3, then 2, then 3 seconds add up to 8.
void after(eng::Node& layer, float seconds, std::function<void()> step) {
    layer.runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                          eng::CallFunc::create(std::move(step))));
}

}  // namespace

void Ending::start() {
    Sounds::stopAllSe();
    Sounds::stopBgm();

    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Ending.json");
    root_ = root;
    if (auto* button = eng::ui::Helper::find<eng::ui::Widget>(root.get(), "btnCall")) {
        button->addTouchEndedListener([this](eng::ui::Widget*) { call(); });
    }

    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "cocostudio/animation/Ending/ending.plist");
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "cocostudio/animation/Ending/Ending.ExportJson");
    auto armature = eng::Armature::create("Ending");
    armature->getAnimation()->playWithIndex(0);
    // The root hangs from the window's top, so its own height is where the window's top edge
    // lies in it: the animation's top stays 250 under that edge on every window.
    armature->setAnchorPoint(eng::Vec2(0.5f, 1));
    armature->setPosition(eng::Vec2(320, kDesignHeight - 250));
    root->addChild(armature);
    raiseBottomRow(root.get());
    fitAnimationAboveHint(root.get(), armature.get());

    Screen::hangFromTop(root.get());
    layer_.addChild(root, kZ, kTag);
    root->setCascadeOpacityEnabled(true);
    root->setOpacity(0);
    root->runAction(eng::FadeIn::create(0.1f));
    Sounds::playSE(31, true);
}

void Ending::raiseBottomRow(eng::ui::Widget* root) {
    // On a window shorter than the design the root's bottom runs off the screen, and with it
    // the call button, the only way on: the button and its hint rise with the bottom edge, as
    // the top menu's panels do.
    const float lift = kDesignHeight - eng::Director::getInstance()->getWinSize().height;
    if (lift <= 0) {
        return;
    }
    for (const char* name : {"btnCall", "imgHint"}) {
        if (auto* node = eng::ui::Helper::find<eng::Node>(root, name)) {
            node->setPositionY(node->getPositionY() + lift);
        }
    }
}

void Ending::fitAnimationAboveHint(eng::ui::Widget* root, eng::Node* animation) {
    // The risen hint and button would sit under the animation (it draws above the layout): on a
    // short window it shrinks about its top to end above the hint.
    auto* hint = eng::ui::Helper::find<eng::Node>(root, "imgHint");
    const float height = animation->getContentSize().height;
    if (!hint || height <= 0 ||
        kDesignHeight <= eng::Director::getInstance()->getWinSize().height) {
        return;
    }
    const float room = animation->getPositionY() - hint->getBoundingBox().maxY() - kHintGap;
    if (room > 0 && room < height) {
        animation->setScale(room / height);
    }
}

void Ending::call() {
    auto root = root_.lock();
    if (!root || called_) {
        return;
    }
    called_ = true;
    // The black layer takes every further touch, so the button cannot be pressed again.
    auto black = eng::ui::Layout::create();
    black->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    black->setBackGroundColor(eng::Color3B(0, 0, 0));
    black->setTouchEnabled(true);
    // The whole window, in the root's space: the root's bottom-left corner stands at
    // (0, H - 1136) of the window.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    black->setContentSize(win);
    black->setAnchorPoint(eng::Vec2(0, 0));
    black->setPosition(eng::Vec2(0, kDesignHeight - win.height));
    root->addChild(black, 1000);
    black_ = black;

    Sounds::stopSe(31);
    Sounds::playSE(33);
    after(layer_, kBlackBeforeText, [this] { showClosingText(); });
}

void Ending::showClosingText() {
    auto black = black_.lock();
    // Without the black layer the chain ends here: nothing more is scheduled, so finish neither
    // stores the flag nor changes the scene.
    if (!black) {
        return;
    }
    Sounds::playSE(32);
    auto text = eng::Sprite::createWithSpriteFrameName("text.png");
    text->setAnchorPoint(eng::Vec2(0.5f, 1));
    const eng::Size size = black->getContentSize();
    text->setPosition(eng::Vec2(size.width / 2, size.height - 350));
    black->addChild(text);
    text->setOpacity(0);
    text->runAction(eng::FadeIn::create(0.2f));
    closingText_ = text;
    after(layer_, kTextShown, [this] { hideClosingText(); });
}

void Ending::hideClosingText() {
    // A missing text does not stop the chain; the next step is scheduled either way.
    if (auto text = closingText_.lock()) {
        text->setVisible(false);
    }
    Sounds::playSE(28);
    after(layer_, kAfterText, [this] { finish(); });
}

void Ending::finish() {
    // Written before the fade starts, so the next top scene does not offer the ending again.
    auto* store = eng::Store::getInstance();
    store->setBoolForKey(StoreKeys::ShowEnding, true);
    store->flush();
    toTop_();
    ext::GoogleAnalytics::trackEvent("Show", "エンディング", "", 0);
}
