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
    // On a tall window the picture ends above the bottom edge: the band below carries on in
    // the colour of the picture's bottom edge, so start-up shows no black band.
    const float band = Screen::winSize().height - picture->getContentSize().height;
    if (band > 0) {
        addChild(Screen::edgeFill(eng::Color3B(243, 233, 215), 0, band), Screen::kBehindEverything);
    }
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
