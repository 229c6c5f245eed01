// Widget touch: the exact touch area (scale, edges, opacity 0, rotation, mirroring), the event
// sequence of a press, widgets that must stay silent, swallowing and touch shields, and handlers
// that tear down their own widget or scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace eng::ui {
namespace {

using uitest::eventName;

using Events = std::vector<std::string>;

// Sends fingers through the Director in design units and compares the touch events that widgets
// report with the exact sequence expected. SetUp puts one button, the cell, into the scene, and
// addButton attaches a recorder that writes name and phase into the shared events list. A test
// with several steps clears that list between them, since it only grows. A widget holds one touch
// callback, so a test that installs its own replaces the recorder. Tests about lifetime must also
// let go of the fixture's own references, or the widget would outlive its removal.
class WidgetTouchTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // The base must run first, because it creates the scene that the cell is added to.
        UiTest::SetUp();
        // The game's grid cell: a 1 x 1 white frame blown up to 64 x 48, centred on (100, 200),
        // so it covers x 68..132 and y 176..224.
        cell = addButton(scene.get(), "cell", Vec2(100, 200));
        cell->setScale(64, 48);
    }

    // The frame is 1 x 1, so the button's scale is also its touch size in units. Siblings added
    // later lie in front of earlier ones and are offered a touch first.
    ButtonPtr addButton(Node* parent, const std::string& name, Vec2 position) {
        ButtonPtr button = Button::create("dot.png", "", "", Widget::TextureResType::PLIST);
        button->setName(name);
        button->setPosition(position);
        parent->addChild(button);
        record(*button);
        return button;
    }

    // A second owner beside the scene. Tests that expect the button to be destroyed reset it
    // first.
    ButtonPtr cell;
};

TEST_F(WidgetTouchTest, TouchAreaIsTheScaledContentRectEdgesIncludedEvenWhenTransparent) {
    // Opacity 0 makes the cell invisible but not hidden, and it must keep taking touches.
    cell->setOpacity(0);
    struct Case {
        Vec2 at;
        bool taken;
    };
    // The limits are inclusive: x 68 and 132 and y 176 and 224 hit, while half a unit further out
    // misses.
    const Case cases[] = {
        {{100, 200}, true},     {{68, 200}, true},      {{132, 200}, true},
        {{100, 176}, true},     {{100, 224}, true},     {{68, 176}, true},
        {{132, 224}, true},     {{67.5f, 200}, false},  {{132.5f, 200}, false},
        {{100, 175.5f}, false}, {{100, 224.5f}, false}, {{133, 225}, false},
    };
    for (const Case& c : cases) {
        events.clear();
        tap(c.at);
        Events expected = c.taken ? Events{"cell:BEGAN", "cell:ENDED"} : Events{};
        EXPECT_EQ(events, expected) << "at (" << c.at.x << ", " << c.at.y << ")";
    }
}

TEST_F(WidgetTouchTest, HitTestFollowsRotationAndMirroring) {
    auto widget = Widget::create();
    widget->setContentSize(Size(40, 10));
    widget->setPosition(300, 300);  // anchored at its centre
    scene->addChild(widget);
    struct Case {
        const char* what;
        float scaleX;
        float rotation;
        Vec2 at;
        bool inside;
    };
    // Half of 40 x 10 around (300, 300) gives x 280..320 and y 295..305. A quarter turn swaps the
    // two ranges, so (300, 319) goes in and (319, 300) goes out. Mirroring leaves the area as it
    // was: x 281 is in and 279 is out.
    const Case cases[] = {
        {"plain, long side across", 1, 0, {319, 300}, true},
        {"plain, above the short side", 1, 0, {300, 306}, false},
        {"turned a quarter, long side up", 1, 90, {300, 319}, true},
        {"turned a quarter, no longer wide", 1, 90, {319, 300}, false},
        {"mirrored, still the same area", -1, 0, {281, 304}, true},
        {"mirrored, outside", -1, 0, {279, 300}, false},
    };
    for (const Case& c : cases) {
        widget->setScale(c.scaleX, 1);
        widget->setRotation(c.rotation);
        EXPECT_EQ(widget->hitTest(c.at), c.inside) << c.what;
    }
    widget->setContentSize(Size(0, 10));
    EXPECT_FALSE(widget->hitTest(Vec2(300, 300))) << "a widget of zero area covers nothing";
}

TEST_F(WidgetTouchTest, PressReportsEachPhaseAndHighlightFollowsTheFinger) {
    down(Vec2(100, 200));
    EXPECT_TRUE(cell->isHighlighted());
    // x 200 is beyond the right edge at 132. The press goes on without the highlight, and MOVED is
    // still reported.
    move(Vec2(200, 200));
    EXPECT_FALSE(cell->isHighlighted());
    move(Vec2(110, 210));
    EXPECT_TRUE(cell->isHighlighted());
    up(Vec2(110, 210));
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(events, (Events{"cell:BEGAN", "cell:MOVED", "cell:MOVED", "cell:ENDED"}));
}

TEST_F(WidgetTouchTest, LiftingOutsideCancelsAndStartingOutsideIsIgnored) {
    down(Vec2(100, 200));
    // There is no move in between, so the point of the lift itself decides between ENDED and
    // CANCELED.
    up(Vec2(300, 600));
    EXPECT_EQ(events, (Events{"cell:BEGAN", "cell:CANCELED"}));
    EXPECT_FALSE(cell->isHighlighted());

    events.clear();
    down(Vec2(300, 600));
    move(Vec2(100, 200));
    up(Vec2(100, 200));
    EXPECT_EQ(events, Events{}) << "a finger that went down elsewhere never presses the button";
}

TEST_F(WidgetTouchTest, DisabledHiddenAndTouchDisabledWidgetsAreSilent) {
    struct Case {
        const char* what;
        void (*apply)(Button& button, Node& parent);
    };
    const Case cases[] = {
        {"disabled", [](Button& b, Node&) { b.setEnabled(false); }},
        {"hidden", [](Button& b, Node&) { b.setVisible(false); }},
        {"hidden parent", [](Button&, Node& parent) { parent.setVisible(false); }},
        {"touch disabled", [](Button& b, Node&) { b.setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        // A fresh holder per case, so that a hidden parent or a disabled button does not carry
        // over into the next one.
        auto holder = Node::create();
        scene->addChild(holder);
        ButtonPtr button = addButton(holder.get(), "quiet", Vec2(400, 400));
        c.apply(*button, *holder);
        events.clear();
        tap(Vec2(400, 400));
        EXPECT_EQ(events, Events{}) << c.what;
        // Takes the button away with its holder, leaving nothing at (400, 400) for the next case
        // to meet.
        holder->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, DisablingMidPressCancelsInsteadOfFiring) {
    down(Vec2(100, 200));
    cell->setEnabled(false);
    // The finger lifts inside the cell, which would normally give ENDED. Disabling it during the
    // press turns that into a single CANCELED.
    up(Vec2(100, 200));
    EXPECT_EQ(events, (Events{"cell:BEGAN", "cell:CANCELED"}));
    EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(WidgetTouchTest, TouchComesBackAfterRemovalAndReAdding) {
    // Removal with cleanup unregisters the listener; the widget must register it again.
    ButtonPtr keep = cell;
    cell->removeFromParent();
    scene->addChild(keep);
    tap(Vec2(100, 200));
    EXPECT_EQ(events, (Events{"cell:BEGAN", "cell:ENDED"}));
}

TEST_F(WidgetTouchTest, AClaimingWidgetSwallowsUnlessToldNotTo) {
    ButtonPtr top = addButton(scene.get(), "top", Vec2(100, 200));
    // Scaled to 10 x 10, it lies wholly within the cell and in front of it, so the tap at (100,
    // 200) is inside both.
    top->setScale(10);
    tap(Vec2(100, 200));
    EXPECT_EQ(events, (Events{"top:BEGAN", "top:ENDED"}));

    events.clear();
    top->setSwallowTouches(false);
    tap(Vec2(100, 200));
    // Each phase reaches both widgets, front one first, before the next phase begins.
    EXPECT_EQ(events, (Events{"top:BEGAN", "cell:BEGAN", "top:ENDED", "cell:ENDED"}));
}

TEST_F(WidgetTouchTest, TouchEnabledPanelShieldsWhatIsBeneathInsideItsAreaOnly) {
    auto shield = Layout::create();
    shield->setName("shield");
    shield->setContentSize(Size(640, 300));  // bottom-left anchored: y 0..300
    shield->setTouchEnabled(true);
    scene->addChild(shield);
    // Recording on the shield shows that it takes the touch itself, and not just that the cell
    // stays silent.
    record(*shield);

    tap(Vec2(100, 200));
    EXPECT_EQ(events, (Events{"shield:BEGAN", "shield:ENDED"}));

    // The same button moved above the shield's area works again.
    events.clear();
    // The shield ends at y 300, so at 500 the cell is clear of it although it is still behind in
    // drawing order.
    cell->setPosition(100, 500);
    tap(Vec2(100, 500));
    EXPECT_EQ(events, (Events{"cell:BEGAN", "cell:ENDED"}));

    // A panel without touch is only a picture: touches go through it.
    events.clear();
    shield->setTouchEnabled(false);
    cell->setPosition(100, 200);
    tap(Vec2(100, 200));
    EXPECT_EQ(events, (Events{"cell:BEGAN", "cell:ENDED"}));
}

TEST_F(WidgetTouchTest, HandlerMayRemoveItsOwnButtonOrReplaceTheScene) {
    // Replaces the recorder, so the entries from here on are bare phases without a name.
    cell->addTouchEventListener([this](Widget* sender, Widget::TouchEventType type) {
        events.push_back(eventName(type));
        if (type == Widget::TouchEventType::ENDED) {
            sender->removeFromParent();
        }
    });
    // The weak reference is taken before the strong one is dropped, and it shows whether the
    // button is gone without keeping it alive.
    Weak<Widget> watch(cell);
    cell.reset();  // the scene is the only owner now
    tap(Vec2(100, 200));
    EXPECT_EQ(events, (Events{"BEGAN", "ENDED"}));
    EXPECT_TRUE(watch.expired()) << "the button went with its removal";
    EXPECT_EQ(scene->getChildByName("cell"), nullptr);
    tap(Vec2(100, 200));
    EXPECT_EQ(events.size(), 2u) << "nothing more runs on it";

    // The same from a button whose handler swaps the scene (applied on the next frame).
    events.clear();
    ButtonPtr next = addButton(scene.get(), "next", Vec2(300, 300));
    next->addTouchEventListener([this](Widget*, Widget::TouchEventType type) {
        events.push_back(eventName(type));
        if (type == Widget::TouchEventType::ENDED) {
            director().replaceScene(Scene::create());
        }
    });
    Weak<Widget> watchNext(next);
    next.reset();
    tap(Vec2(300, 300));
    // replaceScene takes effect on a frame, so without this one the old scene would still be
    // running.
    frame();
    // The fixture still owns the old scene, and through it the button. Without this reset the weak
    // reference could not expire.
    scene.reset();
    EXPECT_EQ(events, (Events{"BEGAN", "ENDED"}));
    EXPECT_TRUE(watchNext.expired());
}

TEST_F(WidgetTouchTest, TouchEndedListenerFiresOnlyWhenAPressEndsOnTheWidget) {
    std::vector<Widget*> ended;
    cell->addTouchEndedListener([&](Widget* sender) { ended.push_back(sender); });
    struct Case {
        const char* what;
        // A std::function, because the presses capture the fixture to send their touches.
        std::function<void()> press;
        size_t endedCalls;
    };
    // What counts is where the finger lifts, not where it has been: sliding off and back still
    // ends on the widget, while lifting outside, a system cancel and a press begun elsewhere give
    // no call.
    const Case cases[] = {
        {"a tap", [&] { tap(Vec2(100, 200)); }, 1},
        {"slid around, lifted inside",
         [&] {
             down(Vec2(100, 200));
             move(Vec2(300, 600));
             move(Vec2(110, 210));
             up(Vec2(110, 210));
         },
         1},
        {"slid off and lifted outside",
         [&] {
             down(Vec2(100, 200));
             move(Vec2(300, 600));
             up(Vec2(300, 600));
         },
         0},
        {"slid off, then cancelled by the system",
         [&] {
             down(Vec2(100, 200));
             move(Vec2(300, 600));
             director().handleTouchCancelled(1, pixel(Vec2(300, 600)));
         },
         0},
        {"began elsewhere", [&] { tap(Vec2(300, 600)); }, 0},
    };
    for (const Case& c : cases) {
        ended.clear();
        c.press();
        EXPECT_EQ(ended.size(), c.endedCalls) << c.what;
        if (!ended.empty()) {
            EXPECT_EQ(ended[0], cell.get()) << c.what;
        }
    }
    // The events list is not cleared between the cases, so this one check covers all the presses
    // above.
    EXPECT_EQ(events, Events{}) << "it replaced the callback that recorded every phase";

    cell->addTouchEndedListener(nullptr);
    tap(Vec2(100, 200));
    EXPECT_TRUE(ended.empty()) << "an empty one clears the callback";
}

TEST_F(WidgetTouchTest, TouchEndedListenerMayRemoveItsOwnButton) {
    int calls = 0;
    cell->addTouchEndedListener([&](Widget* sender) {
        sender->removeFromParent();  // the scene held the only reference
        // The removal has dropped the last owning reference in the test, so the reader's use of
        // sender here proves that the touch call itself keeps the button alive until the listener
        // returns.
        sender->setTag(++calls);     // still alive for the rest of the call
    });
    Weak<Widget> watch(cell);
    cell.reset();
    tap(Vec2(100, 200));
    EXPECT_EQ(calls, 1);
    // The reference that lasted through the call is released afterwards, so the button does not
    // stay in memory once the tap is over.
    EXPECT_TRUE(watch.expired());
    // A tap on the empty spot must not reach the old listener, so the count stays at 1.
    tap(Vec2(100, 200));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace eng::ui
