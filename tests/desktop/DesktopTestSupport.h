// What the driver tests share: a blank director at 640 x 1136 with a small scene of named
// buttons, headless frames, an event log and a script driver over them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/EventLog.h"
#include "desktop/HeadlessRunner.h"
#include "desktop/Script.h"
#include "desktop/ScriptDriver.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "support/EngineReset.h"

namespace aha::test {

// What one of aha's tools (the store tool, the credits) answered: its exit status and output.
struct ToolResult {
    int status;
    std::string out;
    std::string err;
};

// A button that counts its presses (ENDED) and remembers where it was pressed.
struct CountedButton {
    eng::ui::ButtonPtr button;
    int presses = 0;
};

// A temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        path_ =
            std::filesystem::temp_directory_path() /
            ("aha-desktop-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
        frames = std::make_unique<HeadlessRunner>(eng::Size(640, 1136));
        frames->setAfterFrame([this] { events.tick(); });
        driver = std::make_unique<ScriptDriver>(*frames, events, nullptr);
        scene = eng::Scene::create();
        scene->setName("menu");
        layer = eng::Node::create();
        scene->addChild(layer);
        director->runWithScene(scene);
    }

    void TearDown() override {
        driver.reset();
        eng::test::resetEngine();
    }

    // A 100 x 50 touch area centred on `centre` (world units), under `parent` (the layer).
    std::shared_ptr<CountedButton> addButton(const std::string& name, eng::Vec2 centre,
                                             eng::Node* parent = nullptr, int z = 0) {
        auto counted = std::make_shared<CountedButton>();
        counted->button = eng::ui::Button::create();
        counted->button->setName(name);
        counted->button->setContentSize(eng::Size(100, 50));
        counted->button->setPosition(centre);
        std::weak_ptr<CountedButton> weak = counted;
        counted->button->addTouchEventListener(
            [weak](eng::ui::Widget*, eng::ui::Widget::TouchEventType type) {
                if (auto c = weak.lock(); c && type == eng::ui::Widget::TouchEventType::ENDED) {
                    ++c->presses;
                }
            });
        (parent != nullptr ? parent : layer.get())->addChild(counted->button, z);
        return counted;
    }

    // Parses and runs `text`; a script that does not parse fails the test.
    ScriptDriver::Outcome run(const std::string& text) {
        ScriptError error;
        auto script = Script::parse(text, ScriptDriver::commands(), error);
        if (!script) {
            ADD_FAILURE() << "script does not parse: " << error.line << ": " << error.message;
            return {false, false, error.line, error.message};
        }
        return driver->run(*script);
    }

    EventLog events{[this] { return eng::Director::getInstance()->getTotalTime(); }};
    std::unique_ptr<HeadlessRunner> frames;
    std::unique_ptr<ScriptDriver> driver;
    eng::ScenePtr scene;
    eng::NodePtr layer;
};

}  // namespace aha::test
