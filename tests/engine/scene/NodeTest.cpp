// The node tree: drawing order, tags and names, removal with and without cleanup, lifecycle
// hooks, transforms, cascading opacity and colour, weak handles, and callbacks that tear the
// tree down while they run.
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

// One step at 60 frames a second. The timing tests count in it: 6 frames are 0.1 s and 30 frames
// are 0.5 s.
constexpr float kFrame = 1.0f / 60;

// Every test starts from a blank director; `stage` is a parentless root that is on stage, like a
// running scene, so children added to it enter at once.
class NodeFixture : public ::testing::Test {
protected:
    // The stage has no parent to pass hooks down to it, so both enter hooks are called by hand.
    // The reset comes first so that whatever the stage registers lands in the fresh engine.
    void SetUp() override {
        eng::test::resetEngine();
        stage = Node::create();
        stage->onEnter();
        stage->onEnterTransitionDidFinish();
    }
    // Exit, then cleanup, then release, the order a removed node goes through. The stage goes
    // before the engine is reset, so nodes it still holds leave the scheduler they were registered
    // with. Test locals are already gone here, so a node left on stage must not have hooks that
    // use them.
    void TearDown() override {
        stage->onExit();
        stage->cleanup();
        stage.reset();
        eng::test::resetEngine();
    }
    // Advances the scheduler alone and draws nothing. Actions move too, because the action manager
    // has its own update entry in that scheduler.
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            Director::getInstance()->getScheduler().update(dt);
        }
    }
    // The returned pointer is the sole owner, so a caller that passes it straight to addChild
    // leaves the parent holding the node.
    static NodePtr named(const std::string& name) {
        NodePtr n = Node::create();
        n->setName(name);
        return n;
    }
    // Keeps the order of getChildren, which is the order the z tests compare.
    static std::vector<std::string> childNames(const Node& parent) {
        std::vector<std::string> names;
        for (const auto& c : parent.getChildren()) {
            names.push_back(c->getName());
        }
        return names;
    }

    NodePtr stage;
};

// ---- drawing order, tags, names ----

using NodeTree = NodeFixture;

// In the mixed case z -1 gives b then e, z 0 gives d, and z 1 gives a then c: sorted by z, with
// arrival deciding inside each group.
TEST_F(NodeTree, ChildrenAreInZOrderWithEqualZInInsertionOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> adds;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all equal", {{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
        {"descending z", {{"a", 3}, {"b", 2}, {"c", 1}}, {"c", "b", "a"}},
        {"mixed, ties keep arrival",
         {{"a", 1}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}},
         {"b", "e", "d", "a", "c"}},
    };
    for (const auto& c : cases) {
        // A new parent for each case, so children of an earlier case cannot take part in the
        // order.
        NodePtr parent = Node::create();
        for (const auto& [name, z] : c.adds) {
            parent->addChild(named(name), z);
        }
        EXPECT_EQ(childNames(*parent), c.expected) << c.what;
    }
}

// A stable sort of the current list would not be enough here: each child's arrival rank has to
// survive every re-ordering, or the second and third expectations fail.
TEST_F(NodeTree, SetLocalZOrderResortsStablyByZThenArrival) {
    NodePtr parent = Node::create();
    for (const char* name : {"a", "b", "c", "d"}) {
        parent->addChild(named(name));
    }
    parent->getChildByName("a")->setLocalZOrder(5);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"b", "c", "d", "a"}));
    // Now a and c both have z 5. Although a reached that z first here, what puts it ahead of c is
    // that it was added first.
    parent->getChildByName("c")->setLocalZOrder(5);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"b", "d", "a", "c"}))
        << "equal z keeps the order of adding, not of re-ordering";
    // With a back at z 0 the ties are a, b and d. Sorting by last change would put a behind d; by
    // arrival it leads again.
    parent->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"a", "b", "d", "c"}))
        << "back to z 0, 'a' takes its original place";
    EXPECT_EQ(parent->getChildByName("c")->getLocalZOrder(), 5);
}

// The lookups return plain pointers that own nothing. The test keeps its own reference to the
// tagged node, so that node can still be asked for its parent after it was removed.
TEST_F(NodeTree, TagsAndNamesFindDirectChildrenOnly) {
    NodePtr parent = Node::create();
    NodePtr tagged = Node::create();
    parent->addChild(tagged, 0, 7);
    parent->addChild(Node::create(), 0, "button");
    // Sits one level below the tagged node, so the lookup by this name on the parent must come
    // back null.
    tagged->addChild(Node::create(), 0, "grandchild");

    EXPECT_EQ(Node::create()->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(parent->getChildByTag(7), tagged.get());
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    ASSERT_NE(parent->getChildByName("button"), nullptr);
    EXPECT_NE(parent->getChildByName<Node>("button"), nullptr);
    EXPECT_EQ(parent->getChildByName("grandchild"), nullptr);

    // Starts before all four removals. The first two find their child; the repeated tag and the
    // unknown name miss, change nothing and leave a log line each.
    LogCapture cap;
    parent->removeChildByTag(7);
    parent->removeChildByName("button");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(tagged->getParent(), nullptr);
    parent->removeChildByTag(7);
    parent->removeChildByName("nope");
    EXPECT_TRUE(cap.contains("no child with tag 7"));
    EXPECT_TRUE(cap.contains("no child named 'nope'"));
}

// Each refusal protects the tree's shape: one parent per node and no loops. The last case would
// close the ring parent, child, parent, and its node has no parent yet, so the check for an
// existing parent cannot catch it.
TEST_F(NodeTree, AddChildRefusesWhatWouldBreakTheTree) {
    NodePtr parent = named("parent");
    NodePtr child = named("child");
    parent->addChild(child);
    NodePtr other = Node::create();

    struct Case {
        const char* what;
        Node* into;
        NodePtr child;
        const char* logged;
    };
    const Case cases[] = {
        {"null", other.get(), nullptr, "null child"},
        {"already has a parent", other.get(), child, "already has a parent"},
        {"itself", parent.get(), parent, "itself"},
        {"its own ancestor", child.get(), parent, "descendant"},
    };
    for (const auto& c : cases) {
        // One capture per case, so a message logged by an earlier case cannot satisfy this one.
        LogCapture cap;
        c.into->addChild(c.child);
        EXPECT_TRUE(cap.contains(c.logged)) << c.what;
    }
    // Checked after all four refusals: the original link stands, the root has gained no parent and
    // the other node is still empty.
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(parent->getParent(), nullptr);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

// ---- lifecycle ----

// Writes every hook into a shared journal as "<hook> <name>", plus whether its parent was
// running at that moment.
class Probe : public Node {
public:
    // The way to build a probe: the journal pointer is null until it is set here, and every hook
    // writes through it without a check. The journal is not owned and must outlive any hook call,
    // so a test has to take its probes off the stage before its body ends.
    static std::shared_ptr<Probe> make(const std::string& name, std::vector<std::string>& journal) {
        auto p = std::make_shared<Probe>();
        p->setName(name);
        p->journal_ = &journal;
        return p;
    }
    // The note comes before the base call, which passes the hook on to the children. Noted
    // afterwards, the children would appear ahead of their parent. The other hooks keep the same
    // order.
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exiting");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }

private:
    void note(const char* hook) { journal_->push_back(std::string(hook) + " " + getName()); }
    std::vector<std::string>* journal_ = nullptr;
};

using NodeLifecycle = NodeFixture;

// Each hook sweeps the whole subtree before the next hook starts, so "enter b" comes before
// "entered root". On removal there are three sweeps: exiting, exit, cleanup.
TEST_F(NodeLifecycle, HooksReachParentsBeforeChildren) {
    std::vector<std::string> journal;
    auto a = Probe::make("a", journal);
    auto a1 = Probe::make("a1", journal);
    auto b = Probe::make("b", journal);
    a->addChild(a1);
    auto root = Probe::make("root", journal);
    root->addChild(a);
    root->addChild(b);
    EXPECT_TRUE(journal.empty()) << "nothing enters off stage";

    // The stage is already running, so this one call brings in the complete subtree that was
    // assembled off stage.
    stage->addChild(root);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter root", "enter a", "enter a1", "enter b",
                                        "entered root", "entered a", "entered a1", "entered b"}));
    EXPECT_TRUE(a1->isRunning());

    journal.clear();
    root->removeFromParent();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exiting root", "exiting a", "exiting a1", "exiting b",
                                        "exit root", "exit a", "exit a1", "exit b", "cleanup root",
                                        "cleanup a", "cleanup a1", "cleanup b"}));
    EXPECT_FALSE(root->isRunning());
    EXPECT_FALSE(a1->isRunning());

    journal.clear();
    stage->addChild(root);
    // Cleanup would be the last sweep, so a journal that ends with an exit line shows that it did
    // not run. This also leaves the probes off the stage before the journal goes.
    root->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal.back(), "exit b") << "no cleanup when not asked";
}

TEST_F(NodeLifecycle, ARunningNodeAlwaysHasARunningParent) {
    // Checked from inside the children's own hooks.
    struct Checker : Node {
        std::vector<bool> parentRunning;
        // Recorded after the base call on entering and before it on leaving, so both samples fall
        // inside the time the child itself counts as running. The parent link must still be set in
        // both hooks, since it is used without a null check.
        void onEnter() override {
            Node::onEnter();
            parentRunning.push_back(getParent()->isRunning());
        }
        void onExit() override {
            parentRunning.push_back(getParent()->isRunning());
            Node::onExit();
        }
    };
    NodePtr parent = Node::create();
    auto child = std::make_shared<Checker>();
    parent->addChild(child);
    stage->addChild(parent);
    // Exit has to reach the child while its parent still counts as running. The expected pair is
    // one sample from entering and one from leaving.
    stage->removeChild(parent.get());
    EXPECT_EQ(child->parentRunning, (std::vector<bool>{true, true}));
}

// Leaving the stage without cleanup pauses timers and actions but keeps their progress; cleanup
// erases them, and adding the node again does not bring them back.
TEST_F(NodeLifecycle, RemovingWithoutCleanupKeepsTimersAndActionsForLater) {
    NodePtr node = Node::create();
    stage->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // 60 units in one second is one unit per frame, so six frames move the node by 6.
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    frames(6);
    EXPECT_EQ(ticks, 6);

    node->removeFromParentAndCleanup(false);
    frames(6);
    EXPECT_EQ(ticks, 6) << "off stage its timers are paused";
    EXPECT_TRUE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Read here instead of assumed, so the later check measures just the six frames after the
    // return.
    float xWhileAway = node->getPositionX();

    stage->addChild(node);
    frames(6);
    EXPECT_EQ(ticks, 12) << "and resume when it is added again";
    EXPECT_NEAR(node->getPositionX(), xWhileAway + 6, 1e-3);

    // The default removal includes cleanup, so the timer and the action are gone at once, before
    // another frame runs.
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    stage->addChild(node);
    frames(6);
    EXPECT_EQ(ticks, 12) << "cleanup is final";
}

// The child enters through its parent, not by being added to the stage itself. The 30 frames off
// stage earn no credit: after entering, 0.5 s at an interval of 0.1 s gives 5 ticks, with nothing
// to catch up.
TEST_F(NodeLifecycle, TimersOfANodeBuiltOffStageStartWhenItEnters) {
    NodePtr parent = Node::create();
    NodePtr child = Node::create();
    parent->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    frames(30);
    EXPECT_EQ(ticks, 0);
    stage->addChild(parent);
    frames(30);
    EXPECT_EQ(ticks, 5);
}

// Pausing does not travel down the tree, so the child ticks in all three frames while its parent
// stands still.
TEST_F(NodeLifecycle, PauseStopsOnlyTheNodeItself) {
    NodePtr parent = Node::create();
    NodePtr child = Node::create();
    parent->addChild(child);
    stage->addChild(parent);
    int parentTicks = 0, childTicks = 0;
    parent->schedule([&](float) { ++parentTicks; }, "p");
    child->schedule([&](float) { ++childTicks; }, "c");
    parent->pause();
    frames(3);
    EXPECT_EQ(parentTicks, 0);
    EXPECT_EQ(childTicks, 3);
    parent->schedule([&](float) { ++parentTicks; }, "p2");
    frames(1);
    EXPECT_EQ(parentTicks, 0) << "what a paused node schedules stays paused";
    // Resuming starts both timers, the one that was paused and the one scheduled during the pause,
    // so a single frame brings the shared count to 2.
    parent->resume();
    frames(1);
    EXPECT_EQ(parentTicks, 2);
}

// ---- transforms ----

using NodeTransform = NodeFixture;

// Compares each axis with a small tolerance, because rotation in float does not give exact values.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(NodeTransform, PositionAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float sx, sy, rotation;
        Vec2 local, expectedInParent;
    };
    // For the scale case the anchor is at (50, 25), so (100, 50) lies (50, 25) away from it; times
    // 2 and 3 that is (100, 75). In the last case the offset (5, 0) turns into (0, -5), and adding
    // the position (5, 5) gives (5, 0).
    const Case cases[] = {
        {"position only", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {0, 0}, {10, 20}},
        {"anchor centre sits on the position",
         {10, 20},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         0,
         {50, 25},
         {10, 20}},
        {"scale about the anchor", {0, 0}, {0.5f, 0.5f}, {100, 50}, 2, 3, 0, {100, 50}, {100, 75}},
        {"90 degrees clockwise turns +x into -y",
         {0, 0},
         {0, 0},
         {10, 10},
         1,
         1,
         90,
         {1, 0},
         {0, -1}},
        {"rotation about the anchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, {10, 5}, {5, 0}},
    };
    for (const auto& c : cases) {
        NodePtr n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.expectedInParent, c.what);
    }
}

// The round trips alone would also pass if both directions left out the outer node, so the final
// check compares against the outer node's own conversion.
TEST_F(NodeTransform, WorldAndNodeSpaceAreInverses) {
    NodePtr outer = Node::create();
    outer->setPosition(100, 50);
    outer->setRotation(30);
    outer->setScale(2);
    NodePtr inner = Node::create();
    inner->setContentSize({40, 20});
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(-10, 15);
    inner->setRotation(-75);
    inner->setScale(0.5f, 1.5f);
    outer->addChild(inner);

    // The origin, the far corner of the 40 by 20 content, and a point outside it: conversion is
    // not limited to the content.
    for (Vec2 p : {Vec2(0, 0), Vec2(40, 20), Vec2(-13.5f, 7.25f)}) {
        expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(p)), p,
                   "node->world->node");
        expectNear(inner->convertToWorldSpace(inner->convertToNodeSpace(p)), p,
                   "world->node->world");
    }
    // The parent's transform is part of the world transform.
    expectNear(inner->convertToWorldSpace(inner->getAnchorPointInPoints()),
               outer->convertToWorldSpace(inner->getPosition()), "anchor lands on the position");
}

TEST_F(NodeTransform, BoundingBoxIsTheTransformedContentInTheParentsSpace) {
    NodePtr n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    n->setScale(2);
    // Scale 2 makes the content 200 by 100, centred on (200, 100), so its lower corner is (100,
    // 50).
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), 100, 1e-3);
    EXPECT_NEAR(box.minY(), 50, 1e-3);
    EXPECT_NEAR(box.size.width, 200, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);

    // The centre stays at x 200 while the width becomes 100, so the left edge moves to 150.
    n->setRotation(90);
    box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-3) << "a quarter turn swaps the sides";
    EXPECT_NEAR(box.size.height, 200, 1e-3);
    EXPECT_NEAR(box.minX(), 150, 1e-3);

    // At 45 degrees both sides add to the width: (100 + 50) / sqrt(2), about 106.07. The tolerance
    // is wider here.
    n->setRotation(45);
    n->setScale(1);
    box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 150 / std::sqrt(2.0f), 1e-2) << "the axis-aligned hull";
}

// ---- opacity and colour ----

using NodeOpacity = NodeFixture;

// Displayed opacity is a node's own value times the parent's displayed value over 255, applied
// where the parent cascades. The own value is never changed by it, which is why the leaf still
// reports 255 when it shows 0.
TEST_F(NodeOpacity, CascadePropagatesWhileItHoldsAlongTheChain) {
    NodePtr root = Node::create();
    NodePtr mid = Node::create();
    NodePtr leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    mid->setOpacity(128);
    leaf->setOpacity(255);

    root->setOpacity(128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128) << "no cascade yet";

    // Switching the cascade on takes effect at once: 128 * 128 / 255 is 64.25, shown as 64. It
    // stops at mid, whose own switch is still off.
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "mid does not cascade";

    mid->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);

    root->setOpacity(0);
    EXPECT_EQ(mid->getDisplayedOpacity(), 0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0) << "setOpacity reaches every descendant";
    EXPECT_EQ(leaf->getOpacity(), 255);

    // The zero has left no trace: mid shows 128 again and the leaf 255 * 128 / 255 = 128, both
    // worked out afresh from their own values.
    root->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

    root->setCascadeOpacityEnabled(false);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128) << "turning cascade off restores own opacity";

    // Mid still cascades and shows 128, so 200 * 128 / 255 = 100.4 becomes 100 on adding, with no
    // further setOpacity call.
    NodePtr late = Node::create();
    late->setOpacity(200);
    mid->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 100) << "a new child picks up the cascade";
    late->removeFromParent();
    EXPECT_EQ(late->getDisplayedOpacity(), 200) << "off the tree it shows its own";
}

// Red gives 255 * 128 / 255 = 128, green 128 * 255 / 255 = 128, and blue stays 0. The child's own
// colour is untouched, so switching the cascade off brings it back in full, even after black.
TEST_F(NodeOpacity, ColorCascadesPerChannel) {
    NodePtr root = Node::create();
    NodePtr child = Node::create();
    root->addChild(child);
    child->setColor({255, 128, 0});
    root->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 0}));
    root->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    root->setColor(Color3B::black());
    EXPECT_EQ(child->getDisplayedColor(), Color3B::black());
    root->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 0}));
    EXPECT_EQ(child->getColor(), (Color3B{255, 128, 0}));
}

// ---- drawing ----

class DrawProbe : public Node {
public:
    // The list is held by reference and shared by all probes of a test, so it must outlive them.
    explicit DrawProbe(std::vector<std::string>& drawn) : drawn_(drawn) {}
    // Writes down the name and the transform it was given, without calling the base draw.
    void draw(Renderer&, const AffineTransform& world) override {
        drawn_.push_back(getName());
        lastWorld = world;
    }
    AffineTransform lastWorld;

private:
    std::vector<std::string>& drawn_;
};

using NodeVisit = NodeFixture;

// Children with negative z draw before their parent, the others after it. The front node is added
// first and drawn last, so insertion order cannot pass for z order.
TEST_F(NodeVisit, DrawsInZOrderSkipsHiddenSubtreesAndStampsDrawOrder) {
    std::vector<std::string> drawn;
    auto make = [&](const std::string& name) {
        auto n = std::make_shared<DrawProbe>(drawn);
        n->setName(name);
        return n;
    };
    auto root = make("root");
    auto back = make("back");
    auto front = make("front");
    auto hidden = make("hidden");
    auto underHidden = make("underHidden");
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    front->setPosition(7, 9);

    NullRenderer renderer;
    // The hidden node stops the walk for its subtree: underHidden is itself visible but is never
    // reached. A draw order of 0 therefore reads as not drawn in the latest visit.
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "front"}));
    EXPECT_LT(back->getGlobalDrawOrder(), root->getGlobalDrawOrder());
    EXPECT_LT(root->getGlobalDrawOrder(), front->getGlobalDrawOrder());
    EXPECT_EQ(hidden->getGlobalDrawOrder(), 0u);
    EXPECT_EQ(underHidden->getGlobalDrawOrder(), 0u);
    // The root has no offset of its own, so the front node's world translation is exactly its
    // position.
    EXPECT_EQ(front->lastWorld.tx, 7);
    EXPECT_EQ(front->lastWorld.ty, 9);

    // The roles swap for a second visit: the front node, stamped before, must read 0 again, and
    // the child of the shown node is stamped after its parent.
    hidden->setVisible(true);
    front->setVisible(false);
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(front->getGlobalDrawOrder(), 0u) << "stamps of an earlier visit do not count";
    EXPECT_GT(underHidden->getGlobalDrawOrder(), hidden->getGlobalDrawOrder());
}

// ---- weak handles ----

using WeakHandle = NodeFixture;

// The inner block holds the one owner, so the node dies at its end. From then on each way of
// reading the handle gives null instead of a dangling pointer.
TEST_F(WeakHandle, ReadsNullOnceTheNodeIsDestroyed) {
    Weak<Node> handle;
    EXPECT_FALSE(handle);
    {
        NodePtr n = Node::create();
        handle = n;
        EXPECT_EQ(handle.get(), n.get());
        EXPECT_EQ(handle.lock(), n);
    }
    EXPECT_TRUE(handle.expired());
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(handle.operator->(), nullptr);
    EXPECT_FALSE(handle);
}

TEST_F(WeakHandle, StaysValidForANodeRemovedWithCleanupButHeldElsewhere) {
    NodePtr held = Node::create();
    stage->addChild(held);
    // Made from a raw pointer, which works because a shared_ptr already owns the node. Removal
    // with cleanup does not end the handle; dropping the last reference does.
    Weak<Node> handle(held.get());
    held->removeFromParent();
    EXPECT_EQ(handle.get(), held.get());
    held.reset();
    EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(WeakHandle, ConvertsComparesAndResets) {
    std::vector<std::string> unused;
    auto probe = std::make_shared<DrawProbe>(unused);
    Weak<DrawProbe> derived(probe);
    Weak<Node> base = derived;
    EXPECT_EQ(base.get(), static_cast<Node*>(probe.get()));
    EXPECT_TRUE(base == derived);
    EXPECT_TRUE(Weak<Node>(probe.get()) == base) << "from a raw pointer via its owner";
    // The new node lives until the end of this expression, so two live, different nodes are
    // compared here.
    EXPECT_FALSE(base == Weak<Node>(Node::create()));
    base.reset();
    EXPECT_FALSE(base);
    EXPECT_TRUE(Weak<Node>(nullptr) == base);
}

// A weak handle needs a shared owner to watch, and a stack node has none. Scheduling and running
// an action are refused for the same reason, each with its log line, hence at least three in the
// end.
TEST_F(WeakHandle, ANodeNobodyOwnsGivesAnEmptyHandleAndALogLine) {
    LogCapture cap;
    Node onStack;
    Weak<Node> handle(&onStack);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(cap.contains("not owned by a shared_ptr"));

    onStack.schedule([](float) {}, "x");
    EXPECT_FALSE(onStack.isScheduled("x")) << "its timer could never be kept safe";
    onStack.runAction(DelayTime::create(1));
    EXPECT_EQ(onStack.getNumberOfRunningActions(), 0u);
    EXPECT_GE(cap.count("not owned by a shared_ptr"), 3u);
}

// ---- callbacks that tear the tree down ----

using NodeSafety = NodeFixture;

// Three siblings under a group, each with a per-frame timer. The first one's timer does the
// damage; afterwards nothing may run on a node that was removed with cleanup, and no node the
// stage released may be touched (ASan watches that).
TEST_F(NodeSafety, ATimerMayRemoveItsNodeItsParentOrTheWholeTree) {
    enum class Damage { RemoveSelf, RemoveParent, ClearStage, RemoveSelfWithoutCleanup };
    struct Case {
        const char* what;
        Damage damage;
        // With self-removal the first timer runs once and its siblings in both frames, so {1, 2,
        // 2}. When the parent goes, the siblings lose their timers before their turn in that same
        // frame, so {1, 0, 0}.
        std::vector<int> expectedCalls;  // per sibling, after two frames
    };
    const Case cases[] = {
        {"own node", Damage::RemoveSelf, {1, 2, 2}},
        {"its parent", Damage::RemoveParent, {1, 0, 0}},
        {"the whole tree", Damage::ClearStage, {1, 0, 0}},
        {"own node, keeping its timers", Damage::RemoveSelfWithoutCleanup, {1, 2, 2}},
    };
    for (const auto& c : cases) {
        NodePtr group = Node::create();
        stage->addChild(group);
        std::vector<int> calls(3, 0);
        std::vector<Weak<Node>> siblings;
        for (int i = 0; i < 3; ++i) {
            NodePtr n = Node::create();
            group->addChild(n);
            siblings.emplace_back(n);
            // The callback captures this raw pointer, since a captured owner would keep the node
            // alive and the expiry check below would fail.
            Node* raw = n.get();
            n->schedule(
                [&calls, &c, i, raw, this](float) {
                    ++calls[i];
                    if (i != 0) {
                        return;
                    }
                    switch (c.damage) {
                        case Damage::RemoveSelf:
                            raw->removeFromParent();
                            break;
                        case Damage::RemoveParent:
                            raw->getParent()->removeFromParent();
                            break;
                        case Damage::ClearStage:
                            stage->removeAllChildren();
                            break;
                        // Nobody holds the node after this, so it dies once the callback returns
                        // and takes its kept timer along. That is why the counts equal those of
                        // removal with cleanup.
                        case Damage::RemoveSelfWithoutCleanup:
                            raw->removeFromParentAndCleanup(false);
                            break;
                    }
                    // By now the stage has let go of the node, so this write is valid only because
                    // the node is held for the length of the call.
                    raw->setTag(1);  // game code often goes on touching its node
                },
                "tick");
        }
        group.reset();  // the stage is the only owner now
        frames(2);
        EXPECT_EQ(calls, c.expectedCalls) << c.what;
        EXPECT_TRUE(siblings[0].expired()) << c.what << ": the stage held the last reference";
        // Removes the remaining timers before the next case, because their callbacks refer to this
        // round's counters.
        stage->removeAllChildren();
    }
}

// Three kinds of registration are made: a named timer, the per-frame update and an endless action.
// None is cancelled by the removal, so the node's destruction at the end of the block has to clear
// them.
TEST_F(NodeSafety, DestroyingANodeUnschedulesEverythingOfIt) {
    int ticks = 0;
    {
        NodePtr n = Node::create();
        stage->addChild(n);
        n->schedule([&](float) { ++ticks; }, "tick");
        n->scheduleUpdate();
        n->runAction(RepeatForever::create(DelayTime::create(0.1f)));
        n->removeFromParentAndCleanup(false);  // keeps them, then the last owner goes
    }
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    EXPECT_EQ(scheduler.size(), 1u) << "only the action manager's own update is left";
    EXPECT_EQ(Director::getInstance()->getActionManager().getNumberOfRunningActions(), 0u);
    frames(3);
    EXPECT_EQ(ticks, 0);
}

// Capturing nodes strongly in callbacks is a common slip: the entry then owns the node, which
// dies only when the scheduler or action manager drops that entry, while it sweeps its lists.
TEST_F(NodeSafety, CallbacksThatOwnNodesAreReleasedSafely) {
    std::vector<Weak<Node>> handles;
    for (int i = 0; i < 3; ++i) {
        NodePtr n = Node::create();
        NodePtr popup = Node::create();  // never added; its own timers wait, paused
        popup->schedule([](float) {}, 0.5f, "blink");
        popup->runAction(RepeatForever::create(DelayTime::create(1)));
        stage->addChild(n);
        // This timer and the action below each own both nodes, while the node's own registrations
        // keep those callbacks alive. The ring opens when the entries are dropped.
        n->schedule([n, popup](float) { n->setTag(popup->getTag()); }, "owns");
        n->schedule([](float) {}, "plain");
        n->runAction(Sequence::create(DelayTime::create(1), CallFunc::create([n, popup] {})));
        handles.emplace_back(n);
        handles.emplace_back(popup);
    }
    frames(1);
    // Cleanup cancels the entries, but the callbacks and what they own stay until a later sweep,
    // so the first node is still alive right after this call.
    stage->removeAllChildren();
    EXPECT_FALSE(handles[0].expired()) << "still owned by its own timer";
    // Dropping an entry can destroy a node and its popup, and the popup then removes its own timer
    // and action while the lists are being swept. All six handles must be empty afterwards.
    frames(2);
    for (auto& handle : handles) {
        EXPECT_TRUE(handle.expired());
    }
    EXPECT_EQ(Director::getInstance()->getScheduler().size(), 1u);
    EXPECT_EQ(Director::getInstance()->getActionManager().getNumberOfRunningActions(), 0u);
}

TEST_F(NodeSafety, UpdateRunsEveryFrameUntilUnscheduled) {
    struct Counter : Node {
        std::vector<float> dts;
        void update(float dt) override { dts.push_back(dt); }
    };
    auto n = std::make_shared<Counter>();
    stage->addChild(n);
    n->scheduleUpdate();
    frames(2);
    n->unscheduleUpdate();
    frames(2);
    // Exact float comparison is fine here: the step reaches update unchanged. Two entries also
    // show that the frames after unscheduling added none.
    EXPECT_EQ(n->dts, (std::vector<float>{kFrame, kFrame}));
}

}  // namespace
}  // namespace eng
