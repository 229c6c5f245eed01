// Which widget a `tap NAME` lands on (the front-most shown one), what it says when there is
// none, and that every touch command goes through the director's touch input.
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "desktop/WidgetFinder.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Layout.h"

namespace aha::test {
namespace {

using TapTest = DriverTest;

// The second button has another name and stands 300 units higher, so its zero count shows that the
// press reached the named button alone.
TEST_F(TapTest, TapPressesTheNamedButtonThroughTheTouchPath) {
    auto start = addButton("start", {320, 400});
    auto other = addButton("other", {320, 700});
    const auto outcome = run("tap start\n");
    EXPECT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(start->presses, 1);
    EXPECT_EQ(other->presses, 0);
}

// Covers the order in which widgets sharing a name are preferred: higher z first, then the one
// added later, with hidden ones passed over.
TEST_F(TapTest, TheFrontMostShownWidgetOfThatNameIsPressed) {
    struct Case {
        const char* what;
        int backZ, frontZ;
        bool hideFront;
        int backPresses, frontPresses;
    };
    // In the second row the button added first has z 5 against 0, so it gets the press although
    // the other was added after it. In the third the z values are equal and the later button would
    // win, but hiding it leaves the press to the earlier one.
    const Case cases[] = {
        {"added later, same z", 0, 0, false, 0, 1},
        {"higher z wins over order", 5, 0, false, 1, 0},
        {"the front one hidden", 0, 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        // Without this the "ok" buttons of the previous case would stay on the layer and could
        // take the tap.
        layer->removeAllChildren();
        // Two buttons of one name at different places, so the press shows which one was hit.
        auto back = addButton("ok", {200, 300}, nullptr, c.backZ);
        auto front = addButton("ok", {400, 600}, nullptr, c.frontZ);
        front->button->setVisible(!c.hideFront);
        // Runs a frame with the new buttons on the layer, so these cases do not depend on how
        // just-added widgets are handled; the next test covers that.
        frames->frame();
        const auto outcome = run("tap ok\n");
        EXPECT_TRUE(outcome.ok) << c.what << ": " << outcome.message;
        EXPECT_EQ(back->presses, c.backPresses) << c.what;
        EXPECT_EQ(front->presses, c.frontPresses) << c.what;
    }
}

// The only explicit frame comes before the buttons exist, so the script itself has to let one pass
// before it looks for the name. Finding the z 2 button and not the z 1 one shows that the drawing
// order is up to date by then.
TEST_F(TapTest, AWidgetAddedSinceTheLastFrameIsFoundAfterOneMoreFrame) {
    frames->frame();
    auto back = addButton("ok", {200, 300}, nullptr, 1);
    auto front = addButton("ok", {400, 600}, nullptr, 2);
    const auto outcome = run("tap ok\n");
    EXPECT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(back->presses, 0);
    EXPECT_EQ(front->presses, 1);
}

TEST_F(TapTest, NothingToTapFailsAndSaysWhatWasFound) {
    auto panel = eng::ui::Layout::create();
    panel->setName("panel");
    layer->addChild(panel);
    // This button stays visible itself and only its parent is hidden, so the message has to name
    // the parent. The "close" button below is the opposite case, hidden by its own flag.
    auto insidePanel = addButton("buy", {320, 500}, panel.get());
    panel->setVisible(false);
    auto hidden = addButton("close", {100, 100});
    hidden->button->setVisible(false);
    auto sprite = eng::Node::create();
    sprite->setName("logo");
    layer->addChild(sprite);

    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"tap buy",
         "tap buy: no shown widget named 'buy': Button 'buy' is hidden by its parent Layout "
         "'panel' (scene 'menu')"},
        {"tap close",
         "tap close: no shown widget named 'close': Button 'close' is hidden itself (scene "
         "'menu')"},
        {"tap logo",
         "tap logo: no shown widget named 'logo': Node 'logo' is not a widget (scene "
         "'menu')"},
        {"tap missing", "tap missing: no node named 'missing' in the running scene (scene 'menu')"},
    };
    for (const Case& c : cases) {
        const auto outcome = run(std::string("wait 0.1\n") + c.script + "\n");
        EXPECT_FALSE(outcome.ok) << c.script;
        EXPECT_EQ(outcome.line, 2) << c.script;
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_EQ(insidePanel->presses, 0);
    EXPECT_EQ(hidden->presses, 0);
}

// Script coordinates are the ones the buttons are placed with: 320 400 hits the button added at
// {320, 400}.
TEST_F(TapTest, TapAtAndDragUseScriptCoordinates) {
    auto button = addButton("here", {320, 400});
    EXPECT_TRUE(run("tap-at 320 400\n").ok);
    EXPECT_EQ(button->presses, 1);
    // Touching an empty spot still succeeds. Unlike `tap NAME`, this command promises a touch at a
    // point and not a hit, so only the press count tells the two apart.
    EXPECT_TRUE(run("tap-at 100 100\n").ok);
    EXPECT_EQ(button->presses, 1);
    // A drag that starts and ends on the button is a press too; one that leaves it is not.
    EXPECT_TRUE(run("drag 300 390 340 410\n").ok);
    EXPECT_EQ(button->presses, 2);
    EXPECT_TRUE(run("drag 320 400 320 900\n").ok);
    EXPECT_EQ(button->presses, 2);
}

TEST_F(TapTest, TapCellHitsTheCentreOfThatCellOfThePlayPicture) {
    // The play layout: a 640 x 480 picture on the layer, tag 10, its bottom-left at (0, 300).
    auto picture = eng::ui::Layout::create();
    picture->setContentSize(eng::Size(640, 480));
    picture->setPosition(eng::Vec2(0, 300));
    picture->setTag(10);
    picture->setTouchEnabled(true);
    eng::Vec2 pressed;
    picture->addTouchEventListener([&](eng::ui::Widget*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::BEGAN) {
            pressed = eng::Vec2(1, 1);  // marks that a press arrived
        }
    });
    layer->addChild(picture);
    struct Case {
        int cell;
        eng::Vec2 centre;
    };
    // The picture is a grid of 10 by 10 cells, each 64 x 48, numbered from 1 along the rows from
    // the top left. Cell 11 is the first of the second row: x = 32, y = 300 + 480 - 48 - 24 = 708.
    // Cell 100 is the bottom right one, centred at (608, 324).
    const Case cases[] = {
        {1, {32, 300 + 480 - 24}},
        {10, {640 - 32, 300 + 480 - 24}},
        {11, {32, 300 + 480 - 72}},
        {100, {640 - 32, 300 + 24}},
    };
    for (const Case& c : cases) {
        // A listener of fixed priority sees where the touch went before any widget.
        auto listener = eng::EventListenerTouchOneByOne::create();
        // Starts outside the picture, so a tap that never reaches the listener fails the position
        // checks.
        eng::Vec2 at{-1, -1};
        listener->onTouchBegan = [&](eng::Touch* touch, eng::Event*) {
            at = touch->getLocation();
            // Returning false leaves the touch unclaimed, so it travels on to the picture's own
            // listener, which the check after the loop relies on.
            return false;
        };
        eng::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(
            listener, -1);
        EXPECT_TRUE(run("tap-cell " + std::to_string(c.cell) + "\n").ok);
        EXPECT_NEAR(at.x, c.centre.x, 0.01) << c.cell;
        EXPECT_NEAR(at.y, c.centre.y, 0.01) << c.cell;
        // The listener refers to this round's `at`, so it has to go before that variable does.
        eng::Director::getInstance()->getEventDispatcher().removeEventListener(listener);
    }
    // The mark is never reset between cells, so this says that at least one of the taps got
    // through to the picture.
    EXPECT_EQ(pressed, eng::Vec2(1, 1));
}

// Cell 5 lies within the grid, so the absent picture is the only reason to fail.
TEST_F(TapTest, TapCellWithoutAPlayPictureFails) {
    const auto outcome = run("tap-cell 5\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message,
              "tap-cell 5: no play picture (no node with tag 10 on the layer of scene 'menu')");
}

TEST_F(TapTest, TouchesDuringAFadeFailInsteadOfVanishing) {
    auto button = addButton("start", {320, 400});
    auto next = eng::Scene::create();
    next->setName("next");
    eng::Director::getInstance()->replaceSceneWithFade(next, 1.0f);
    // The swap begins with the next frame. The fade lasts a full second, so it is still running
    // when the script taps, and the script holds no wait-scene to sit it out.
    frames->frame();
    const auto outcome = run("tap start\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message,
              "tap start: a scene transition is running and drops touches (wait-scene first)");
    EXPECT_EQ(button->presses, 0);
}

}  // namespace
}  // namespace aha::test
