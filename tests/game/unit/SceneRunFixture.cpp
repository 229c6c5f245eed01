#include "SceneRunFixture.h"

#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/app/GameApp.h"
#include "game/app/SceneFactory.h"
#include "game/state/GameManager.h"

namespace {

// What the loading scene adds besides the sheets every scene adds itself.
const char* const kLoadedSheets[] = {"other_image/answer01.plist", "other_image/answer02.plist"};

}  // namespace

void SceneRunFixture::SetUp() {
    StoryFixture::SetUp();
    if (!havePack()) {
        GTEST_SKIP() << "no baked pack at " << AHA_PACK_DIR;
    }
    for (const char* sheet : kLoadedSheets) {
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }
}

Common& SceneRunFixture::run(const std::string& name, float width, float height) {
    setWindow(width, height);
    auto* director = eng::Director::getInstance();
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
    if (!running || running->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<Common*>(running->getChildren().front().get());
}
