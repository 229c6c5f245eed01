// What opening a screen costs once its sheets and fonts are cached: parsing a layout file of 60
// widgets and building the tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/ui/LayoutReader.h"

namespace {

// Goes two levels up from this source file, out of bench/ and into tests/, so the path is fixed
// when the file is compiled and the fixtures must still be there at run time.
const std::string kFixtures = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                               "tests" / "engine" / "ui" / "fixtures")
                                  .string();

// A root, a panel and 58 widgets in rows, the way a level-select screen is written.
std::string makeScreen() {
    std::string children;
    // The cycle of three gives 20 buttons, 19 image views and 19 texts; with the root and the
    // panel that makes 60.
    for (int i = 0; i < 58; ++i) {
        const std::string name = "\"name\": \"w" + std::to_string(i) + "\", ";
        // Six columns 100 apart and a new row every 90: widget 57 is in column 3 of row 9, at x =
        // 340, y = 910, still inside the 640 x 1136 design size.
        const std::string position = "\"position\": [" + std::to_string(40 + (i % 6) * 100) + ", " +
                                     std::to_string(100 + (i / 6) * 90) + "], ";
        std::string widget;
        switch (i % 3) {
            case 0:
                widget = "{\"type\": \"Button\", " + name + position +
                         "\"images\": {\"normal\": {\"frame\": \"btn_normal.png\"}, "
                         "\"pressed\": {\"frame\": \"btn_pressed.png\"}}, "
                         "\"text\": {\"string\": \"AB\", \"font\": \"fonts/tiny.fnt\"}}";
                break;
            case 1:
                widget = "{\"type\": \"ImageView\", " + name + position +
                         "\"scale\": 2, \"image\": {\"frame\": \"icon.png\"}}";
                break;
            default:
                widget = "{\"type\": \"Text\", " + name + position +
                         "\"text\": {\"string\": \"AB BA AB\", \"font\": \"fonts/tiny.fnt\", "
                         "\"width\": 40, \"color\": [255, 200, 0]}}";
                break;
        }
        // The comma goes before each widget but the first, since JSON allows none after the last.
        children += (i == 0 ? "" : ",\n") + widget;
    }
    return "{\"version\": 1, \"designSize\": [640, 1136], \"root\": {\"name\": \"screen\", "
           "\"children\": [{\"name\": \"panel\", \"size\": [640, 1136], \"background\": "
           "{\"color\": [0, 0, 0], \"opacity\": 128}, \"children\": [\n" +
           children + "]}]}}";
}

void BM_BuildLayoutOf60Widgets(benchmark::State& state) {
    // The search path has to be set first: the sheet here and the font named in the layout are
    // given by relative names.
    eng::FileUtils::getInstance()->setSearchPaths({kFixtures});
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist");
    const std::string text = makeScreen();
    // Warms the font cache, as the game's first screen would.
    eng::ui::LayoutReader::widgetFromJsonString(text, "bench.json");
    for (auto _ : state) {
        // The root goes out of scope at the end of each pass, so releasing it is timed together
        // with parsing and building.
        eng::ui::WidgetPtr root = eng::ui::LayoutReader::widgetFromJsonString(text, "bench.json");
        benchmark::DoNotOptimize(root);
    }
    // Both singletons outlive this function, so they are dropped here to keep the fixture path and
    // frames from reaching the next benchmark in the process.
    eng::SpriteFrameCache::destroyInstance();
    eng::FileUtils::destroyInstance();
}
BENCHMARK(BM_BuildLayoutOf60Widgets);

}  // namespace
