// The game's world for a benchmark: a data directory of its own, the baked pack, a quiet log and
// a recording audio engine, and the game booted on a 640 x 1136 surface.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/store/Store.h"
#include "game/app/GameApp.h"
#include "game/state/GameManager.h"
#include "support/EngineReset.h"

namespace bench {

namespace fs = std::filesystem;

// A data directory, the pack, a quiet log, a recording audio engine: a headless game's world.
class World {
public:
    World() {
        dataDir_ = fs::temp_directory_path() / ("aha-bench-" + std::to_string(getpid()));
        fs::create_directories(dataDir_);
        eng::FileUtils::getInstance()->setWritablePath(dataDir_);
        eng::FileUtils::getInstance()->setSearchPaths({AHA_PACK_DIR});
        eng::AudioEngine::setShared(&audio);
    }
    ~World() {
        eng::test::resetEngine();
        std::error_code ignored;
        fs::remove_all(dataDir_, ignored);
    }
    static bool havePack() { return fs::exists(std::string(AHA_PACK_DIR) + "/settings.plist"); }

    // Boots the game on a 640 x 1136 surface with `first` as its first scene.
    void launch(const std::string& first) {
        eng::Director::destroyInstance();
        GameManager::getInstance()->reset();
        auto* director = eng::Director::getInstance();
        director->setFrameSize(eng::Size(640, 1136));
        app = std::make_unique<GameApp>();
        app->setFirstScene(first, 0, 1);
        app->launch();
    }

    eng::RecordingAudioEngine audio;
    std::unique_ptr<GameApp> app;
    eng::LogCapture quiet;

private:
    fs::path dataDir_;
};

}  // namespace bench
