/*
 * Builds a scene by its factory name, makes it the director's running scene and hands back the
 * first child as its game layer, once SetUp has added the answer sheets.
 */
#include "SceneRunFixture.h"

#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameApp.h"
#include "game/app/SceneFactory.h"
#include "game/scenes/Common.h"
#include "game/state/GameManager.h"

namespace {}  // namespace

void SceneRunFixture::SetUp() {
    StoryFixture::SetUp();
    if (!havePack()) {
        GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
    }
    // What the loading scene adds besides the sheets every scene adds itself.
    Common::addAnswerSheets();
}

Common& SceneRunFixture::run(const std::string& name, float width, float height) {
    setWindow(width, height);
    auto* director = eng::Director::getInstance();
    // The id is stored before the scene is created, so that code reading it during the build finds
    // the id of this scene.
    GameManager::getInstance()->sceneId = SceneFactory::sceneIdOf(name);
    scene = SceneFactory::create(name);
    director->runWithScene(scene);
    frames(1);
    Common* built = runningLayer();
    EXPECT_NE(built, nullptr) << name;
    return *built;
}

Common* SceneRunFixture::runningLayer() {
    eng::Scene* running = eng::Director::getInstance()->getRunningScene();
    // A running scene without children has no layer to give, and front() on an empty list would be
    // undefined.
    if (!running || running->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<Common*>(running->getChildren().front().get());
}
