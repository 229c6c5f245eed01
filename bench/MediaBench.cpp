// What a screen pays to load its sprite sheet, to add it again, and per geometry string.
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 300;

// A 20 x 15 grid of 16x16 frames on a 320x240 texture, written once per process and removed
// at exit; every third frame is rotated and trimmed like a real packer's output.
class GeneratedSheet {
public:
    GeneratedSheet() {
        dir_ = fs::temp_directory_path() / ("aha-media-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        eng::Image image;
        image.initWithRgba(320, 240, std::vector<uint8_t>(320 * 240 * 4, 200));
        image.saveToPng((dir_ / "big.png").string());

        std::ofstream out(dir_ / "big.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>frames</key><dict>\n";
        for (int i = 0; i < kFrames; ++i) {
            const int x = (i % 20) * 16, y = (i / 20) * 16;
            const bool odd = i % 3 == 0;
            out << "<key>frame_" << i << ".png</key><dict><key>frame</key><string>{{" << x << ","
                << y << "},{" << (odd ? 14 : 16) << ",16}}</string><key>offset</key><string>{"
                << (odd ? "1,-1" : "0,0") << "}</string><key>rotated</key>"
                << (odd ? "<true/>" : "<false/>") << "<key>sourceColorRect</key><string>{{"
                << (odd ? "2,2" : "0,0") << "},{" << (odd ? 14 : 16)
                << ",16}}</string><key>sourceSize</key><string>{16,18}</string></dict>\n";
        }
        out << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>big.png</string></dict></dict></plist>\n";
        path_ = (dir_ / "big.plist").string();
    }
    ~GeneratedSheet() { fs::remove_all(dir_); }
    const std::string& path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

const std::string& sheetPath() {
    static GeneratedSheet sheet;
    return sheet.path();
}

}  // namespace

// Reading the plist and building its frames; the texture stays cached, as it would when a
// screen is reopened.
static void BM_LoadSheet300Frames(benchmark::State& state) {
    const std::string& path = sheetPath();
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        cache->addSpriteFramesWithFile(path);
        cache->removeSpriteFrames();
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
}
BENCHMARK(BM_LoadSheet300Frames);

// Every screen adds its sheets on entry; once loaded this must stay a lookup.
static void BM_AddSameSheetAgain(benchmark::State& state) {
    const std::string& path = sheetPath();
    auto* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->addSpriteFramesWithFile(path));
    }
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::destroyInstance();
}
BENCHMARK(BM_AddSameSheetAgain);

static void BM_ParseRectString(benchmark::State& state) {
    eng::Rect rect;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::SpriteFrameCache::parseRect("{{128,256},{14,16}}", rect));
    }
}
BENCHMARK(BM_ParseRectString);
