// A desktop host installed over a blank director (640 x 1136 design units, one pixel each), with
// a writable directory and an asset folder of its own, the host's calls and callbacks recorded.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopHost.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineReset.h"

namespace hosttest {

namespace fs = std::filesystem;

// The host's class names are build settings; any name reaches the same methods.
inline constexpr const char* kActivity = "org/example/aha/AppActivity";
inline constexpr float kHeight = 1136;

struct HostCall {
    std::string className;
    std::string method;
    eng::ValueVector args;
};

inline fs::path makeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory";
        return {};
    }
    return pattern;
}

inline bool packAvailable() {
    return fs::exists(fs::path(AHA_PACK_DIR) / hostscreen::kFont);
}

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        dataDir = makeTempDir("aha-host-data-");
        assetDir = makeTempDir("aha-host-assets-");
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath(dataDir.string());
        files->addSearchPath(assetDir.string());
        if (packAvailable()) {
            files->addSearchPath(AHA_PACK_DIR);  // the fonts
        }
        director().setFrameSize(eng::Size(640, kHeight));
        director().setDesignResolutionSize(640, kHeight, eng::ResolutionPolicy::ShowAll);
        director().setRenderer(&renderer);
        director().runWithScene(eng::Scene::create());
        makeHost(DesktopHostOptions{});
    }

    void TearDown() override {
        host.reset();
        eng::test::resetEngine();
        std::error_code ignored;
        fs::remove_all(dataDir, ignored);
        fs::remove_all(assetDir, ignored);
    }

    // A fresh host with these options, installed, its calls and callbacks recorded.
    void makeHost(DesktopHostOptions options) {
        host.reset();
        host = std::make_unique<DesktopHost>(director().getMainThreadQueue(), options);
        host->setCallObserver([this](const std::string& className, const std::string& method,
                                     const eng::ValueVector& args) {
            calls.push_back({className, method, args});
        });
        host->registerCallback(DesktopHost::kVideoCompleted,
                               [this](const eng::ValueVector&) { ++videosCompleted; });
        host->registerCallback(DesktopHost::kShareReturned,
                               [this](const eng::ValueVector&) { ++sharesReturned; });
        host->install();
    }

    eng::Director& director() { return *eng::Director::getInstance(); }

    // The game's way in.
    eng::Value call(const std::string& method, const std::string& signature,
                    const eng::ValueVector& args = {}, const eng::Value& fallback = eng::Value()) {
        return eng::HostBridge::shared()->callStatic(kActivity, method, signature, args, fallback);
    }
    void share(const std::string& text, const std::string& package, const std::string& picture) {
        call("showShareDialogJava", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {eng::Value(text), eng::Value(package), eng::Value(picture)});
    }

    // Game time in frames of 1/60 s.
    void advance(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) {
            director().mainLoop(1.0f / 60);
        }
    }

    // A press and release through the director's touch input, at design points.
    void tap(eng::Vec2 at) { drag(at, at); }
    void drag(eng::Vec2 from, eng::Vec2 to) {
        director().handleTouchBegan(0, eng::Vec2(from.x, kHeight - from.y));
        director().handleTouchEnded(0, eng::Vec2(to.x, kHeight - to.y));
    }

    static eng::Vec2 centre(const eng::Rect& r) {
        return eng::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    eng::Rect buttonRect(const std::string& name) {
        for (const HostButton& b : host->overlay().current().buttons) {
            if (b.name == name) {
                return b.rect;
            }
        }
        ADD_FAILURE() << "no button " << name;
        return {};
    }

    // The commands of the last frame emitted by nodes of this name.
    size_t drawn(const std::string& name) { return renderer.commandsOf(name).size(); }

    eng::LogCapture log;  // keeps the expected complaints off the test output
    fs::path dataDir;
    fs::path assetDir;
    eng::RecordingRenderer renderer;
    std::unique_ptr<DesktopHost> host;
    std::vector<HostCall> calls;
    int videosCompleted = 0;
    int sharesReturned = 0;
};

}  // namespace hosttest
