// The host's calls into the game: each reaches its handler, on the main thread, only when the
// main thread drains the bridge's queue, whichever thread the host delivered from.
#include "game/platform/NativeCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/RecordingHostBridge.h"

namespace {

using eng::Value;
using eng::ValueVector;

class NativeCallbacksTest : public ::testing::Test {
protected:
    // install() is given no bridge, so the shared one has to be in place before it is called. Each
    // handler notes its name and the thread it ran on.
    void SetUp() override {
        eng::HostBridge::setShared(&bridge);
        NativeCallbacks::install(
            [this] {
                ran.push_back({"share", std::this_thread::get_id()});
            },
            [this] {
                ran.push_back({"video", std::this_thread::get_id()});
            });
    }
    void TearDown() override { eng::HostBridge::setShared(nullptr); }

    // Delivers as the host does: from a thread of its own.
    void deliverFromHostThread(const std::string& name, ValueVector args) {
        // The thread is joined before returning, so the delivery is complete and the captured
        // references stay valid throughout. The checks that follow cannot race with it.
        std::thread host([&] { bridge.deliverFromHost(name, args); });
        host.join();
    }

    // One handler run: which handler it was, and the thread that executed it, not the one that
    // delivered.
    struct Ran {
        std::string what;
        std::thread::id thread;
    };
    eng::MainThreadQueue queue;
    // Takes the queue by its constructor, so the queue must be declared first.
    eng::RecordingHostBridge bridge{queue};
    std::vector<Ran> ran;
};

TEST_F(NativeCallbacksTest, EachCallbackRunsOnTheMainThreadAtTheDrain) {
    struct Case {
        const char* name;
        ValueVector args;
        const char* handler;  // "" = none
        const char* line;     // "" = none
    };
    // The three rows cover a callback with both a handler and a log line, one with a handler
    // alone, and one that just logs.
    const Case cases[] = {
        {"postShareNotification", {}, "share", "シェアポップアップ閉じてアプリ画面に戻ってきた"},
        {"rewardedVideoCompleted", {}, "video", ""},
        {"GetRewardPoint", {Value(50)}, "", "observer -> RewardObserver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        // Started for each row, so the lines checked below come from this delivery.
        eng::LogCapture log;
        deliverFromHostThread(c.name, c.args);
        EXPECT_TRUE(ran.empty()) << "nothing runs before the main thread drains";
        EXPECT_TRUE(log.lines().empty());

        queue.drain();
        // Looks at the first character: an empty string starts with its terminator, which counts
        // as false.
        if (*c.handler) {
            ASSERT_EQ(ran.size(), 1u);
            EXPECT_EQ(ran[0].what, c.handler);
            // The test's own thread drains the queue and so plays the main thread. A handler run
            // directly at delivery would carry the host thread's id.
            EXPECT_EQ(ran[0].thread, std::this_thread::get_id());
        } else {
            EXPECT_TRUE(ran.empty());
        }
        if (*c.line) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0], c.line);
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

// Two equal deliveries wait for a single drain and must give two runs; merging them would lose a
// reward.
TEST_F(NativeCallbacksTest, EveryDeliveryCounts) {
    deliverFromHostThread("rewardedVideoCompleted", {});
    deliverFromHostThread("rewardedVideoCompleted", {});
    queue.drain();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(NativeCallbacksTest, ARewardPointWithoutOneIntegerIsRefused) {
    // No argument, a string that merely looks like a number, and one integer too many. Each must
    // leave a single line that names the callback, without the line of an accepted point.
    for (const ValueVector& args :
         {ValueVector{}, ValueVector{Value("50")}, ValueVector{Value(1), Value(2)}}) {
        eng::LogCapture log;
        bridge.deliverFromHost("GetRewardPoint", args);
        queue.drain();
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("GetRewardPoint"));
        EXPECT_FALSE(log.contains("observer -> RewardObserver"));
    }
}

TEST_F(NativeCallbacksTest, EmptyHandlersOnlyLog) {
    // This second install replaces the handlers from SetUp; if those were still in place, `ran`
    // would not stay empty.
    NativeCallbacks::install(nullptr, nullptr);
    eng::LogCapture log;
    bridge.deliverFromHost("postShareNotification", {});
    bridge.deliverFromHost("rewardedVideoCompleted", {});
    queue.drain();
    EXPECT_TRUE(ran.empty());
    // Just one line for two deliveries: the share callback logs even without a handler, while the
    // video callback has nothing to say.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"シェアポップアップ閉じてアプリ画面に戻ってきた"});
}

}  // namespace
