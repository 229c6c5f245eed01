#include "GameFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/app/GameManager.h"

namespace fs = std::filesystem;

std::string GameFixture::fixtures() {
    return fs::path(__FILE__).parent_path() / "fixtures";
}

void GameFixture::SetUp() {
    eng::Director::resetForTests();
    eng::FileUtils::destroyInstance();
    char pattern[] = "/tmp/aha-game-test-XXXXXX";
    dataDir = mkdtemp(pattern);
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    eng::Store::destroyInstance();
    useAssets(fixtures());
    eng::AudioEngine::setShared(&audio);
    GameManager::getInstance()->reset();
}

void GameFixture::TearDown() {
    eng::Director::resetForTests();
    eng::NotificationCenter::destroyInstance();
    eng::AudioEngine::setShared(nullptr);
    eng::Store::destroyInstance();
    eng::FileUtils::destroyInstance();
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
}

void GameFixture::useAssets(const std::string& dir) {
    eng::FileUtils::getInstance()->setSearchPaths({dir});
}
