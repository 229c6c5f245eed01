// What our SDL backend adds to a frame: one play-screen-like frame (300 sprites, 40 solid
// rectangles) on a software Screenshot target, drawn as nodes through SdlRenderer and as the
// same pictures with plain SDL calls, alternately, so the ratio of the two is the cost of the
// engine's way of drawing.
#include <SDL_render.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/Screenshot.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture2D.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

// One picture of the frame, in target pixels (top-left origin): a piece of a texture, or a
// solid fill when texture is -1.
struct Piece {
    SDL_Rect rect;
    int texture;
    SDL_Rect source;
    eng::Color4B color;  // tint and opacity, or the fill
};

eng::Texture2DPtr noiseTexture(int w, int h, uint32_t seed) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        seed = seed * 1664525u + 1013904223u;
        rgba[i] = static_cast<uint8_t>(seed >> 24);
        rgba[i + 1] = static_cast<uint8_t>(seed >> 16);
        rgba[i + 2] = static_cast<uint8_t>(seed >> 8);
        rgba[i + 3] = (seed >> 4) % 4 == 0 ? 0 : 255;  // letters and icons have holes
    }
    eng::Image image;
    image.initWithRgba(w, h, std::move(rgba));
    return eng::Texture2D::createWithImage(std::move(image), "bench-" + std::to_string(seed));
}

// A background, two photographs, panels, a few lines of letters from a sheet, highlight bars
// and icons: 300 sprites and 40 rectangles, half of those translucent.
std::vector<Piece> playScreen() {
    std::vector<Piece> pieces;
    const eng::Color4B white{255, 255, 255, 255};
    pieces.push_back({{0, 0, kWidth, kHeight}, 0, {0, 0, kWidth, kHeight}, white});
    pieces.push_back({{20, 110, 600, 460}, 1, {0, 0, 600, 460}, white});
    pieces.push_back({{20, 600, 600, 460}, 2, {0, 0, 600, 460}, white});
    for (int i = 0; i < 20; ++i) {
        const uint8_t alpha = i % 2 == 0 ? 255 : static_cast<uint8_t>(96 + i * 3);
        pieces.push_back({{10 + i * 7 % 50, 20 + i * 53, 200 + i * 19, 12 + i * 5 % 90},
                          -1,
                          {},
                          {static_cast<uint8_t>(i * 40), 60, 200, alpha}});
    }
    for (int i = 0; i < 250; ++i) {
        // 16 x 20 glyph cells in the sheet; letters 9..15 wide.
        const int cell = i * 7 % 200;
        const int w = 9 + i % 7;
        const SDL_Rect source{cell % 32 * 16, cell / 32 * 20, w, 18};
        const int line = i / 36;
        const int x = 14 + (i % 36) * 17;
        const uint8_t tint = static_cast<uint8_t>(i % 3 == 0 ? 255 : 120 + i % 100);
        pieces.push_back({{x, 40 + line * 150, w, 18}, 3, source, {255, tint, tint, 255}});
    }
    for (int i = 0; i < 20; ++i) {
        pieces.push_back({{30 + i * 29, 1080 - i % 4 * 12, 24, 6},
                          -1,
                          {},
                          {255, 230, 80, static_cast<uint8_t>(120 + i * 6)}});
    }
    for (int i = 0; i < 47; ++i) {
        const SDL_Rect source{i % 8 * 48, 400 + i / 8 % 2 * 48, 48, 48};
        pieces.push_back({{8 + i % 12 * 52, 500 + i / 12 * 150, 48, 48},
                          3,
                          source,
                          {255, 255, 255, static_cast<uint8_t>(i % 2 == 0 ? 255 : 200)}});
    }
    return pieces;
}

// The frame as the game builds it: nodes placed in world units (y up), one per piece.
eng::ScenePtr sceneOf(const std::vector<Piece>& pieces,
                      const std::vector<eng::Texture2DPtr>& textures) {
    eng::ScenePtr scene = eng::Scene::create();
    for (const Piece& p : pieces) {
        const float x = static_cast<float>(p.rect.x);
        const float y = static_cast<float>(kHeight - p.rect.y - p.rect.h);
        if (p.texture < 0) {
            auto layer = eng::LayerColor::create(p.color, static_cast<float>(p.rect.w),
                                                 static_cast<float>(p.rect.h));
            layer->setPosition(x, y);
            scene->addChild(layer);
            continue;
        }
        const eng::Rect source(static_cast<float>(p.source.x), static_cast<float>(p.source.y),
                               static_cast<float>(p.source.w), static_cast<float>(p.source.h));
        auto sprite = eng::Sprite::createWithSpriteFrame(
            eng::SpriteFrame::create(textures[static_cast<size_t>(p.texture)], source));
        sprite->setAnchorPoint(eng::Vec2(0, 0));
        sprite->setPosition(x, y);
        sprite->setColor(eng::Color3B{p.color.r, p.color.g, p.color.b});
        sprite->setOpacity(p.color.a);
        scene->addChild(sprite);
    }
    return scene;
}

// The same frame written by hand against SDL: a copy per sprite, a fill per rectangle.
void drawRaw(SDL_Renderer* sdl, const std::vector<Piece>& pieces,
             const std::vector<SDL_Texture*>& textures) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    for (const Piece& p : pieces) {
        if (p.texture < 0) {
            SDL_SetRenderDrawColor(sdl, p.color.r, p.color.g, p.color.b, p.color.a);
            SDL_RenderFillRect(sdl, &p.rect);
        } else {
            SDL_Texture* texture = textures[static_cast<size_t>(p.texture)];
            SDL_SetTextureColorMod(texture, p.color.r, p.color.g, p.color.b);
            SDL_SetTextureAlphaMod(texture, p.color.a);
            SDL_RenderCopy(sdl, texture, &p.source, &p.rect);
        }
    }
    SDL_RenderFlush(sdl);
}

void drawThroughRenderer(eng::SdlRenderer& renderer, const eng::ScenePtr& scene) {
    renderer.setFrameView(eng::Director::getInstance()->getFrameView());
    renderer.beginFrame();
    scene->visit(renderer, eng::AffineTransform::identity());
    renderer.endFrame();
    SDL_RenderFlush(renderer.getSdlRenderer());
}

void BM_SdlFrameRendererVersusRawSdl(benchmark::State& state) {
    eng::Director::destroyInstance();
    auto shot = eng::Screenshot::create(kWidth, kHeight);
    if (!shot) {
        state.SkipWithError("no software target");
        return;
    }
    eng::Director::getInstance()->setFrameSize(shot->getSize());
    eng::SdlRenderer& renderer = shot->getRenderer();
    SDL_Renderer* sdl = renderer.getSdlRenderer();

    const std::vector<eng::Texture2DPtr> textures = {
        noiseTexture(kWidth, kHeight, 1), noiseTexture(600, 460, 2), noiseTexture(600, 460, 3),
        noiseTexture(512, 512, 4)};
    std::vector<SDL_Texture*> rawTextures;
    for (const eng::Texture2DPtr& t : textures) {
        SDL_Texture* raw = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             t->getPixelsWide(), t->getPixelsHigh());
        SDL_UpdateTexture(raw, nullptr, t->loadPixels(), t->getPixelsWide() * 4);
        SDL_SetTextureScaleMode(raw, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(raw, SDL_BLENDMODE_BLEND);
        rawTextures.push_back(raw);
    }
    const std::vector<Piece> pieces = playScreen();
    const eng::ScenePtr scene = sceneOf(pieces, textures);

    // Only the same picture makes the comparison fair (this also uploads our textures).
    eng::Image ours;
    eng::Image raw;
    drawThroughRenderer(renderer, scene);
    renderer.readPixels(ours);
    drawRaw(sdl, pieces, rawTextures);
    renderer.readPixels(raw);
    if (ours.rgba() != raw.rgba()) {
        state.SkipWithError("the two frames differ");
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration throughRenderer{};
    Clock::duration rawSdl{};
    bool rendererFirst = true;
    for (auto _ : state) {
        // Alternating the order keeps whatever the first draw leaves in the caches fair.
        for (int half = 0; half < 2; ++half) {
            const bool mine = (half == 0) == rendererFirst;
            const Clock::time_point start = Clock::now();
            if (mine) {
                drawThroughRenderer(renderer, scene);
            } else {
                drawRaw(sdl, pieces, rawTextures);
            }
            (mine ? throughRenderer : rawSdl) += Clock::now() - start;
        }
        rendererFirst = !rendererFirst;
    }
    const double rendererMs = std::chrono::duration<double, std::milli>(throughRenderer).count();
    const double rawMs = std::chrono::duration<double, std::milli>(rawSdl).count();
    state.counters["renderer_ms"] =
        benchmark::Counter(rendererMs, benchmark::Counter::kAvgIterations);
    state.counters["raw_sdl_ms"] = benchmark::Counter(rawMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = rawMs > 0 ? rendererMs / rawMs : 0;

    for (SDL_Texture* t : rawTextures) {
        SDL_DestroyTexture(t);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_SdlFrameRendererVersusRawSdl)->Unit(benchmark::kMillisecond);

}  // namespace
