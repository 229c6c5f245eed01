// The game on the baked pack, headless: how many game seconds one CPU second simulates on the
// top scene, what building the top scene costs once its sheets are cached, and the start-up
// from a cold cache to the first frame drawn.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "game/scenes/TopScene.h"

namespace {

using bench::World;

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
