// Costs of bitmap-font labels: building a long wrapped label (what a story page pays on every
// setString) and drawing a frame of its 300 letters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"

namespace {

// The small font the label tests use: Latin letters, a space and three kana.
const std::string kFont = (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" /
                           "engine" / "nodes" / "fixtures" / "label" / "label.fnt")
                              .string();

// 300 UTF-16 units (240 letters with pixels) of words, kana and line breaks, so wrapping,
// kerning and multi-byte decoding all take part.
std::string text300() {
    const std::string chunk = "ab cab \xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 bca\n";  // 15 units
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += chunk;
    }
    return text;
}

void BM_LabelBuild300Letters(benchmark::State& state) {
    eng::Director::destroyInstance();
    const std::string text = text300();
    size_t letters = 0;
    for (auto _ : state) {
        eng::LabelPtr label =
            eng::Label::createWithBMFont(kFont, text, eng::TextHAlignment::CENTER, 120);
        letters = label->getChildrenCount();
        benchmark::DoNotOptimize(label.get());
    }
    // The font and its page are cached after the first label, as in the game.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(letters));
}
BENCHMARK(BM_LabelBuild300Letters);

void BM_LabelFrame300Letters(benchmark::State& state) {
    eng::Director::destroyInstance();
    eng::NodePtr root = eng::Node::create();
    eng::LabelPtr label =
        eng::Label::createWithBMFont(kFont, text300(), eng::TextHAlignment::CENTER, 120);
    label->setPosition(160, 240);
    label->setOpacity(200);
    root->addChild(label);
    eng::RecordingRenderer renderer;
    for (auto _ : state) {
        renderer.beginFrame();
        root->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.commands().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(renderer.commands().size()));
}
BENCHMARK(BM_LabelFrame300Letters);

}  // namespace
