#include "game/scenes/TopScene.h"

#include <functional>

#include "engine/base/Log.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "game/audio/Sounds.h"
#include "game/scenes/Navigator.h"
#include "game/scenes/Tap.h"
#include "game/state/StoreKeys.h"

namespace {

// A named child of the layout (a miss is logged).
template <class T>
T* seek(eng::Node* root, const std::string& name) {
    return eng::ui::Helper::find<T>(root, name);
}

eng::ArmaturePtr makeArmature(eng::SpriteFrameCache* frames, const std::string& name,
                              const std::string& sheet, const std::string& data) {
    frames->addSpriteFramesWithFile(sheet);
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(data);
    auto armature = eng::Armature::create(name);
    armature->getAnimation()->playWithIndex(0, -1, -1);
    return armature;
}

// A scene button: its sound, then `action` (which writes what the next scene needs and changes
// the scene). Ended touches only.
void bindSceneButton(eng::ui::Button* button, const char* role, int sound,
                     std::function<void()> action) {
    if (!button) {
        eng::log("TopScene: no button for %s", role);
        return;
    }
    Tap::bind(button, sound, std::move(action));
}

}  // namespace

// ---- build: the layer and what it shows ----

eng::ScenePtr TopScene::createScene() {
    return Common::createScene<TopScene>("top");
}

bool TopScene::init() {
    createLayout();
    createAnimations();
    return true;
}

void TopScene::createLayout() {
    auto root = eng::ui::LayoutReader::widgetFromJsonFile("cocostudio/Top.json");
    layoutRoot = root;
    positionFillDefference(root.get());

    auto* other = seek<eng::ui::Widget>(root.get(), "otherBtn");
    twitterBtn = seek<eng::ui::Button>(other, "btnTwitter");
    facebookBtn = seek<eng::ui::Button>(other, "btnFacebook");
    lineBtn = seek<eng::ui::Button>(other, "btnLine");
    bdBtn = seek<eng::ui::Button>(other, "btnBD");

    auto* main = seek<eng::ui::Widget>(root.get(), "mainBtn");
    startBtn = seek<eng::ui::Button>(main, "btnStart");
    stageBtn = seek<eng::ui::Button>(main, "btnStage");
    recordBtn = seek<eng::ui::Button>(main, "btnRecord");
    howToBtn = seek<eng::ui::Button>(main, "btnHelp");
    buyKeyBtn = seek<eng::ui::Button>(main, "btnBuyKey");
    soundBtn = seek<eng::ui::Button>(main, "btnSound");
    showSoundSetting();
    observe(Sounds::kSettingChanged, [this] { showSoundSetting(); });

    // On a window shorter than the design the panels rise with the bottom edge; on a tall one
    // they stand above it, over the banner's strip, and the animation's band grows.
    const float lift = 1136 - Screen::winSize().height;
    const float shift = lift > 0 ? lift : -Screen::tallDrop();
    for (auto* panel : {other, main}) {
        if (panel && shift != 0) {
            panel->setPositionY(panel->getPositionY() + shift);
        }
    }
    addChild(root);
}

void TopScene::createAnimations() {
    auto root = layoutRoot.lock();
    if (!root) {
        return;
    }
    const float w = Screen::winSize().width;
    const float h = Screen::winSize().height;

    auto top = makeArmature(frameCache, "TopAnimation",
                            "cocostudio/animation/TopAnimation/TopAnimation0.plist",
                            "cocostudio/animation/TopAnimation/TopAnimation.ExportJson");
    top->getAnimation()->setMovementEventCallFunc(
        [](eng::Armature*, eng::MovementEventType, const std::string&) {});
    top->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // It hangs from the top with the layout, where the design has it: centred in the window
    // it would sink behind the panels on a tall one.
    // On a tall one it stays in the middle of the band the panels leave it.
    top->setPosition(eng::Vec2(w / 2, 568 - Screen::tallDrop() / 2));
    root->addChild(top);

    auto fly =
        makeArmature(frameCache, "Butterfly", "cocostudio/animation/Butterfly/Butterfly0.plist",
                     "cocostudio/animation/Butterfly/Butterfly.ExportJson");
    fly->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    fly->setPosition(eng::Vec2(w + 100, h / 2 - 100));
    root->addChild(fly);
    // One crossing per visit, from beyond the right edge to beyond the left.
    fly->runAction(eng::MoveTo::create(2.0f, eng::Vec2(-100, h / 2 + 400)));
    butterfly = fly;

    fitHeaderToWindow(seek<eng::Node>(root.get(), "imgLogo"), top.get());
}

void TopScene::fitHeaderToWindow(eng::Node* logo, eng::Node* animation) {
    const float h = Screen::winSize().height;
    if (h >= 1136 || h <= kHeaderBottom) {
        return;
    }
    const float scale = (h - kHeaderBottom) / (1136 - kHeaderBottom);
    // The root hangs from the window's top, so its y = 1136 is the top edge: a node that stood
    // `below` the top on the design stands `below * scale` under it now.
    for (eng::Node* node : {logo, animation}) {
        if (!node) {
            continue;
        }
        const eng::Vec2 onDesign = node->getPosition();
        node->setPosition(
            eng::Vec2(320 + (onDesign.x - 320) * scale, 1136 - (1136 - onDesign.y) * scale));
        node->setScale(node->getScaleX() * scale, node->getScaleY() * scale);
    }
}

// ---- bind: once the entry fade is over ----

void TopScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    bindButtons();
    showReviewPrompt();
}

void TopScene::bindButtons() {
    addHowToBtnEvent();
    addTwitterBtnEvent();
    addFacebookBtnEvent();
    addLineBtnEvent();
    addBdBtnEvent();

    bindSceneButton(startBtn.get(), "continue", SoundId::kContinue, [this] {
        // Continue plays the stage played last; a new player starts at the first.
        Navigator::go(Destination::play(progress.lastPlayStage(), 0));
    });
    bindSceneButton(stageBtn.get(), "stage select", SoundId::kButton,
                    [] { Navigator::go(Destination::stageSelect()); });
    bindSceneButton(recordBtn.get(), "titles", SoundId::kButton,
                    [] { Navigator::go(Destination::title()); });
    bindSceneButton(buyKeyBtn.get(), "key shop", SoundId::kButton,
                    [] { Navigator::go(Destination::shop()); });
    bindSoundButton();
}

void TopScene::bindSoundButton() {
    auto button = soundBtn.lock();
    if (!button) {
        eng::log("TopScene: no button for sound");
        return;
    }
    button->addTouchEndedListener([](eng::ui::Widget*) {
        // Switched on, the tap is the first sound heard; switched off, the last: so this button
        // plays its sound itself instead of through Tap::bind.
        const bool on = !Sounds::isSoundOn();
        if (!on) {
            Sounds::playSE(SoundId::kButton);
        }
        Sounds::setSoundOn(on);
        if (on) {
            Sounds::playSE(SoundId::kButton);
        }
    });
}

void TopScene::showSoundSetting() {
    auto button = soundBtn.lock();
    if (!button) {
        return;
    }
    const bool on = Sounds::isSoundOn();
    button->loadTextures(on ? "top_btn_sound_on.png" : "top_btn_sound_off.png",
                         on ? "top_btn_sound_on_down.png" : "top_btn_sound_off_down.png", "",
                         eng::ui::Widget::TextureResType::PLIST);
}

// ---- react: what the player and the timers set off ----

void TopScene::showReviewPrompt() {
    if (progress.flag(StoreKeys::GetReviewItem)) {
        return;
    }
    // Start-up counts the launches; the count starts again at 1 once the prompt has shown, so a
    // second visit to the top scene on the same launch does not ask again. A count the start-up
    // has not written yet reads as 1 here, not as the schema's 0, so it asks nothing.
    if (store->getIntegerForKey(StoreKeys::LaunchingCount, 1) % 4 != 0) {
        return;
    }
    store->setIntegerForKey(StoreKeys::LaunchingCount, 1);
    store->flush();
    createReviewDialog();
}
