// aha-view: shows one layout with the sheets it needs, in a window or rendered headless to a
// PNG. It is the content author's first look at a screen and our check that it draws as
// designed; everything it could not find is printed.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/Screenshot.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"

namespace {

// Every sheet the game adds before it builds a screen, so a layout can use any of their frames.
const char* const kGameSheets[] = {
    "cocostudio/clear.plist",  "cocostudio/common.plist", "cocostudio/dialog.plist",
    "cocostudio/game.plist",   "cocostudio/help.plist",   "cocostudio/navi_char.plist",
    "cocostudio/result.plist", "cocostudio/shop.plist",   "cocostudio/stage_select.plist",
    "cocostudio/title.plist",  "cocostudio/top.plist",
};
// And each stage's sheets (the photo, the overlay, the print).
constexpr int kStageCount = 25;

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;

struct Options {
    std::string assets;
    std::string layout;
    std::vector<std::string> sheets;
    std::string out;
    int width = 0;
    int height = 0;
};

void usage() {
    std::fprintf(
        stderr,
        "usage: aha-view --assets DIR --layout FILE [--sheet PLIST ...] [--window WxH] "
        "[--out PNG]\n"
        "  Shows FILE (a layout, relative to DIR) in a window, or with --out renders it\n"
        "  headless to PNG and exits. Without --sheet every sheet of the game is loaded.\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "aha-view: %s needs a value\n", arg.c_str());
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--assets") {
            if (!value(o.assets))
                return false;
        } else if (arg == "--layout") {
            if (!value(o.layout))
                return false;
        } else if (arg == "--sheet") {
            if (!value(v))
                return false;
            o.sheets.push_back(v);
        } else if (arg == "--out") {
            if (!value(o.out))
                return false;
        } else if (arg == "--window") {
            if (!value(v) || !eng::SdlWindow::parseWindowSize(v, o.width, o.height)) {
                std::fprintf(stderr, "aha-view: --window wants WxH, e.g. 640x1136\n");
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            return false;
        } else {
            std::fprintf(stderr, "aha-view: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    if (o.assets.empty() || o.layout.empty()) {
        std::fprintf(stderr, "aha-view: --assets and --layout are required\n");
        return false;
    }
    return true;
}

// The game's rule: tall phones keep the full width, anything wider than about 3:4 is
// letterboxed so the whole design fits.
eng::ResolutionPolicy policyFor(const eng::Size& frame) {
    float ratio = frame.width / frame.height;
    return static_cast<double>(ratio) > 0.74 ? eng::ResolutionPolicy::ShowAll
                                             : eng::ResolutionPolicy::FixedWidth;
}

// Loads the sheets and the layout; returns how many things were missing.
int buildScene(const Options& o) {
    int missing = 0;
    auto* files = eng::FileUtils::getInstance();
    std::vector<std::string> sheets = o.sheets;
    const bool explicitSheets = !sheets.empty();
    if (!explicitSheets) {
        sheets.assign(std::begin(kGameSheets), std::end(kGameSheets));
        for (int n = 1; n <= kStageCount; ++n) {
            for (const char* pattern :
                 {"other_image/stage%02d.plist", "other_image/stage%02da.plist",
                  "other_image/print%02d.plist"}) {
                char sheet[64];
                std::snprintf(sheet, sizeof sheet, pattern, n);
                sheets.emplace_back(sheet);
            }
        }
    }
    for (const auto& sheet : sheets) {
        if (!files->isFileExist(sheet)) {
            std::printf("aha-view: sheet not found: %s\n", sheet.c_str());
            ++missing;
            continue;
        }
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }

    // The reader logs each widget it could not build and each image it could not find; those
    // lines are what the author needs, so they are counted and echoed.
    eng::LogCapture capture(true);
    auto root = eng::ui::LayoutReader::widgetFromJsonFile(o.layout);
    missing += static_cast<int>(capture.lines().size());

    auto* director = eng::Director::getInstance();
    eng::Size win = director->getWinSize();
    // Screens hang from the window's top-left corner, as in the game.
    root->setAnchorPoint(eng::Vec2(0, 1));
    root->setPosition(eng::Vec2(0, win.height));
    auto scene = eng::Scene::create();
    scene->addChild(root);
    director->runWithScene(scene);
    return missing;
}

class ViewerApp : public eng::Application {
public:
    explicit ViewerApp(const Options& o) : options_(o) {}
    int missing() const { return missing_; }

    bool applicationDidFinishLaunching() override {
        missing_ = buildScene(options_);
        return true;
    }
    void applicationDidEnterBackground() override { eng::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override {
        eng::Director::getInstance()->startAnimation();
    }

private:
    const Options& options_;
    int missing_ = 0;
};

int renderToPng(const Options& o) {
    int w = o.width > 0 ? o.width : static_cast<int>(kDesignWidth);
    int h = o.height > 0 ? o.height : static_cast<int>(kDesignHeight);
    auto shot = eng::Screenshot::create(w, h);
    if (!shot) {
        std::fprintf(stderr, "aha-view: cannot make a %dx%d offscreen target\n", w, h);
        return 1;
    }
    auto* director = eng::Director::getInstance();
    director->setFrameSize(shot->getSize());
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, policyFor(shot->getSize()));
    int missing = buildScene(o);
    if (!shot->drawDirectorFrame(0) || !shot->save(o.out)) {
        std::fprintf(stderr, "aha-view: could not write %s\n", o.out.c_str());
        return 1;
    }
    std::printf("aha-view: wrote %s (%dx%d)%s\n", o.out.c_str(), w, h,
                missing ? ", with missing pieces listed above" : "");
    return 0;
}

int showInWindow(const Options& o) {
    eng::SdlWindow window;
    window.setTitle("aha-view: " + o.layout);
    if (o.width > 0) {
        window.setWindowSize(o.width, o.height);
    }
    if (!window.open()) {
        std::fprintf(stderr, "aha-view: no display; use --out PNG to render headless\n");
        return 1;
    }
    auto* director = eng::Director::getInstance();
    eng::Size frame = director->getFrameSize();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, policyFor(frame));
    ViewerApp app(o);
    return window.runLoop(app);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    auto* files = eng::FileUtils::getInstance();
    if (!files->isDirectoryExist(options.assets)) {
        std::fprintf(stderr, "aha-view: asset folder not found: %s\n", options.assets.c_str());
        return 2;
    }
    files->setSearchPaths({options.assets});
    if (!files->isFileExist(options.layout)) {
        std::fprintf(stderr, "aha-view: layout not found: %s in %s\n", options.layout.c_str(),
                     options.assets.c_str());
        return 1;
    }
    if (!options.out.empty()) {
        // Headless: no window, no display, no sound card needed.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        return renderToPng(options);
    }
    return showInWindow(options);
}
