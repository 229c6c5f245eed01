// The menus on windows of any height: on a short one the title list and the key shop's doors
// shrink about the list's top so the last row ends above the bottom margin; on a tall one every
// screen's background carries on down to the bottom edge.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/scenes/ShopScene.h"
#include "game/scenes/StageSelectScene.h"
#include "game/scenes/TitleScene.h"
#include "game/state/GameManager.h"

namespace {

// Boots one scene at a time through the inherited fixture, at a chosen window size, then compares
// the world boxes of named nodes with the window's edges, with each other or with the layout as
// its JSON file has it. Game state that a scene needs is set before boot, and nodes are looked up
// through the fixture's layer after it. The design is 640 x 1136, so 960 stands for a short window
// and 1386 for a tall one. World y runs upwards, so minY is a box's lower edge.
class WindowFitTest : public MenuFixture {
protected:
    eng::Rect onScreen(const std::string& name) {
        return worldBox(eng::ui::Helper::find<eng::Node>(layer, name));
    }
};

TEST_F(WindowFitTest, EveryRowIsOnScreenAboveTheMarginInOrderAndUnchangedOnATallWindow) {
    struct Case {
        const char* scene;
        const char* layout;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"title",
         "cocostudio/Title.json",
         {"btnTitle01", "btnTitle02", "btnTitle03", "btnTitle04", "btnTitle05"}},
        {"shop",
         "cocostudio/Shop.json",
         {"btnKey", "btnKey01", "btnKey02", "btnKey03", "btnKey04"}},
    };
    for (const Case& c : cases) {
        // Loaded straight from the file, with no scene around it, so its boxes and scales are the
        // authored ones to measure every window height against.
        auto authored = eng::ui::LayoutReader::widgetFromJsonFile(c.layout);
        ASSERT_NE(authored, nullptr);
        for (float height : {1136.0f, 960.0f, 1386.0f}) {
            SCOPED_TRACE(testing::Message() << c.scene << " at height " << height);
            ASSERT_NE(boot<Common>(c.scene, 640, height), nullptr);
            // The first row has none before it, so it is held against the top edge: the window's
            // height on screen and 1136 in the layout.
            float above = height;
            float authoredAbove = 1136;
            for (const std::string& name : c.rows) {
                SCOPED_TRACE(name);
                const eng::Rect box = onScreen(name);
                const eng::Rect asAuthored =
                    eng::ui::Helper::find<eng::Node>(authored.get(), name)->getBoundingBox();
                EXPECT_GE(box.minY(), Screen::kListBottomMargin - 0.5f);
                // Below the row before, overlapping it (the art's shadows) no more than authored.
                const float authoredOverlap = std::max(0.0f, asAuthored.maxY() - authoredAbove);
                // If the row before ends at 500 in the layout and this one starts at 508, they
                // overlap by 8; with the row before ending at 400 on screen, this one may then
                // reach 408.5.
                EXPECT_LE(box.maxY(), above + authoredOverlap + 0.5f);
                above = box.minY();
                authoredAbove = asAuthored.minY();
                // At 960 the list may move and shrink, so there only the margin and the order
                // count. From the design height up, a row must keep its authored place and full
                // scale.
                if (height >= 1136) {
                    eng::Node* row = eng::ui::Helper::find<eng::Node>(layer, name);
                    eng::Node* asAuthored = eng::ui::Helper::find<eng::Node>(authored.get(), name);
                    EXPECT_FLOAT_EQ(row->getPositionY(), asAuthored->getPositionY());
                    EXPECT_FLOAT_EQ(row->getScale(), 1);
                }
            }
        }
    }
}

TEST_F(WindowFitTest, TheBoardsCountStaysBetweenTheBoardAndItsHintOnEveryHeight) {
    for (float height : {1136.0f, 960.0f, 1280.0f, 1386.0f, 1422.0f}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        ASSERT_NE(boot<Common>("stage_select", 640, height), nullptr);
        // The layer's handle on its layout is a weak one; the locked pointer keeps the root alive
        // while its children are measured.
        auto root = layer->layoutRoot.lock();
        ASSERT_NE(root, nullptr);
        auto* count = root->getChildByName(StageSelectScene::kCountName);
        ASSERT_NE(count, nullptr);
        const eng::Rect text = worldBox(count);
        // The board's lower edge is the ceiling for the count and the hint's upper edge its floor,
        // each with half a unit to spare.
        EXPECT_LE(text.maxY(), onScreen("imgBoard").minY() + 0.5f);
        EXPECT_GE(text.minY(), onScreen("imgHint").maxY() - 0.5f);
    }
}

TEST_F(WindowFitTest, TheLastTitleOpensFromAShortWindow) {
    // The clear flags go in before the scene boots, so it finds them however early it reads them.
    for (int s = 21; s <= 25; ++s) {
        store()->setBoolForKey("stage_clear" + std::to_string(s), true);
    }
    auto* titles = boot<TitleScene>("title", 640, 960);
    ASSERT_NE(titles, nullptr);
    // At 960 the list has shrunk, so this also shows that the last row still takes a tap where it
    // is drawn.
    tap(titles->titleButton(5));
    seconds(0.2f);
    EXPECT_NE(titles->detail().root(), nullptr);
}

TEST_F(WindowFitTest, OnATallWindowEachScreensBackgroundReachesTheBottomEdge) {
    for (const char* name : {"top", "stage_select", "title", "shop", "detail", "play"}) {
        for (float height : {1136.0f, 1386.0f}) {
            SCOPED_TRACE(testing::Message() << name << " at height " << height);
            GameManager::getInstance()->stage = 1;
            ASSERT_NE(boot<Common>(name, 640, height), nullptr);
            auto root = layer->layoutRoot.lock();
            ASSERT_NE(root, nullptr);
            auto* fill = dynamic_cast<eng::ui::Layout*>(
                eng::ui::Helper::find<eng::Node>(root.get(), "fillBelow"));
            // At the design height nothing is left to cover, so the band must not exist at all.
            if (height <= 1136) {
                EXPECT_EQ(fill, nullptr);
                continue;
            }
            ASSERT_NE(fill, nullptr);
            auto* own = dynamic_cast<eng::ui::Layout*>(root.get());
            ASSERT_NE(own, nullptr);
            // The band takes the root's own colour, or a seam would show where the two meet.
            EXPECT_EQ(fill->getBackGroundColor(), own->getBackGroundColor());
            const eng::Rect band = worldBox(fill);
            EXPECT_NEAR(band.minY(), 0, 1e-3);
            // With a root 1136 high against the top of a 1386 window, the band runs from 0 to 250
            // and meets the root without a gap.
            EXPECT_NEAR(band.maxY(), worldBox(root.get()).minY(), 1e-3);
            EXPECT_NEAR(band.size.width, 640, 1e-3);
        }
    }
}

TEST_F(WindowFitTest, OnATallWindowTheStartUpScreensLeaveNoBlackBand) {
    for (const char* name : {"splash", "loading"}) {
        for (float height : {1136.0f, 1386.0f}) {
            SCOPED_TRACE(testing::Message() << name << " at height " << height);
            GameManager::getInstance()->sceneId = 6;
            ASSERT_NE(boot<Common>(name, 640, height), nullptr);
            seconds(0.1f);  // the loading scene builds its animation once it is on screen
            // What the layer draws, fills included, reaches from the bottom edge to the top.
            float bottom = height;
            // Both edges start at the wrong end, so if no child is wide enough to count, the two
            // checks below fail instead of passing on nothing.
            float top = 0;
            for (const auto& child : layer->getChildren()) {
                const eng::Rect box = worldBox(child.get());
                // Narrower children are passed over, because they cannot cover the window from
                // side to side.
                if (box.size.width >= 640 - 1e-3f) {
                    bottom = std::min(bottom, box.minY());
                    top = std::max(top, box.maxY());
                }
            }
            EXPECT_LE(bottom, 1e-3);
            EXPECT_GE(top, height - 1e-3);
        }
    }
}

TEST_F(WindowFitTest, TheTexturedPageReachesEveryEdgeOfATallWindowAndATabletsBars) {
    struct Case {
        float w, h;
    };
    // The design window, a tall phone, a tablet that shows the design between side bars.
    const Case cases[] = {{640, 1136}, {640, 1386}, {768, 1024}};
    for (const char* name : {"top", "stage_select"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << name << " at " << c.w << "x" << c.h);
            ASSERT_NE(boot<Common>(name, c.w, c.h), nullptr);
            auto* director = eng::Director::getInstance();
            // The height in design units, which need not be c.h: fitted by height, 768 x 1024
            // becomes 852 x 1136.
            const float h = director->getWinSize().height;
            const eng::Rect page =
                worldBox(eng::ui::Helper::find<eng::Node>(layer, Screen::kBackgroundName));
            EXPECT_NEAR(page.minY(), 0, 1e-3);
            EXPECT_NEAR(page.maxY(), h, 1e-3);
            eng::Node* backdrop = director->getBackdrop();
            const eng::Rect frame = director->getFrameRectInWorld();
            // A frame no wider than the design has no side bars, so there must be no backdrop
            // either.
            if (frame.size.width <= 640 + 1e-3f) {
                EXPECT_EQ(backdrop, nullptr);
                continue;
            }
            ASSERT_NE(backdrop, nullptr);
            // The page mirrored at both sides of the design, over the whole of each bar.
            float left = 0, right = 640;
            // Starting from the design's own edges, the children can only widen the span. A
            // centred frame 852 wide needs it to run from -106 to 746.
            for (const auto& child : backdrop->getChildren()) {
                const eng::Rect box = worldBox(child.get());
                left = std::min(left, box.minX());
                right = std::max(right, box.maxX());
                EXPECT_NEAR(box.size.height, 1136, 1e-2);
            }
            EXPECT_LE(left, frame.minX() + 1e-3f);
            EXPECT_GE(right, frame.maxX() - 1e-3f);
        }
    }
}

}  // namespace
