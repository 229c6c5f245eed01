// Node::observe: notification observers that belong to a node, hear posts until the node dies
// (cleanup keeps them) and are never called on a destroyed node.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/EngineReset.h"

namespace eng {
namespace {

using Heard = std::vector<std::string>;

// `stage` is on stage like a running scene. Observers record their label in `heard`.
class NodeObserveTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::test::resetEngine();
        stage = Node::create();
        stage->onEnter();
    }
    void TearDown() override {
        stage->onExit();
        stage->cleanup();
        stage.reset();
        eng::test::resetEngine();
    }
    static void post(const std::string& name) {
        NotificationCenter::getInstance()->postNotification(name);
    }
    static size_t observers(const std::string& name) {
        return NotificationCenter::getInstance()->observerCount(name);
    }
    NodePtr child(const std::string& label) {
        NodePtr n = Node::create();
        n->setName(label);
        stage->addChild(n);
        return n;
    }
    std::function<void()> record(const std::string& label) {
        return [this, label] { heard.push_back(label); };
    }

    NodePtr stage;
    Heard heard;
};

TEST_F(NodeObserveTest, ObservesOncePerNameAndStopsOnRequest) {
    NodePtr a = child("a");
    EXPECT_TRUE(a->observe("photoSaved", record("a")));
    EXPECT_FALSE(a->observe("photoSaved", record("a again"))) << "the first callback stays";
    EXPECT_TRUE(a->observe("purchaseDone", record("a bought")));
    EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(a.get(), "photoSaved"));
    post("photoSaved");
    post("purchaseDone");
    EXPECT_EQ(heard, (Heard{"a", "a bought"}));

    EXPECT_TRUE(a->stopObserving("photoSaved"));
    EXPECT_FALSE(a->stopObserving("photoSaved"));
    heard.clear();
    post("photoSaved");
    post("purchaseDone");
    EXPECT_EQ(heard, (Heard{"a bought"}));

    LogCapture cap;
    EXPECT_FALSE(a->observe("photoSaved", nullptr));
    EXPECT_TRUE(cap.contains("empty callback"));
    EXPECT_EQ(observers("photoSaved"), 0u);
}

TEST_F(NodeObserveTest, CleanupKeepsTheObserversAndDestructionRemovesThem) {
    NodePtr fading = child("fading");
    fading->observe("tick", record("fading"));
    fading->removeFromParent();  // with cleanup, like a scene on its way out
    post("tick");
    EXPECT_EQ(heard, (Heard{"fading"}));

    Node* address = fading.get();
    fading.reset();
    EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(address, "tick"));
    heard.clear();
    post("tick");
    EXPECT_EQ(heard, Heard{});
}

// A node destroyed inside a post by an earlier observer of the same name: its own observer
// must not run (ASan would see the freed node if it did).
TEST_F(NodeObserveTest, ANodeDestroyedByAnEarlierObserverIsNotCalled) {
    NodePtr killer = child("killer");
    NodePtr victim = child("victim");
    Node* victimNode = victim.get();
    killer->observe("close", [&] {
        heard.push_back("killer");
        victim->removeFromParent();
        victim.reset();  // the last owner
    });
    victimNode->observe("close", [&] { heard.push_back(victimNode->getName()); });
    post("close");
    EXPECT_EQ(heard, (Heard{"killer"}));
    EXPECT_EQ(observers("close"), 1u);
}

TEST_F(NodeObserveTest, ACallbackMayDestroyItsOwnNode) {
    NodePtr popup = child("popup");
    Weak<Node> alive(popup);
    popup->observe("close", [&, raw = popup.get()] {
        raw->removeFromParent();
        popup.reset();
        heard.push_back(raw->getName());  // held for the call
    });
    popup->observe("other", record("other"));
    post("close");
    EXPECT_EQ(heard, (Heard{"popup"}));
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(observers("close") + observers("other"), 0u);
}

// Screens register while they are being built, before a shared_ptr owns them.
TEST_F(NodeObserveTest, ObservingFromAConstructorWorksOnceTheNodeIsOwned) {
    struct Screen : Node {
        explicit Screen(Heard& heard) {
            observe("refresh", [this, &heard] { heard.push_back(getName() + " refreshed"); });
        }
    };
    auto screen = std::make_shared<Screen>(heard);
    screen->setName("screen");
    post("refresh");
    EXPECT_EQ(heard, (Heard{"screen refreshed"}));

    LogCapture cap;
    {
        Node unowned;  // nothing could keep it alive for a call
        unowned.observe("refresh", record("unowned"));
        post("refresh");
    }
    EXPECT_EQ(heard, (Heard{"screen refreshed", "screen refreshed"}));
    EXPECT_EQ(cap.count("not owned by a shared_ptr"), 1u);
    EXPECT_EQ(observers("refresh"), 1u) << "the stack node took its observer with it";
}

TEST_F(NodeObserveTest, DestroyingANodeAfterTheCentreWasDestroyedMakesNoNewCentre) {
    NodePtr a = child("a");
    a->observe("tick", record("a"));
    NotificationCenter::destroyInstance();
    a->removeFromParent();
    a.reset();
    EXPECT_EQ(NotificationCenter::peekInstance(), nullptr);

    // A node that outlives a centre is not registered with the next one.
    NodePtr b = child("b");
    b->observe("tick", record("b"));
    NotificationCenter::destroyInstance();
    EXPECT_FALSE(b->stopObserving("tick"));
    post("tick");
    EXPECT_EQ(heard, Heard{});
    EXPECT_TRUE(b->observe("tick", record("b again")));
    post("tick");
    EXPECT_EQ(heard, (Heard{"b again"}));
}

}  // namespace
}  // namespace eng
