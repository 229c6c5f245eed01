// Property-list parsing speed on a document the size of the game's largest data files.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/FileUtils.h"

static std::string makeStageList(int entries) {
    std::string doc = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (int i = 0; i < entries; ++i) {
        doc += "<key>stage" + std::to_string(i) + "</key><dict><key>photo</key><string>photos/" +
               std::to_string(i) + ".jpg</string><key>best</key><integer>" + std::to_string(i) +
               "</integer><key>pieces</key><array><real>0.5</real><true/></array></dict>";
    }
    return doc + "</dict></plist>";
}

// About 200 KB of text; time should grow linearly with it.
static void BM_PlistParse200KB(benchmark::State& state) {
    const std::string doc = makeStageList(1200);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    for (auto _ : state) {
        eng::ValueMap map = files->getValueMapFromData(doc.data(), doc.size(), "bench.plist");
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_PlistParse200KB);
