// What one frame of drawing costs before a backend sees it: 500 sprites from a sheet, some
// rotated, scaled, flipped or tinted, turned into commands and recorded.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/media/Image.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scene.h"

namespace {

// A 256 x 256 sheet cut into 16 frames of 64 x 64, every other one stored rotated and trimmed,
// so the benchmark pays for the awkward cases too.
std::vector<eng::SpriteFramePtr> makeFrames() {
    eng::Image image;
    image.initWithRgba(256, 256, std::vector<uint8_t>(256 * 256 * 4, 200));
    auto texture = eng::TextureCache::getInstance()->addImage(std::move(image), "bench-sheet");
    std::vector<eng::SpriteFramePtr> frames;
    for (int i = 0; i < 16; ++i) {
        const eng::Rect rect(static_cast<float>(i % 4 * 64), static_cast<float>(i / 4 * 64), 60,
                             60);
        const bool odd = i % 2 == 1;
        frames.push_back(eng::SpriteFrame::create(texture, rect, odd, eng::Vec2(odd ? 1.0f : 0, 0),
                                                  eng::Size(64, 64)));
    }
    return frames;
}

void BM_RecordFrameOfFiveHundredSprites(benchmark::State& state) {
    eng::Director::destroyInstance();
    const auto frames = makeFrames();
    eng::ScenePtr scene = eng::Scene::create();
    for (int i = 0; i < 500; ++i) {
        auto sprite = eng::Sprite::createWithSpriteFrame(frames[static_cast<size_t>(i) % 16]);
        sprite->setPosition(static_cast<float>(i % 25 * 26), static_cast<float>(i / 25 * 48));
        sprite->setRotation(static_cast<float>(i * 13 % 360));
        sprite->setScale(i % 3 == 0 ? 1.25f : 1.0f);
        sprite->setFlippedX(i % 7 == 0);
        sprite->setOpacity(static_cast<uint8_t>(155 + i % 100));
        sprite->setColor(eng::Color3B{255, static_cast<uint8_t>(i % 256), 255});
        scene->addChild(sprite, i % 5 - 2);
    }
    eng::RecordingRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame();
        scene->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
    eng::TextureCache::destroyInstance();
}
BENCHMARK(BM_RecordFrameOfFiveHundredSprites);

}  // namespace
