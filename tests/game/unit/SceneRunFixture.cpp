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

eng::Vec2 SceneRunFixture::toPixels(eng::Vec2 world) {
    auto* director = eng::Director::getInstance();
    const eng::Rect viewport = director->getViewportRect();
    const float x = viewport.origin.x + world.x * director->getScaleX();
    const float y = viewport.origin.y + world.y * director->getScaleY();
    return eng::Vec2(x, director->getFrameSize().height - y);
}

void SceneRunFixture::tapNode(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Size size = node->getContentSize();
    const eng::Vec2 at =
        toPixels(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    tap(at.x, at.y);
}

int SceneRunFixture::effectsOf(int id) {
    const eng::ValueMap catalogue =
        eng::FileUtils::getInstance()->getValueMapFromFile("sounds.plist");
    auto it = catalogue.find(std::to_string(id));
    if (it == catalogue.end()) {
        return 0;
    }
    const std::string file = it->second.asString();
    int count = 0;
    for (const auto& call : audio.calls()) {
        const bool match =
            call.path.size() >= file.size() &&
            call.path.compare(call.path.size() - file.size(), file.size(), file) == 0;
        if (call.kind == eng::RecordingAudioEngine::Kind::PlayEffect && match) {
            ++count;
        }
    }
    return count;
}
