// The per-stage image work of the bake: measuring a change and applying a soft-masked edit on
// a 640 x 480 picture. The bake does this for 25 stages on every rebake of the stages.
#include "tools/bake/lib/ChangeAnalysis.h"
#include "tools/bake/lib/PhotoEdit.h"

#include <benchmark/benchmark.h>

namespace {

using eng::bake::Photo;

Photo textured() {
    Photo p(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            uint8_t* px = p.at(x, y);
            px[0] = static_cast<uint8_t>(60 + x / 8 + (x * 7 + y * 3) % 11);
            px[1] = static_cast<uint8_t>(80 + y / 8 + (x * 5 + y * 13) % 9);
            px[2] = static_cast<uint8_t>(90 + (x + y) % 13);
        }
    }
    return p;
}

eng::bake::PhotoEdit keyedHueEdit() {
    eng::bake::PhotoEdit edit;
    std::string error;
    eng::bake::PhotoEdit::parse(nlohmann::json::parse(R"({"op": "hue", "degrees": 120,
        "mask": {"ellipse": [320, 240, 120, 90], "feather": 16,
                 "key": {"hue": [0, 60], "minSaturation": 0.1}}})"),
                                edit, error);
    return edit;
}

void BM_AnalyseChange(benchmark::State& state) {
    const Photo before = textured();
    Photo after = before;
    keyedHueEdit().apply(after);
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::bake::analyseChange(before, after));
    }
}
BENCHMARK(BM_AnalyseChange)->Unit(benchmark::kMillisecond);

void BM_KeyedHueEdit(benchmark::State& state) {
    const Photo before = textured();
    const eng::bake::PhotoEdit edit = keyedHueEdit();
    for (auto _ : state) {
        Photo after = before;
        edit.apply(after);
        benchmark::DoNotOptimize(after.rgb.data());
    }
}
BENCHMARK(BM_KeyedHueEdit)->Unit(benchmark::kMillisecond);

}  // namespace
