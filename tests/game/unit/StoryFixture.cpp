#include "StoryFixture.h"

#include <filesystem>

#include "engine/scene/Director.h"
#include "game/app/GameApp.h"

void StoryFixture::SetUp() {
    GameFixture::SetUp();
    havePack_ = std::filesystem::exists(std::string(AHA_PACK_DIR) + "/settings.plist");
    if (havePack_) {
        useAssets(AHA_PACK_DIR);
    }
}

StoryLayer& StoryFixture::boot(float width, float height) {
    auto* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(width, height));
    const bool wide = static_cast<double>(width / height) > GameApp::kAspectThreshold;
    director->setDesignResolutionSize(
        GameApp::kDesignWidth, GameApp::kDesignHeight,
        wide ? eng::ResolutionPolicy::ShowAll : eng::ResolutionPolicy::FixedWidth);
    scene = Common::createScene<StoryLayer>("story");
    layer = static_cast<StoryLayer*>(scene->getChildren().front().get());
    director->runWithScene(scene);
    frames(1);
    return *layer;
}

void StoryFixture::frames(int n) {
    for (int i = 0; i < n; ++i) {
        eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
}

void StoryFixture::tap(float px, float py) {
    auto* director = eng::Director::getInstance();
    director->handleTouchBegan(0, eng::Vec2(px, py));
    frames(1);
    director->handleTouchEnded(0, eng::Vec2(px, py));
    frames(1);
}

void StoryFixture::putScenario(int number, const eng::ValueMap& lines) {
    layer->editSettings()["scenario"].asValueMap()[std::to_string(number)] = eng::Value(lines);
}

eng::ValueMap StoryFixture::line(const std::string& contents, bool finished) {
    eng::ValueMap entry;
    entry["contents"] = eng::Value(contents);
    if (finished) {
        entry["finished"] = eng::Value(true);
    }
    return entry;
}
