/*
 * Gives each game test a world of its own and turns test steps into input for the driver. SetUp
 * resets the engine first, then puts a new temporary folder, the fixture assets, the recording
 * audio and the scene builder in place. TearDown resets the engine again before it deletes the
 * folder. The tap helpers look a node up by name and fail the test when it is not shown.
 */
#include "GameFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/FileUtils.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "game/app/GameApp.h"
#include "game/app/SceneFactory.h"
#include "game/state/GameManager.h"
#include "support/EngineReset.h"

namespace fs = std::filesystem;

std::string GameFixture::fixtures() {
    return fs::path(__FILE__).parent_path() / "fixtures";
}

void GameFixture::SetUp() {
    eng::test::resetEngine();
    char pattern[] = "/tmp/aha-game-test-XXXXXX";
    dataDir = mkdtemp(pattern);
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    // Dropped once the new path is set, so the next store belongs to this test's folder.
    eng::Store::destroyInstance();
    useAssets(fixtures());
    eng::AudioEngine::setShared(&audio);
    GameManager::getInstance()->reset();
    SceneFactory::installNavigator();
}

void GameFixture::TearDown() {
    eng::test::resetEngine();
    // With an error code, a failed removal does not throw out of TearDown.
    std::error_code ignored;
    fs::remove_all(dataDir, ignored);
}

eng::Rect GameFixture::worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    // Two opposite corners are enough for moved and scaled nodes, not for rotated ones.
    const eng::Vec2 low = node->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 high = node->convertToWorldSpace(eng::Vec2(size.width, size.height));
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

void GameFixture::useAssets(const std::string& dir) {
    eng::FileUtils::getInstance()->setSearchPaths({dir});
}

void GameFixture::setWindow(float width, float height) {
    auto* director = eng::Director::getInstance();
    director->setFrameSize(eng::Size(width, height));
    const bool wide = static_cast<double>(width / height) > GameApp::kAspectThreshold;
    director->setDesignResolutionSize(
        GameApp::kDesignWidth, GameApp::kDesignHeight,
        wide ? eng::ResolutionPolicy::ShowAll : eng::ResolutionPolicy::FixedWidth);
}

void GameFixture::tap(const eng::Node* node) {
    // A fatal assertion returns from this helper only; the calling test goes on.
    ASSERT_NE(node, nullptr);
    driver.tap(*node);
}

void GameFixture::tapWidget(const std::string& name) {
    eng::Node* node = shownWidget(name);
    ASSERT_NE(node, nullptr) << "no " << name << " shown";
    driver.tap(*node);
}

void GameFixture::slideOff(const std::string& name) {
    eng::Node* node = shownWidget(name);
    ASSERT_NE(node, nullptr) << "no " << name << " shown";
    driver.slideOff(*node);
}
