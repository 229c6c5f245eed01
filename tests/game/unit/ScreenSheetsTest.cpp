// Each screen names the sheets it draws, so the director keeps just those resident: every sheet
// picture a screen draws (the play with its photo and overlay fading in, the detail, the menus)
// must be among the sheets it names, or a phone would decode it on the main thread mid-screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SceneRunFixture.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SheetResidency.h"
#include "game/state/GameManager.h"

namespace {

class ScreenSheetsTest : public SceneRunFixture {
protected:
    // The sheet textures the running scene draws in one frame, by file.
    static std::set<std::string> drawnSheets() {
        std::set<eng::Texture2D*> sheets;
        for (const eng::Texture2DPtr& t :
             eng::SpriteFrameCache::getInstance()->getSheetTextures()) {
            sheets.insert(t.get());
        }
        eng::RecordingRenderer renderer;
        auto* director = eng::Director::getInstance();
        director->setRenderer(&renderer);
        director->mainLoop(1.0f / 60);
        director->setRenderer(nullptr);
        std::set<std::string> drawn;
        for (const eng::DrawCommand& c : renderer.commands()) {
            if (c.texture && sheets.count(c.texture.get()) != 0) {
                drawn.insert(c.texture->getPath());
            }
        }
        return drawn;
    }
    static std::set<std::string> namedSheets() {
        std::set<std::string> named;
        const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        for (const eng::Texture2DPtr& t : eng::SheetResidency::texturesOf(*scene)) {
            named.insert(t->getPath());
        }
        return named;
    }
};

TEST_F(ScreenSheetsTest, EveryScreenDrawsOnlyTheSheetsItNames) {
    struct Case {
        const char* scene;
        int stage;
        float seconds;  // into the screen: a play's photo shows after its countdown
    };
    for (const Case& c : {Case{"top", 0, 1}, Case{"stage_select", 0, 1}, Case{"title", 0, 1},
                          Case{"shop", 0, 1}, Case{"play", 7, 9}, Case{"detail", 7, 1}}) {
        SCOPED_TRACE(c.scene);
        GameManager::getInstance()->stage = c.stage;
        run(c.scene);
        seconds(c.seconds);
        const std::set<std::string> named = namedSheets();
        const std::set<std::string> drawn = drawnSheets();
        EXPECT_FALSE(drawn.empty());
        for (const std::string& sheet : drawn) {
            EXPECT_EQ(named.count(sheet), 1u) << sheet << " is drawn but not named";
        }
    }
}

TEST_F(ScreenSheetsTest, APlayNamesItsOwnStageAndNoOther) {
    GameManager::getInstance()->stage = 12;
    run("play");
    std::vector<std::string> stages;
    for (const std::string& sheet : eng::Director::getInstance()->getRunningScene()->getSheets()) {
        if (sheet.find("other_image/") == 0) {
            stages.push_back(sheet);
        }
    }
    EXPECT_EQ(stages,
              (std::vector<std::string>{"other_image/stage12.plist", "other_image/stage12a.plist",
                                        "other_image/print12.plist"}));
}

}  // namespace
