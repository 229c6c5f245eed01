/*
 * Boots a StoryLayer on the baked pack and helps tests feed it small scenarios. SetUp mounts the
 * pack only if its settings.plist exists, then shares the recording host; TearDown withdraws that
 * host before the base fixture ends. A test calls boot() first, since putScenario() writes through
 * the layer pointer that boot() sets.
 */
#include "StoryFixture.h"

#include <filesystem>

#include "engine/platform/HostBridge.h"
#include "engine/scene/Director.h"
#include "game/app/GameApp.h"

void StoryFixture::SetUp() {
    GameFixture::SetUp();
    havePack_ = std::filesystem::exists(std::string(AHA_PACK_DIR) + "/settings.plist");
    if (havePack_) {
        useAssets(AHA_PACK_DIR);
    }
    eng::HostBridge::setShared(&host);
}

void StoryFixture::TearDown() {
    eng::HostBridge::setShared(nullptr);
    GameFixture::TearDown();
}

std::vector<eng::RecordingHostBridge::Call> StoryFixture::hostCalls(const std::string& method) {
    std::vector<eng::RecordingHostBridge::Call> out;
    for (const auto& c : host.calls()) {
        if (c.method == method) {
            out.push_back(c);
        }
    }
    return out;
}

StoryLayer& StoryFixture::boot(float width, float height) {
    setWindow(width, height);
    auto* director = eng::Director::getInstance();
    scene = Common::createScene<StoryLayer>("story");
    layer = static_cast<StoryLayer*>(scene->getChildren().front().get());
    director->runWithScene(scene);
    frames(1);
    return *layer;
}

void StoryFixture::putScenario(int number, const eng::ValueMap& lines) {
    // Replaces the whole scenario of that number, so lines the pack had under it do not mix with
    // the test's.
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
