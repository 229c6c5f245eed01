// Which sheets keep their pictures across scene changes: the incoming scene's are preloaded as
// its fade starts, every other sheet lets its pictures go once the scene before is gone, and a
// scene that never named its sheets changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TestImages.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SheetResidency.h"

namespace {

using namespace media_test;

constexpr float kFrame = 1.0f / 60;

class SheetResidencyTest : public ImageFiles {
protected:
    void SetUp() override {
        ImageFiles::SetUp();
        eng::Director::getInstance()->setFrameSize(eng::Size(64, 64));
        for (const char* name : {"menu", "play", "shared"}) {
            write(std::string(name) + ".png", noisyPng(16));
            const std::string plist =
                "<plist><dict><key>frames</key><dict><key>" + std::string(name) +
                "_frame.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>"
                "</dict><key>metadata</key><dict><key>textureFileName</key><string>" +
                name + ".png</string></dict></dict></plist>";
            write(std::string(name) + ".plist", Bytes(plist.begin(), plist.end()));
            ASSERT_TRUE(frames()->addSpriteFramesWithFile(std::string(name) + ".plist"));
        }
    }
    static eng::SpriteFrameCache* frames() { return eng::SpriteFrameCache::getInstance(); }
    static eng::Texture2DPtr texture(const std::string& sheet) {
        return frames()->getSheetTexture(sheet + ".plist");
    }
    static eng::ScenePtr sceneOf(std::vector<std::string> sheets) {
        auto scene = eng::Scene::create();
        scene->setSheets(std::move(sheets));
        return scene;
    }
    // As if drawn: decoded, with a renderer's copy.
    void draw(const std::string& sheet) {
        ASSERT_NE(texture(sheet)->loadPixels(), nullptr);
        texture(sheet)->setBackendHandle(&slot_, [this](eng::Texture2D&) { ++copiesFreed; });
    }
    static bool holds(const std::string& sheet) {
        return texture(sheet)->hasPixels() || texture(sheet)->getBackendHandle() != nullptr;
    }
    void frame() {
        eng::TextureCache::getInstance()->finishPreloads();
        eng::Director::getInstance()->mainLoop(kFrame);
    }

    int copiesFreed = 0;

private:
    int slot_ = 0;
};

TEST_F(SheetResidencyTest, TheIncomingScenesSheetsArePreloadedAndTheRestGoAfterTheSwap) {
    auto* director = eng::Director::getInstance();
    director->runWithScene(sceneOf({"menu.plist", "shared.plist"}));
    draw("menu");
    draw("shared");
    draw("play");  // drawn without being named: it goes at the next change
    frame();
    EXPECT_TRUE(holds("play"));

    director->replaceSceneWithFade(sceneOf({"play.plist", "shared.plist"}), 0.7f, {});
    frame();  // the fade starts: the incoming scene's sheets decode ahead
    EXPECT_TRUE(holds("menu")) << "the outgoing scene still shows";
    EXPECT_TRUE(texture("play")->hasPixels());
    for (int i = 0; i < 45; ++i) {  // past the end of the fade
        frame();
    }
    EXPECT_FALSE(holds("menu"));
    EXPECT_TRUE(holds("shared")) << "named by both scenes";
    EXPECT_TRUE(holds("play"));
    EXPECT_EQ(copiesFreed, 1) << "the menu's renderer copy";
    EXPECT_EQ(texture("menu")->getContentSize(), eng::Size(16, 16));
    EXPECT_TRUE(texture("menu")->isValid());

    // Replaced without a fade: the same, at once.
    director->replaceScene(sceneOf({}));
    frame();
    EXPECT_FALSE(holds("play"));
    EXPECT_FALSE(holds("shared"));
}

TEST_F(SheetResidencyTest, AHostThatDecodesNothingAheadOnlyLetsGo) {
    eng::TextureCache::getInstance()->setDecodeAhead(false);
    auto* director = eng::Director::getInstance();
    director->runWithScene(sceneOf({"menu.plist"}));
    frame();
    EXPECT_FALSE(holds("menu"));
    draw("menu");
    director->replaceScene(sceneOf({"play.plist"}));
    frame();
    EXPECT_FALSE(holds("menu"));
    EXPECT_FALSE(holds("play")) << "decoded only when drawn";
}

TEST_F(SheetResidencyTest, ASceneThatNamesNoSheetsKeepsEverything) {
    auto* director = eng::Director::getInstance();
    director->runWithScene(eng::Scene::create());
    draw("menu");
    director->replaceScene(eng::Scene::create());
    frame();
    EXPECT_TRUE(holds("menu"));
    EXPECT_EQ(eng::SheetResidency::sceneRunning(*eng::Scene::create()), 0u);
    EXPECT_EQ(eng::SheetResidency::texturesOf(*sceneOf({"menu.plist", "none.plist", "menu.plist"})),
              std::vector<eng::Texture2DPtr>{texture("menu")});
}

}  // namespace
