// Notification rules: registration, order, and what changes to the observers during a post do.
#include "engine/events/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using eng::NotificationCenter;

// Three observers a, b, c on "changed", registered in that order; each appends its name to
// `calls` and then runs its optional action.
class NotificationCenterTest : public ::testing::Test {
public:  // the case table reaches in from lambdas
    // The center is a singleton that outlives any one fixture, and the callbacks registered by
    // observe() hold the fixture's this. Dropping it on both sides of each test keeps a later post
    // from calling into a fixture that is gone.
    void SetUp() override { NotificationCenter::destroyInstance(); }
    void TearDown() override { NotificationCenter::destroyInstance(); }

    // Asks for the instance on every call instead of keeping a reference, because some tests
    // destroy the center midway and then need the new one.
    NotificationCenter& center() { return *NotificationCenter::getInstance(); }

    void observe(const int* target, const std::string& label, const std::string& name = "changed") {
        // The action is looked up when the callback runs, not when it is registered, so a test can
        // fill `actions` after observeAll().
        center().addObserver(target, name, [this, label] {
            calls.push_back(label);
            if (auto it = actions.find(label); it != actions.end()) {
                auto action = it->second;  // an action may clear the table it lives in
                action();
            }
        });
    }
    void observeAll() {
        observe(&a, "a");
        observe(&b, "b");
        observe(&c, "c");
    }
    std::vector<std::string> post(const std::string& name = "changed") {
        // Clearing first means the result holds this post's calls only. An action that posts again
        // must use center().postNotification(), since going through post() would wipe the outer
        // record.
        calls.clear();
        center().postNotification(name);
        return calls;
    }

    int a = 0, b = 0, c = 0, d = 0;  // only their addresses matter: they are the targets
    std::vector<std::string> calls;
    std::map<std::string, std::function<void()>> actions;
};

using Calls = std::vector<std::string>;

TEST_F(NotificationCenterTest, PostCallsObserversInRegistrationOrder) {
    observeAll();
    observe(&a, "a-other", "other");
    EXPECT_EQ(post(), (Calls{"a", "b", "c"}));
    EXPECT_EQ(post("other"), (Calls{"a-other"}));
    EXPECT_EQ(post("nobody listens"), Calls{});
    EXPECT_EQ(center().observerCount("changed"), 3u);
    EXPECT_TRUE(center().hasObserver(&b, "changed"));
    EXPECT_FALSE(center().hasObserver(&b, "other"));
}

TEST_F(NotificationCenterTest, SecondRegistrationOfTheSameTargetAndNameIsIgnored) {
    observe(&a, "first");
    // A target and a name together identify a registration. The repeat returns false and the first
    // callback stays in place; it is not replaced.
    EXPECT_FALSE(center().addObserver(&a, "changed", [this] { calls.push_back("second"); }));
    EXPECT_EQ(post(), (Calls{"first"}));
    EXPECT_EQ(center().observerCount("changed"), 1u);
}

TEST_F(NotificationCenterTest, RemovalOutsideAPost) {
    observeAll();
    observe(&a, "a-other", "other");
    EXPECT_TRUE(center().removeObserver(&b, "changed"));
    EXPECT_FALSE(center().removeObserver(&b, "changed"));
    EXPECT_FALSE(center().removeObserver(&d, "changed"));
    EXPECT_EQ(post(), (Calls{"a", "c"}));

    // The count is 2 because a is registered under both "changed" and "other"; the second call
    // finds nothing left and returns 0.
    EXPECT_EQ(center().removeAllObservers(&a), 2u);  // across names
    EXPECT_EQ(center().removeAllObservers(&a), 0u);
    EXPECT_EQ(post(), (Calls{"c"}));
    EXPECT_EQ(post("other"), Calls{});
}

TEST_F(NotificationCenterTest, ChangesMadeByObserversDuringAPost) {
    struct Case {
        const char* what;
        const char* actor;  // the observer whose callback makes the change
        std::function<void(NotificationCenterTest&)> change;
        Calls duringPost;
        Calls nextPost;
    };
    // Removals take effect within the running post, additions only from the next one. The last row
    // combines both: b is removed and registered again while a runs, so the current post gives a,
    // c, and the new registration goes to the end, giving a, c, b next time.
    const std::vector<Case> cases = {
        {"an observer removes itself",
         "b",
         [](auto& t) { t.center().removeObserver(&t.b, "changed"); },
         {"a", "b", "c"},
         {"a", "c"}},
        {"an observer removes a later one",
         "a",
         [](auto& t) { t.center().removeObserver(&t.c, "changed"); },
         {"a", "b"},
         {"a", "b"}},
        {"a target's scene is torn down",
         "a",
         [](auto& t) { t.center().removeAllObservers(&t.b); },
         {"a", "c"},
         {"a", "c"}},
        {"an observer is added",
         "a",
         [](auto& t) { t.observe(&t.d, "d"); },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"a later one is removed and registered again",
         "a",
         [](auto& t) {
             t.center().removeObserver(&t.b, "changed");
             t.observe(&t.b, "b");
         },
         {"a", "c"},
         {"a", "c", "b"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Every row starts from a fresh center with just a, b and c, so a removal or an added d
        // from one row does not leak into the next.
        NotificationCenter::destroyInstance();
        actions.clear();
        observeAll();
        actions[tc.actor] = [this, &tc] {
            tc.change(*this);
            // This destroys the stored copy of the lambda that is running. It works because
            // observe() calls a local copy of the action.
            actions.clear();  // the change happens once
        };
        EXPECT_EQ(post(), tc.duringPost);
        EXPECT_EQ(post(), tc.nextPost);
    }
}

TEST_F(NotificationCenterTest, NestedPostsSeeEachOthersRemovals) {
    observeAll();
    observe(&d, "d-other", "other");
    // Without this flag a would post "changed" from inside every "changed" and the recursion would
    // not end by itself.
    bool nested = false;
    actions["a"] = [&] {
        if (!nested) {
            nested = true;
            center().postNotification("other");
            center().postNotification("changed");
        }
    };
    // This runs during the inner post. The trace is: outer a, then d-other, then inner a, b, c,
    // and then the outer post skips the removed b and calls c, which is why c appears twice.
    actions["b"] = [&] { center().removeObserver(&b, "changed"); };
    // The outer post must still walk its own list correctly after the inner one removed b.
    EXPECT_EQ(post(), (Calls{"a", "d-other", "a", "b", "c", "c"}));
    // The flag is still set, so a posts nothing more, and b stays removed.
    EXPECT_EQ(post(), (Calls{"a", "c"}));
}

TEST_F(NotificationCenterTest, AnObserverLoopIsCutWithALogLine) {
    eng::LogCapture log;
    int depth = 0;
    // The callback posts its own name with no end condition, so only the center can stop the
    // recursion.
    center().addObserver(&a, "echo", [&] {
        ++depth;
        center().postNotification("echo");
    });
    center().postNotification("echo");
    // The two bounds leave the exact limit open: nesting has to be allowed, but it must be cut
    // well before the stack runs out. The log line is expected once, not once for each level that
    // unwinds.
    EXPECT_GT(depth, 1);
    EXPECT_LT(depth, 1000);
    EXPECT_EQ(log.count("'echo' posted"), 1u);
}

TEST_F(NotificationCenterTest, EmptyCallbackIsRefusedWithALogLine) {
    eng::LogCapture log;
    EXPECT_FALSE(center().addObserver(&a, "changed", nullptr));
    EXPECT_FALSE(center().hasObserver(&a, "changed"));
    EXPECT_TRUE(log.contains("empty callback"));
}

TEST_F(NotificationCenterTest, DestroyingTheCenterDuringAPostSilencesTheRest) {
    observeAll();
    // The post that called a is still on the stack when its center is destroyed. It must end there
    // without calling b or c.
    actions["a"] = [] { NotificationCenter::destroyInstance(); };
    EXPECT_EQ(post(), (Calls{"a"}));
    EXPECT_EQ(center().observerCount("changed"), 0u) << "getInstance() gives a fresh center";
}

TEST_F(NotificationCenterTest, PeekingNeverBringsADestroyedCenterBack) {
    // SetUp() has just destroyed the center, so a peek that created one would already fail here.
    EXPECT_EQ(NotificationCenter::peekInstance(), nullptr);
    NotificationCenter* made = NotificationCenter::getInstance();
    EXPECT_EQ(NotificationCenter::peekInstance(), made);
    NotificationCenter::destroyInstance();
    EXPECT_EQ(NotificationCenter::peekInstance(), nullptr);
}

}  // namespace
