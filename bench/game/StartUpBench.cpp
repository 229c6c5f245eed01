// The start-up against its raw anchor: the game from nothing to the splash's first frame drawn
// on a 640 x 1136 software target, beside the least a program can do to show that picture (a
// software renderer on a surface, the PNG decoded, one texture, one copy), alternately, so a busy
// machine slows both alike and the ratio stays comparable between runs.
#include <SDL_render.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "engine/backends/sdl/Screenshot.h"
#include "engine/media/ArmatureDataManager.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
const std::string kSplash = std::string(AHA_PACK_DIR) + "/splash_1136_h.png";

// One frame of the picture, as a program written straight against SDL would draw it. False
// when any step failed.
bool rawSplashFrame() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    eng::Image picture;
    bool ok = sdl != nullptr && picture.initWithFile(kSplash, eng::Image::Channels::RgbWhenOpaque);
    SDL_Texture* texture = nullptr;
    if (ok) {
        const bool rgb = picture.getPixelFormat() == eng::Image::PixelFormat::RGB888;
        texture =
            SDL_CreateTexture(sdl, rgb ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_RGBA32,
                              SDL_TEXTUREACCESS_STATIC, picture.getWidth(), picture.getHeight());
        ok = texture != nullptr &&
             SDL_UpdateTexture(texture, nullptr, picture.rgba().data(),
                               picture.getWidth() * picture.getBytesPerPixel()) == 0;
    }
    if (ok) {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        ok = SDL_RenderCopy(sdl, texture, nullptr, nullptr) == 0;
        SDL_RenderFlush(sdl);
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    if (sdl != nullptr) {
        SDL_DestroyRenderer(sdl);
    }
    SDL_FreeSurface(surface);
    return ok;
}

// Everything a start finds empty: caches, the store's connection, the director.
void coldStart(bench::World& world) {
    eng::TextureCache::getInstance()->finishPreloads();
    world.app.reset();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
    eng::ArmatureDataManager::destroyInstance();
    eng::BMFontCache::destroyInstance();
    eng::Store::destroyInstance();
    eng::Director::destroyInstance();
    world.quiet.clear();
}

// The game from nothing to its first frame drawn (the splash), on its own software target.
bool gameSplashFrame(bench::World& world) {
    auto shot = eng::Screenshot::create(kWidth, kHeight);
    if (!shot) {
        return false;
    }
    world.launch("");
    const bool drawn = shot->drawDirectorFrame(1.0f / 60);
    SDL_RenderFlush(shot->getRenderer().getSdlRenderer());
    return drawn && shot->getRenderer().getUploadedTextureCount() > 0;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_SplashFirstFrameVersusRawSdl(benchmark::State& state) {
    if (!bench::World::havePack()) {
        state.SkipWithError("no baked pack");
        return;
    }
    bench::World world;
    using Clock = std::chrono::steady_clock;
    std::vector<double> gameMs;
    std::vector<double> rawMs;
    bool gameFirst = true;
    for (auto _ : state) {
        for (int half = 0; half < 2; ++half) {
            const bool game = (half == 0) == gameFirst;
            state.PauseTiming();
            // The game's preloads of the half before are done before either half is timed, so
            // the raw half never runs beside a decoding worker.
            eng::TextureCache::getInstance()->finishPreloads();
            if (game) {
                coldStart(world);
            }
            state.ResumeTiming();
            const Clock::time_point start = Clock::now();
            const bool ok = game ? gameSplashFrame(world) : rawSplashFrame();
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!ok) {
                state.SkipWithError(game ? "the game drew no splash" : "the raw frame failed");
                return;
            }
            (game ? gameMs : rawMs).push_back(ms);
        }
        gameFirst = !gameFirst;
    }
    coldStart(world);
    const double game = median(gameMs);
    const double raw = median(rawMs);
    state.counters["game_ms"] = game;
    state.counters["raw_sdl_ms"] = raw;
    state.counters["ratio"] = raw > 0 ? game / raw : 0;
    state.counters["goal_ratio"] = 1.5;
}
BENCHMARK(BM_SplashFirstFrameVersusRawSdl)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
