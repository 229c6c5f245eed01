// Touch dispatch: priority bands and draw order, claiming and swallowing, listeners that cannot
// take touches, changes made from inside handlers, and the Director's pixel input.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

using Calls = std::vector<std::string>;

// The frame equals the design area, so a pixel (x, y) is the design point (x, 1136 - y).
constexpr float kHeight = 1136;

// Each test starts with a reset engine and a running scene whose nodes are back, later and front,
// with neg below front. A test registers listeners through onNode() or fixed(), feeds pixel
// touches to the Director and compares calls, the shared log, which keeps every recorded callback
// in the order it happened.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director is one global instance, so listeners, touches or scenes left by an earlier
        // test would otherwise still be there.
        eng::test::resetEngine();
        director().setFrameSize(Size(640, kHeight));
        director().setDesignResolutionSize(640, kHeight, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        // Drawing order: back, later, neg, front. Touches go front-most first.
        addNode(scene.get(), "back", 0);
        // Same z as "back", so the order of addition decides and this node is drawn over it.
        addNode(scene.get(), "later", 0);
        addNode(scene.get(), "front", 1);
        // A child's z counts only among its parent's family: neg is behind front, but still above
        // back and later because all of front's subtree sits at z 1.
        addNode(nodes["front"], "neg", -1);
        // No frame runs here, so a test starts with nodes that were never drawn and must call
        // mainLoop() itself if it wants drawing stamps.
        director().runWithScene(scene);
    }
    void TearDown() override { eng::test::resetEngine(); }

    Director& director() { return *Director::getInstance(); }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // The returned pointer does not own the node; the parent keeps it alive. The entry in nodes
    // dangles once the node is destroyed, so a test that removes a node must hold it elsewhere or
    // stop using the entry.
    Node* addNode(Node* parent, const std::string& name, int z) {
        auto node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        nodes[name] = node.get();
        return node.get();
    }

    // A listener that records "<name>:<phase>" and claims (and swallows) as told.
    TouchListenerPtr recorder(const std::string& name, bool claims = true, bool swallows = true) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the listener outlives this call.
        // The log is reached through the fixture, whose TearDown resets the engine before its
        // members go.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + ":began");
            // The return value is the claim. Swallowing takes effect only with a claim, so a
            // listener with claims false and swallows true still lets the touch through.
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) {
            calls.push_back(name + ":cancelled");
        };
        return l;
    }
    TouchListenerPtr onNode(const std::string& node, bool claims = true, bool swallows = true) {
        auto l = recorder(node, claims, swallows);
        // at() throws for a misspelt node name, where operator[] would quietly insert a null node.
        dispatcher().addEventListenerWithSceneGraphPriority(l, nodes.at(node));
        return l;
    }
    // Negative priorities hear a touch before the scene's nodes and positive ones after them. Zero
    // is not usable here, because the dispatcher rejects it.
    TouchListenerPtr fixed(const std::string& name, int priority, bool claims = true,
                           bool swallows = true) {
        auto l = recorder(name, claims, swallows);
        dispatcher().addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    // Sends a complete touch without running a frame in between, so what a test sees comes from
    // the dispatch itself. The end follows at the same pixel, and a claimant therefore logs began
    // and ended but no moved.
    void tap(int id = 1, Vec2 pixel = Vec2(100, 100)) {
        director().handleTouchBegan(id, pixel);
        director().handleTouchEnded(id, pixel);
    }

    // A second reference beside the Director's. A test that expects the scene to be destroyed has
    // to reset this one first.
    ScenePtr scene;
    std::map<std::string, Node*> nodes;
    // Nothing empties this between two taps of one test, so a test clears it when it wants to look
    // at the second tap alone.
    Calls calls;
};

// Runs one table twice, first on a scene that was never drawn and then after one frame, with the
// same expected order both times. This keeps the two ways of finding the draw order in agreement.
TEST_F(TouchTest, PriorityBandsDrawOrderAndSwallowing) {
    struct Listener {
        std::string name;   // a node's name, or a fixed listener's label
        int fixedPriority;  // 0 = on the node called `name`
        bool claims;
        bool swallows;
    };
    struct Case {
        const char* what;
        std::vector<Listener> listeners;  // in registration order
        Calls began;
        Calls ended;
    };
    const Case cases[] = {
        {"bands: negative, scene graph, positive",
         {{"f+1", 1, false, true}, {"back", 0, false, true}, {"f-1", -1, false, true}},
         {"f-1:began", "back:began", "f+1:began"},
         {}},
        {"lower fixed priority first",
         {{"f-1", -1, false, true}, {"f-2", -2, false, true}},
         {"f-2:began", "f-1:began"},
         {}},
        {"equal fixed priority: added first goes first",
         {{"first", 3, false, true}, {"second", 3, false, true}},
         {"first:began", "second:began"},
         {}},
        {"front-most node first, z below parent behind it, later sibling in front",
         {{"back", 0, false, true},
          {"neg", 0, false, true},
          {"front", 0, false, true},
          {"later", 0, false, true}},
         {"front:began", "neg:began", "later:began", "back:began"},
         {}},
        {"a swallowing claim stops everything below",
         {{"back", 0, true, true}, {"front", 0, true, true}, {"f+1", 1, true, true}},
         {"front:began"},
         {"front:ended"}},
        {"a non-swallowing claim lets lower listeners claim too",
         {{"back", 0, true, true}, {"front", 0, true, false}},
         {"front:began", "back:began"},
         {"front:ended", "back:ended"}},
        {"declining passes the touch on; only claimants hear the end",
         {{"back", 0, true, true}, {"front", 0, false, true}, {"f+1", 1, true, true}},
         {"front:began", "back:began"},
         {"back:ended"}},
        {"a swallowing fixed listener below zero hides the scene",
         {{"f-1", -1, true, true}, {"front", 0, true, true}},
         {"f-1:began"},
         {"f-1:ended"}},
    };
    // Before the first frame the order comes from the tree; after it, from the visit's stamps.
    for (bool afterAFrame : {false, true}) {
        // The first pass must finish before any frame runs, since a drawn scene can't go back to
        // being undrawn within this test.
        if (afterAFrame) {
            director().mainLoop(1.0f / 60);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (afterAFrame ? " (after a frame)" : ""));
            // The dispatcher keeps the listeners of the previous case, and they would answer this
            // one's touch as well.
            dispatcher().removeAllEventListeners();
            for (const Listener& l : c.listeners) {
                // Zero can serve as the mark for a node listener because it is never a valid fixed
                // priority.
                if (l.fixedPriority == 0) {
                    onNode(l.name, l.claims, l.swallows);
                } else {
                    fixed(l.name, l.fixedPriority, l.claims, l.swallows);
                }
            }
            // The log is compared and emptied per phase. With a non-swallowing front above back,
            // the first check sees front:began, back:began and the second only front:ended,
            // back:ended.
            calls.clear();
            director().handleTouchBegan(1, Vec2(10, 10));
            EXPECT_EQ(calls, c.began);
            calls.clear();
            // Sent even when nobody claimed, where it must reach no one. It also finishes touch 1,
            // so the next case can begin the same id without a "began again" complaint.
            director().handleTouchEnded(1, Vec2(10, 10));
            EXPECT_EQ(calls, c.ended);
        }
    }
}

TEST_F(TouchTest, NodeAddedSinceTheLastFrameIsOrderedByTheTree) {
    // Gives the four existing nodes their drawing stamps, which the popup added below does not
    // have yet.
    director().mainLoop(1.0f / 60);
    onNode("front", false);
    addNode(scene.get(), "popup", 5);  // not drawn yet, but already on top
    // Both listeners decline, so both are asked and the log shows their full order. A claim by the
    // popup would swallow the touch and hide front's place.
    onNode("popup", false);
    tap();
    EXPECT_EQ(calls, (Calls{"popup:began", "front:began"}));
}

TEST_F(TouchTest, ListenersThatCannotTakeTouches) {
    struct Case {
        const char* what;
        // Makes the listener on neg unable to hear touches, either through the node map or through
        // the listener itself. It runs after registration, so the dispatcher has to notice the
        // change at dispatch time.
        std::function<void(std::map<std::string, Node*>&, EventListenerTouchOneByOne&)> spoil;
    };
    const Case cases[] = {
        {"hidden node", [](auto& n, auto&) { n["neg"]->setVisible(false); }},
        {"hidden ancestor", [](auto& n, auto&) { n["front"]->setVisible(false); }},
        {"paused node", [](auto& n, auto&) { n["neg"]->pause(); }},
        // Removed without cleanup: still registered, but off stage.
        {"node off stage", [](auto& n, auto&) { n["neg"]->removeFromParentAndCleanup(false); }},
        {"disabled listener", [](auto&, auto& l) { l.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case hid, paused or removed nodes, so every case builds a new scene. The
        // map entries are overwritten with the new nodes.
        SetUp();
        // This one would claim and swallow. If it could still be called, the log would read
        // neg:began, neg:ended and back would not appear at all.
        auto l = onNode("neg");
        onNode("back", false);
        c.spoil(nodes, *l);
        // SetUp() does not empty the log, so the previous case's entry is still in it.
        calls.clear();
        tap();
        EXPECT_EQ(calls, (Calls{"back:began"}));
    }
}

TEST_F(TouchTest, CleanupAndDestructionUnregister) {
    auto onNeg = onNode("neg");
    auto onFront = onNode("front");
    // Keeps front alive past its removal, so that its listener can only have been unregistered by
    // the cleanup and not by the destructor.
    NodePtr keepFront = nodes["front"]->shared_from_this();
    nodes["front"]->removeFromParent();  // cleans up front and neg
    EXPECT_FALSE(onNeg->isRegistered());
    EXPECT_FALSE(onFront->isRegistered());

    // The second way out: this node never has a parent and is never cleaned up through one, so
    // only its destruction can end the registration.
    auto stray = Node::create();
    auto onStray = EventListenerTouchOneByOne::create();
    dispatcher().addEventListenerWithSceneGraphPriority(onStray, stray.get());
    EXPECT_TRUE(onStray->isRegistered());
    stray.reset();
    EXPECT_FALSE(onStray->isRegistered());
    // Asks the dispatcher as well as the listeners, to show that no entry stays behind on its
    // side.
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

// A dialog's "tap anywhere" catcher: a fixed listener that goes away with the dialog.
TEST_F(TouchTest, FixedListenerTiedToANodeGoesWithItsCleanupOrDestruction) {
    Node* dialog = addNode(scene.get(), "dialog", 10);
    auto catcher = recorder("catcher");
    // The node given here decides only how long the listener lives. Its turn still comes from
    // priority -1, which is why it has an owner but no scene graph node.
    dispatcher().addEventListenerWithFixedPriority(catcher, -1, dialog);
    EXPECT_EQ(catcher->getOwner(), dialog);
    EXPECT_EQ(catcher->getSceneGraphNode(), nullptr);
    onNode("back");
    // Either of these would silence a listener registered on the node itself.
    dialog->pause();
    dialog->setVisible(false);
    tap();
    EXPECT_EQ(calls, (Calls{"catcher:began", "catcher:ended"}))
        << "the owner's pause and visibility play no part";

    // With this reference the removal without cleanup neither destroys nor cleans the dialog, so
    // the registration must survive it.
    NodePtr keepDialog = dialog->shared_from_this();
    dialog->removeFromParentAndCleanup(false);
    EXPECT_TRUE(catcher->isRegistered()) << "only cleanup or destruction ends it";
    // Back under the scene, so that removeFromParent() can do the cleanup. The dialog is still
    // held, which leaves cleanup as the only cause for the listener to go.
    scene->addChild(keepDialog);
    dialog->removeFromParent();
    EXPECT_FALSE(catcher->isRegistered());
    calls.clear();
    // The catcher claimed and swallowed the first tap before back could hear it; with the catcher
    // gone, the same kind of tap gets through.
    tap(2);
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended"}));

    auto stray = Node::create();
    auto onStray = recorder("stray");
    dispatcher().addEventListenerWithFixedPriority(onStray, 1, stray.get());
    EXPECT_TRUE(onStray->isRegistered());
    stray.reset();
    EXPECT_FALSE(onStray->isRegistered());
}

TEST_F(TouchTest, FixedListenerWhoseOwnerIsCleanedUpMidDispatchIsNotCalled) {
    Node* dialog = addNode(scene.get(), "dialog", 10);
    auto closer = recorder("closer", false);
    // Replaces only the began handler and declines, so the dispatch goes on to priority -1 after
    // the dialog and its catcher are gone.
    closer->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("closer:began");
        // The catcher was registered when this touch began and is next in line. The dispatcher
        // must check again before each call, or it would run a handler whose owner no longer
        // exists.
        dialog->removeFromParent();  // the scene held the only reference
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(closer, -2);
    // Would claim and swallow if called, so back hearing the touch shows that it was skipped.
    auto catcher = recorder("catcher");
    dispatcher().addEventListenerWithFixedPriority(catcher, -1, dialog);
    onNode("back");
    tap();
    EXPECT_EQ(calls, (Calls{"closer:began", "back:began", "back:ended"}));
    EXPECT_FALSE(catcher->isRegistered());
}

TEST_F(TouchTest, FixedListenerMayRemoveItsOwnOwner) {
    // Watches the dialog without keeping it alive, so the removal in the handler drops its last
    // lasting owner.
    Weak<Node> dialog(addNode(scene.get(), "dialog", 10));
    auto catcher = recorder("catcher");
    // Captures the listener by reference. A copy of the pointer stored inside the listener's own
    // handler would form a cycle and keep it alive forever.
    catcher->onTouchBegan = [&](Touch*, Event*) {
        Node* owner = catcher->getOwner();
        owner->removeFromParent();                       // the last owner goes
        calls.push_back(owner->getName() + " removed");  // held for the call
        // Claims although the removal has just unregistered the listener. The claim must not be
        // kept: the recorder's ended handler is still set and would add "catcher:ended" to the
        // log.
        return true;
    };
    dispatcher().addEventListenerWithFixedPriority(catcher, 1, dialog.get());
    tap();
    EXPECT_EQ(calls, (Calls{"dialog removed"}));
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(dispatcher().isTouchClaimed(1));
}

TEST_F(TouchTest, OnlyTheClaimantHearsEachOfSeveralTouches) {
    // Two buttons side by side, each claiming touches on its half of the screen.
    auto halfButton = [this](const std::string& name, bool left) {
        // Not swallowing, so both buttons are asked about every touch and position alone decides
        // who claims it.
        auto l = recorder(name, true, false);
        l->onTouchBegan = [this, name, left](Touch* t, Event*) {
            // For x = 100 the comparison is true, so the left button claims and the right one
            // declines; for x = 500 it is the other way round. x = 320 itself belongs to the right
            // half.
            bool mine = (t->getLocation().x < 320) == left;
            if (mine) {
                calls.push_back(name + ":began " + std::to_string(t->getId()));
            }
            return mine;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) {
            calls.push_back(name + ":moved " + std::to_string(t->getId()));
        };
        l->onTouchEnded = [this, name](Touch* t, Event*) {
            calls.push_back(name + ":ended " + std::to_string(t->getId()));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, nodes.at(name));
    };
    halfButton("front", true);
    halfButton("back", false);

    director().handleTouchBegan(1, Vec2(100, 100));
    director().handleTouchBegan(2, Vec2(500, 100));
    // The second finger moves before the first, so a dispatcher that went by order of arrival
    // instead of by touch id would give a different log.
    director().handleTouchMoved(2, Vec2(510, 100));
    director().handleTouchMoved(1, Vec2(110, 100));
    director().handleTouchEnded(1, Vec2(110, 100));
    director().handleTouchEnded(2, Vec2(510, 100));
    EXPECT_EQ(calls, (Calls{"front:began 1", "back:began 2", "back:moved 2", "front:moved 1",
                            "front:ended 1", "back:ended 2"}));
    EXPECT_FALSE(dispatcher().isTouchClaimed(1));
    EXPECT_FALSE(dispatcher().isTouchClaimed(2));
}

TEST_F(TouchTest, TouchCarriesDesignLocations) {
    director().setFrameSize(Size(768, 1024));  // ShowAll: scale 0.9014, 95.55 px bars
    // Holds copies, so the state at each callback can be checked later, whatever happens to the
    // Touch object behind the pointer.
    std::vector<Touch> seen;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(*t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(*t); };
    dispatcher().addEventListenerWithFixedPriority(l, -1);

    // The centre of the frame maps to the centre of the design: x is (384 - 95.55) / 0.9014 = 320,
    // and y is 1136 - 512 / 0.9014 = 568.
    director().handleTouchBegan(4, Vec2(384, 512));
    director().handleTouchMoved(4, Vec2(384, 412));
    // Must stop the test on failure, because the next line indexes the second element.
    ASSERT_EQ(seen.size(), 2u);
    const Touch& moved = seen[1];
    EXPECT_EQ(moved.getId(), 4);
    // The start stays at the first point after the move, while the previous location is the one
    // from the last event. With a single move the two are equal.
    EXPECT_NEAR(moved.getStartLocation().x, 320, 0.01);
    EXPECT_NEAR(moved.getStartLocation().y, 568, 0.01);
    EXPECT_NEAR(moved.getPreviousLocation().y, 568, 0.01);
    // The pixel y fell by 100, which is about 110.94 design units up, so the new y is about
    // 678.94.
    EXPECT_NEAR(moved.getLocation().y, 568 + 100 / 0.90141f, 0.01);  // y up: dragged upwards
    EXPECT_NEAR(moved.getDelta().x, 0, 0.01);
    EXPECT_NEAR(moved.getDelta().y, 100 / 0.90141f, 0.01);
}

TEST_F(TouchTest, ListenersAddedOrRemovedDuringADispatch) {
    TouchListenerPtr added;
    auto onBack = onNode("back");
    auto onFront = recorder("front", false);
    onFront->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("front:began");
        // Makes the change once. Without the check, another touch reaching this handler would
        // register a second listener and replace the pointer to the first.
        if (!added) {
            added = fixed("added", -5);                // hears the next touch, not this one
            dispatcher().removeEventListener(onBack);  // must not be called afterwards
        }
        // Declining sends the dispatch on to where back would have been next, so the removal is
        // really put to the test.
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(onFront, nodes["front"]);
    tap();
    EXPECT_EQ(calls, (Calls{"front:began"}));
    calls.clear();
    // The new listener now goes first at -5, claims and swallows, and front is not asked again.
    tap(2);
    EXPECT_EQ(calls, (Calls{"added:began", "added:ended"}));
}

TEST_F(TouchTest, ListenerRemovingItselfInBeganSwallowsButKeepsNoClaim) {
    // A "tap anywhere to close" layer: it goes away on the tap, and the tap must not reach
    // the button underneath.
    auto closer = recorder("closer");
    // The local pointer, captured by reference, keeps the listener alive while its own handler
    // unregisters it.
    closer->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("closer:began");
        dispatcher().removeEventListener(closer);
        // The answer still counts for the touch being dispatched, so back stays silent. No claim
        // is stored for the unregistered listener, so it hears no ended either.
        return true;
    };
    dispatcher().addEventListenerWithFixedPriority(closer, -1);
    onNode("back");
    tap();
    EXPECT_EQ(calls, (Calls{"closer:began"}));
    EXPECT_FALSE(closer->hasClaimed(1));
    EXPECT_FALSE(dispatcher().isTouchClaimed(1));
}

TEST_F(TouchTest, HandlerRemovingItsOwnNodeIsSafe) {
    Weak<Node> button(nodes["neg"]);
    auto l = onNode("neg");
    // Runs for a touch that neg has claimed. Removing the node cleans it up and unregisters this
    // very listener while it is being called.
    l->onTouchEnded = [&](Touch*, Event* e) {
        Node* target = e->getCurrentTarget();
        target->removeFromParent();                       // the parent held the only reference
        calls.push_back(target->getName() + " removed");  // still alive for the rest of the call
    };
    onNode("back");
    tap();
    EXPECT_EQ(calls, (Calls{"neg:began", "neg removed"}));
    // The node is kept only for the length of the call. A reference still held by the dispatcher
    // after the tap would show up here.
    EXPECT_FALSE(button);
    calls.clear();
    tap(2);
    EXPECT_EQ(calls, (Calls{"back:began", "back:ended"}));
}

TEST_F(TouchTest, HandlerReplacingTheSceneIsSafe) {
    Weak<Scene> oldScene(scene);
    // The fixture's own reference would keep the old scene alive and make the check on oldScene
    // fail.
    scene.reset();
    auto next = Scene::create();
    auto l = onNode("front");
    l->onTouchEnded = [&](Touch*, Event*) { director().replaceScene(next); };
    tap();
    // Carries out the replacement that the handler asked for. From here on the pointers in nodes
    // belong to a destroyed scene and must not be used.
    director().mainLoop(1.0f / 60);
    EXPECT_FALSE(oldScene);
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(director().getRunningScene(), next.get());
    tap(2);  // nothing left to hear it, nothing to crash
}

TEST_F(TouchTest, StopPropagationKeepsLowerListenersOut) {
    auto l = recorder("front", false);
    l->onTouchBegan = [&](Touch*, Event* e) {
        calls.push_back("front:began");
        // Ends the dispatch without a claim. Returning false alone would pass the touch to back,
        // and since nobody claimed, the end of the tap is heard by no one.
        e->stopPropagation();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, nodes["front"]);
    onNode("back");
    tap();
    EXPECT_EQ(calls, (Calls{"front:began"}));
}

TEST_F(TouchTest, ClaimantThatCannotTakeTouchesAnymoreIsCancelled) {
    onNode("neg");
    director().handleTouchBegan(1, Vec2(10, 10));
    director().handleTouchMoved(1, Vec2(20, 10));
    // Hides neg through its parent after it has claimed. The next move reaches it as a cancel, and
    // the end after that finds no claimant.
    nodes["front"]->setVisible(false);  // e.g. a popup closed under the finger
    director().handleTouchMoved(1, Vec2(30, 10));
    director().handleTouchEnded(1, Vec2(30, 10));
    EXPECT_EQ(calls, (Calls{"neg:began", "neg:moved", "neg:cancelled"}));
}

TEST_F(TouchTest, HostInputErrorsAreLoggedAndSurvived) {
    onNode("front");
    LogCapture cap;
    // Id 9 never began. The move and the end are each logged once and reach no listener.
    director().handleTouchMoved(9, Vec2(1, 1));
    director().handleTouchEnded(9, Vec2(1, 1));
    EXPECT_EQ(cap.count("without a began"), 2u);
    EXPECT_TRUE(calls.empty());

    // A lost "ended": the second began cancels the first touch before starting over.
    director().handleTouchBegan(3, Vec2(1, 1));
    director().handleTouchBegan(3, Vec2(2, 2));
    EXPECT_TRUE(cap.contains("began again"));
    // Closes the second touch, so the log holds two complete touches, each begun and each
    // cancelled.
    director().handleTouchCancelled(3, Vec2(2, 2));
    EXPECT_EQ(calls, (Calls{"front:began", "front:cancelled", "front:began", "front:cancelled"}));
}

TEST_F(TouchTest, BadRegistrationsAreLoggedAndIgnored) {
    LogCapture cap;
    // The same listener goes through every rejected call. If one of them left it half registered,
    // the next would log "already registered" and not its own message.
    auto l = EventListenerTouchOneByOne::create();
    dispatcher().addEventListenerWithFixedPriority(l, 0);
    EXPECT_TRUE(cap.contains("fixed priority 0"));
    dispatcher().addEventListenerWithFixedPriority(nullptr, 1);
    EXPECT_TRUE(cap.contains("null listener"));
    dispatcher().addEventListenerWithSceneGraphPriority(l, nullptr);
    EXPECT_TRUE(cap.contains("needs a node"));
    {
        // A node on the stack has no shared_ptr behind it, so the dispatcher could not follow its
        // lifetime. It is refused before it goes out of scope.
        Node unowned;
        dispatcher().addEventListenerWithSceneGraphPriority(l, &unowned);
        EXPECT_TRUE(cap.contains("not owned by a shared_ptr"));
    }
    EXPECT_FALSE(l->isRegistered());

    // A null owner is an error in this form. It does not turn into a listener without an owner.
    dispatcher().addEventListenerWithFixedPriority(l, 1, nullptr);
    EXPECT_TRUE(cap.contains("needs that node"));
    dispatcher().addEventListenerWithFixedPriority(l, 0, nodes["back"]);
    EXPECT_EQ(cap.count("fixed priority 0"), 2u);
    {
        Node unowned;
        dispatcher().addEventListenerWithFixedPriority(l, 1, &unowned);
        EXPECT_TRUE(cap.contains("listener's owner is not owned by a shared_ptr"));
    }
    EXPECT_FALSE(l->isRegistered());

    // The only valid call. The two after it must leave the listener as it is, with priority 1, no
    // owner and a single entry in the dispatcher.
    dispatcher().addEventListenerWithFixedPriority(l, 1);
    dispatcher().addEventListenerWithFixedPriority(l, 2);
    dispatcher().addEventListenerWithFixedPriority(l, 3, nodes["back"]);
    EXPECT_EQ(cap.count("already registered"), 2u);
    EXPECT_EQ(l->getOwner(), nullptr);
    EXPECT_EQ(l->getFixedPriority(), 1);
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

}  // namespace
}  // namespace eng
