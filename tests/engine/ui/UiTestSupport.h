// What the UI tests share: a running 640 x 1136 scene with the fixture sheet loaded, touches given
// in design units, and a recorder of the touch events each widget reports.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/media/BMFontCache.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "support/EngineReset.h"

namespace eng::ui::uitest {

inline const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path() / "fixtures";

// Pixel rects of the frames in fixtures/ui.png (see ui.plist).
inline constexpr Rect kNormalRect{0, 0, 2, 2};
inline constexpr Rect kPressedRect{2, 0, 2, 2};
inline constexpr Rect kDisabledRect{4, 0, 2, 2};
inline constexpr Rect kIconRect{0, 2, 4, 2};

inline const char* eventName(Widget::TouchEventType type) {
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            return "BEGAN";
        case Widget::TouchEventType::MOVED:
            return "MOVED";
        case Widget::TouchEventType::ENDED:
            return "ENDED";
        case Widget::TouchEventType::CANCELED:
            return "CANCELED";
    }
    return "?";
}

class UiTest : public ::testing::Test {
protected:
    static constexpr float kHeight = 1136;

    void SetUp() override {
        eng::test::resetEngine();
        director().setFrameSize(Size(640, kHeight));
        director().setDesignResolutionSize(640, kHeight, ResolutionPolicy::ShowAll);
        director().setRenderer(&renderer);
        FileUtils::getInstance()->setSearchPaths({kFixtures.string()});
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist"));
        scene = Scene::create();
        director().runWithScene(scene);
    }

    void TearDown() override {
        director().setRenderer(nullptr);
        eng::test::resetEngine();
    }

    static Director& director() { return *Director::getInstance(); }

    // The frame equals the design area, so design (x, y) is pixel (x, 1136 - y).
    static Vec2 pixel(Vec2 design) { return Vec2(design.x, kHeight - design.y); }
    void down(Vec2 at, int id = 1) { director().handleTouchBegan(id, pixel(at)); }
    void move(Vec2 to, int id = 1) { director().handleTouchMoved(id, pixel(to)); }
    void up(Vec2 at, int id = 1) { director().handleTouchEnded(id, pixel(at)); }
    void tap(Vec2 at) {
        down(at);
        up(at);
    }
    void frame() { director().mainLoop(1.0f / 60); }

    // Writes "<widget name>:<EVENT>" into `events`.
    void record(Widget& widget) {
        widget.addTouchEventListener([this](Widget* sender, Widget::TouchEventType type) {
            events.push_back(sender->getName() + ":" + eventName(type));
        });
    }

    RecordingRenderer renderer;
    ScenePtr scene;
    std::vector<std::string> events;
};

}  // namespace eng::ui::uitest
