#include "game/app/LoadingScene.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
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
    // The splash picture is shown no more. Behind the animation, the sheets of the screens to
    // come decode on a worker.
    eng::TextureCache::getInstance()->removeUnusedTextures();
    addSharedSheets();
    addAnswerSheets();
    eng::TextureCache::getInstance()->preloadAsync(
        eng::Director::getInstance()->getMainThreadQueue());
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
