#include "game/app/SplashScene.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "game/app/LoadingScene.h"

// ---- build: the layer and what it shows ----

eng::ScenePtr SplashScene::createScene() {
    return Common::createScene<SplashScene>("splash");
}

bool SplashScene::init() {
    auto picture = eng::Sprite::create("splash_1136_h.png");
    positionFillDefference(picture.get());
    addChild(picture);
    return true;
}

// ---- bind: once the entry fade is over ----

void SplashScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    scheduleOnce([this](float elapsed) { replaceLoadScene(elapsed); }, 3.5f, "replace_load_scene");
}

// ---- react: what the player and the timers set off ----

void SplashScene::replaceLoadScene(float) {
    eng::Director::getInstance()->replaceScene(LoadingScene::createScene());
    eng::log("splashおわり");
}
