#include "game/app/LoadingScene.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SheetResidency.h"
#include "game/ads/AdManager.h"
#include "game/app/SceneFactory.h"

// ---- build: the layer and what it shows ----

eng::ScenePtr LoadingScene::createScene() {
    return Common::createScene<LoadingScene>("loading");
}

bool LoadingScene::init() {
    eventCount = 0;
    return true;
}

// ---- bind: once the entry fade is over ----

void LoadingScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    eng::log("ローディング画面読み込み");
    // The splash picture is shown no more. Behind the animation, the top menu's sheets decode
    // on a worker (this screen names them, ScreenSheets).
    eng::TextureCache::getInstance()->removeUnusedTextures();
    addSharedSheets();
    addAnswerSheets();
    if (const eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        eng::TextureCache::getInstance()->preloadAsync(
            eng::Director::getInstance()->getMainThreadQueue(),
            eng::SheetResidency::texturesOf(*scene));
    }
    frameCache->addSpriteFramesWithFile("cocostudio/animation/LoadingAnimation/loading.plist");
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "cocostudio/animation/LoadingAnimation/LoadingAnimation.ExportJson");
    auto armature = eng::Armature::create("LoadingAnimation");
    armature->getAnimation()->playWithIndex(0);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature*, eng::MovementEventType, const std::string&) { onAnimationEvent(); });
    armature->setAnchorPoint(eng::Vec2(0.5f, 1));
    const float h = Screen::winSize().height;
    armature->setPosition(eng::Vec2(320, h + (1136 - h)));
    addChild(armature);
    animation_ = armature;
    // The animation's top sits at the design height; a tall window's band above it carries on
    // in the colour of the animation's top edge, as the splash's band below does.
    if (h > 1136) {
        addChild(Screen::edgeFill(eng::Color3B(239, 227, 206), 1136, h - 1136),
                 Screen::kBehindEverything);
    }
}

// ---- react: what the player and the timers set off ----

void LoadingScene::onAnimationEvent() {
    if (eventCount >= 1) {
        addSharedSheets();
        addAnswerSheets();
        if (auto armature = animation_.lock()) {
            armature->getAnimation()->stop();
        }
        nextScene = SceneFactory::create(Destination::top());
        if (nextScene) {
            eng::Director::getInstance()->replaceScene(nextScene);
        }
        Ads::AdManager::loadBanner();
    }
    ++eventCount;
}
