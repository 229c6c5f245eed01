/*
 * init() only builds the picture; the timer that leads to the loading scene is started in
 * onEnterTransitionDidFinish(), so the 3.5 seconds do not include the entering transition.
 */
#include "game/app/SplashScene.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "game/app/LoadingScene.h"

eng::ScenePtr SplashScene::createScene() {
    return Common::createScene<SplashScene>("splash");
}

bool SplashScene::init() {
    auto picture = eng::Sprite::create("splash_1136_h.png");
    positionFillDefference(picture.get());
    addChild(picture);
    return true;
}

void SplashScene::onEnterTransitionDidFinish() {
    Common::onEnterTransitionDidFinish();
    scheduleOnce([this](float elapsed) { replaceLoadScene(elapsed); }, 3.5f, "replace_load_scene");
}

// Runs from the one-shot timer; the elapsed time it is handed plays no part.
void SplashScene::replaceLoadScene(float) {
    eng::Director::getInstance()->replaceScene(LoadingScene::createScene());
    eng::log("splashおわり");
}
