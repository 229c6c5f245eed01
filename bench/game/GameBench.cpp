// The game on the baked pack, headless: how many game seconds one CPU second simulates on the
// top scene, what building the top scene costs once its sheets are cached, and the start-up
// from a cold cache to the first frame drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/RecordingAudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/store/Store.h"
#include "game/app/GameApp.h"
#include "game/app/GameManager.h"
#include "game/scenes/TopScene.h"

namespace {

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
        eng::Director::resetForTests();
        eng::AudioEngine::setShared(nullptr);
        eng::Store::destroyInstance();
        std::error_code ignored;
        fs::remove_all(dataDir_, ignored);
    }
    static bool havePack() { return fs::exists(std::string(AHA_PACK_DIR) + "/settings.plist"); }

    // Boots the game on a 640 x 1136 surface with `first` as its first scene.
    void launch(const std::string& first) {
        eng::Director::resetForTests();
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

void BM_HeadlessTopSceneGameSeconds(benchmark::State& state) {
    if (!World::havePack()) {
        state.SkipWithError("no baked pack");
        return;
    }
    World world;
    world.launch("top");
    eng::RecordingRenderer renderer;
    auto* director = eng::Director::getInstance();
    director->setRenderer(&renderer);
    for (auto _ : state) {
        director->mainLoop(1.0f / 60);
        world.audio.finishOneShots();
        world.quiet.clear();
    }
    director->setRenderer(nullptr);
    state.counters["game_s_per_cpu_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTopSceneGameSeconds)->Unit(benchmark::kMicrosecond);

void BM_BuildTopSceneCached(benchmark::State& state) {
    if (!World::havePack()) {
        state.SkipWithError("no baked pack");
        return;
    }
    World world;
    world.launch("top");  // the sheets are in the caches from here on
    for (auto _ : state) {
        auto scene = TopScene::createScene();
        benchmark::DoNotOptimize(scene);
        world.quiet.clear();
    }
}
BENCHMARK(BM_BuildTopSceneCached)->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
    if (!World::havePack()) {
        state.SkipWithError("no baked pack");
        return;
    }
    World world;
    eng::RecordingRenderer renderer;
    for (auto _ : state) {
        // Cold caches: every sheet and texture is read and decoded again.
        state.PauseTiming();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        world.app.reset();
        state.ResumeTiming();
        world.launch("");
        eng::Director::getInstance()->setRenderer(&renderer);
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        eng::Director::getInstance()->setRenderer(nullptr);
        world.quiet.clear();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
