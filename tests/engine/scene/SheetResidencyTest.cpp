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

// Runs scenes that name sprite sheets through the Director and checks which sheet textures hold
// decoded pixels or a renderer's copy after each scene change. Sheets are plist files written by
// the tests; the frame cache turns each into a texture, which draw() fills and holds() inspects.
// Time moves only through frame(), which finishes preloads and then runs one main loop step. The
// last two tests also set a scene gate, which keeps a scene waiting until its picture files have
// been written and attached.
constexpr float kFrame = 1.0f / 60;

// Each of the three sheets is one 16x16 picture with a single frame covering it. The picture is
// written before its plist is added, so these textures are valid from the start; the gate tests
// below add a plist without its picture on purpose.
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
    // Looks the texture up again on each call instead of keeping a pointer, so the checks see what
    // the cache holds now. The sheet must have been added, since callers use the result without a
    // null check.
    static eng::Texture2DPtr texture(const std::string& sheet) {
        return frames()->getSheetTexture(sheet + ".plist");
    }
    // setSheets is called even for an empty list. A scene that names no sheets this way lets every
    // picture go, while a plain Scene::create() keeps them all.
    static eng::ScenePtr sceneOf(std::vector<std::string> sheets) {
        auto scene = eng::Scene::create();
        scene->setSheets(std::move(sheets));
        return scene;
    }
    // As if drawn: decoded, with a renderer's copy.
    void draw(const std::string& sheet) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(texture(sheet)->loadPixels(), nullptr);
        // The address of slot_ merely serves as a non-null handle; nothing reads through it. The
        // callback counts releases, so a test can tell that the renderer's copy was really given
        // back.
        texture(sheet)->setBackendHandle(&slot_, [this](eng::Texture2D&) { ++copiesFreed; });
    }
    // Either form counts as held, so EXPECT_FALSE(holds(...)) demands that both the pixels and the
    // renderer's copy are gone.
    static bool holds(const std::string& sheet) {
        return texture(sheet)->hasPixels() || texture(sheet)->getBackendHandle() != nullptr;
    }
    // Preloads are finished before the loop runs, so the results don't depend on how fast pictures
    // decode.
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
    // "shared" is named by this scene and by the next, which makes it the sheet that must survive
    // the swap without being released.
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
    // 45 frames of 1/60 s are 0.75 s, just longer than the 0.7 s fade. The outgoing scene lives
    // until the fade is over, and its pictures must not go before it.
    for (int i = 0; i < 45; ++i) {  // past the end of the fade
        frame();
    }
    EXPECT_FALSE(holds("menu"));
    EXPECT_TRUE(holds("shared")) << "named by both scenes";
    EXPECT_TRUE(holds("play"));
    // All three sheets were drawn and so have a copy to free. A count of 1 shows that the two
    // named by the incoming scene kept theirs.
    EXPECT_EQ(copiesFreed, 1) << "the menu's renderer copy";
    // Letting go drops the pixels but not the texture: size and validity remain, so layout still
    // works and the picture can be decoded again when drawn.
    EXPECT_EQ(texture("menu")->getContentSize(), eng::Size(16, 16));
    EXPECT_TRUE(texture("menu")->isValid());

    // Replaced without a fade: the same, at once.
    director->replaceScene(sceneOf({}));
    // One frame is enough without a fade. The new scene's list is empty, so both remaining sheets
    // are dropped.
    frame();
    EXPECT_FALSE(holds("play"));
    EXPECT_FALSE(holds("shared"));
}

TEST_F(SheetResidencyTest, AHostThatDecodesNothingAheadOnlyLetsGo) {
    // With decoding ahead switched off, naming a sheet only protects it from being dropped. "menu"
    // therefore stays empty after its scene starts, until draw() fills it.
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
    // A scene without a list lets nothing go, hence 0.
    EXPECT_EQ(eng::SheetResidency::sceneRunning(*eng::Scene::create()), 0u);
    // Three names give one texture: the unknown "none.plist" is skipped and the repeated
    // "menu.plist" counted once.
    EXPECT_EQ(eng::SheetResidency::texturesOf(*sceneOf({"menu.plist", "none.plist", "menu.plist"})),
              std::vector<eng::Texture2DPtr>{texture("menu")});
}

// A host whose pictures arrive after the start (the web page) holds a scene change until the
// incoming scene's pictures are there: the old screen stays, and the frames made over the
// missing picture show it once it has come.
TEST_F(SheetResidencyTest, ASceneWhosePictureIsNotHereYetWaitsForItWhereAHostGatesOnIt) {
    // Only the plist is written at first. late.png follows further down, standing in for a
    // download that arrives late.
    const std::string plist =
        "<plist><dict><key>frames</key><dict><key>late_frame.png</key><dict><key>frame</key>"
        "<string>{{0,0},{16,16}}</string></dict></dict><key>metadata</key><dict>"
        "<key>textureFileName</key><string>late.png</string></dict></dict></plist>";
    write("late.plist", Bytes(plist.begin(), plist.end()));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("late.plist"));
    // Kept so that the end of the test can prove the same frame object gains its picture. Sprites
    // already holding the frame would otherwise stay blank.
    const eng::SpriteFramePtr frame0 = frames()->getSpriteFrameByName("late_frame.png");
    ASSERT_NE(frame0, nullptr) << "the frames are there before their picture";
    EXPECT_FALSE(texture("late")->isValid());

    auto* director = eng::Director::getInstance();
    auto menu = sceneOf({"menu.plist"});
    auto late = sceneOf({"late.plist", "shared.plist"});
    director->runWithScene(menu);
    // One absent picture is enough to fail the check, although shared.png is there. A scene
    // without sheets has nothing to wait for and passes.
    EXPECT_FALSE(eng::SheetResidency::picturesPresent(*late));
    EXPECT_TRUE(eng::SheetResidency::picturesPresent(*menu));
    EXPECT_TRUE(eng::SheetResidency::picturesPresent(*eng::Scene::create()));

    // Without a gate (the desktop) the change is applied at once, picture or not.
    director->replaceScene(late);
    frame();
    EXPECT_EQ(director->getRunningScene(), late.get());

    director->setSceneGate(eng::SheetResidency::picturesPresent);
    // The gate lets this change through in a single frame because menu.png exists. It puts the
    // menu back on screen as the old scene for the wait that follows.
    director->replaceScene(menu);
    frame();
    ASSERT_EQ(director->getRunningScene(), menu.get());
    director->replaceSceneWithFade(late, 0.2f, {});
    // The fade doesn't start while the gate refuses: the menu is still the running scene and the
    // incoming one is reported as waiting.
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(director->getRunningScene(), menu.get()) << "the old screen stays";
        EXPECT_EQ(director->getWaitingScene(), late.get());
    }
    EXPECT_EQ(eng::TextureCache::getInstance()->attachArrivedFiles(), 0u) << "nothing came yet";

    write("late.png", noisyPng(16));
    // The return value counts the textures that received their file in this call, so a second call
    // with nothing new gives 0.
    EXPECT_EQ(eng::TextureCache::getInstance()->attachArrivedFiles(), 1u);
    EXPECT_EQ(eng::TextureCache::getInstance()->attachArrivedFiles(), 0u) << "only once";
    EXPECT_EQ(frames()->getSpriteFrameByName("late_frame.png"), frame0);
    EXPECT_EQ(frame0->getTexture(), texture("late")) << "the same texture, now with its file";
    EXPECT_EQ(frame0->getTexture()->getContentSize(), eng::Size(16, 16));
    // 20 frames are about 0.33 s, enough for the 0.2 s fade, which begins only now that the gate
    // passes.
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_EQ(director->getRunningScene(), late.get());
    EXPECT_EQ(director->getWaitingScene(), nullptr);
    EXPECT_NE(texture("late")->loadPixels(), nullptr);
}

// The gate applies to the very first scene too. There is no old screen to keep, so the running
// scene is null while it waits, and code that runs during that time must cope with this.
TEST_F(SheetResidencyTest, AFirstSceneWhosePictureIsNotHereYetComesInOnceItIs) {
    const std::string plist =
        "<plist><dict><key>frames</key><dict><key>first_frame.png</key><dict><key>frame</key>"
        "<string>{{0,0},{16,16}}</string></dict></dict><key>metadata</key><dict>"
        "<key>textureFileName</key><string>first.png</string></dict></dict></plist>";
    write("first.plist", Bytes(plist.begin(), plist.end()));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("first.plist"));
    auto* director = eng::Director::getInstance();
    director->setSceneGate(eng::SheetResidency::picturesPresent);
    auto first = sceneOf({"first.plist"});
    director->runWithScene(first);
    frame();
    EXPECT_EQ(director->getRunningScene(), nullptr) << "nothing shows before its picture";
    EXPECT_EQ(director->getWaitingScene(), first.get());
    write("first.png", noisyPng(16));
    eng::TextureCache::getInstance()->attachArrivedFiles();
    // One frame after the file is attached is enough, since runWithScene has no fade to play.
    frame();
    EXPECT_EQ(director->getRunningScene(), first.get());
    EXPECT_EQ(director->getWaitingScene(), nullptr);
}

}  // namespace
