/*
 * Exercises a holder that makes one shared object on first use, with a service that counts its
 * constructions and destructions. The tests follow that object through first use, destruction and
 * remaking, a destructor that calls back into the holder, simultaneous first calls, release to a
 * new owner and the end of the holder itself. The counters are static and outlive each object, so
 * they must be reset before a test relies on them.
 */
#include "engine/base/SharedInstance.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace eng {
namespace {

struct Service {
    static inline int made = 0;
    static inline int destroyed = 0;
    // Run by the destructor: a service whose teardown reaches the holder again.
    static inline std::function<void()> onDestroy;
    Service() { ++made; }
    ~Service() {
        ++destroyed;
        if (onDestroy) {
            onDestroy();
        }
    }
};

class SharedInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Service::made = 0;
        Service::destroyed = 0;
        Service::onDestroy = nullptr;
    }
    void TearDown() override {
        // Cleared before the holder is destroyed, so a hook that refers to the locals of a
        // finished test cannot run.
        Service::onDestroy = nullptr;
        holder.destroy();
    }
    SharedInstance<Service> holder;
};

TEST_F(SharedInstanceTest, MadeOnFirstUseThenTheSameUntilDestroyed) {
    EXPECT_EQ(holder.peek(), nullptr);
    EXPECT_EQ(Service::made, 0);
    Service* first = holder.get();
    EXPECT_EQ(holder.get(), first);
    EXPECT_EQ(holder.peek(), first);
    EXPECT_EQ(Service::made, 1);

    holder.destroy();
    EXPECT_EQ(Service::destroyed, 1);
    EXPECT_EQ(holder.peek(), nullptr);
    holder.get();
    EXPECT_EQ(Service::made, 2);
    holder.destroy();
    holder.destroy();  // nothing left: nothing happens
    EXPECT_EQ(Service::destroyed, 2);
}

TEST_F(SharedInstanceTest, ATeardownThatReachesTheHolderFindsAFreshInstance) {
    Service* old = holder.get();
    Service* seenDuringTeardown = nullptr;
    Service::onDestroy = [&] {
        Service::onDestroy = nullptr;
        seenDuringTeardown = holder.get();
    };
    holder.destroy();  // would deadlock or hand out the dying one if deleted under the lock
    ASSERT_NE(seenDuringTeardown, nullptr);
    EXPECT_EQ(holder.peek(), seenDuringTeardown);
    // The second construction happened inside the first one's destructor. That new instance stays
    // in the holder until TearDown, which is why only one destruction is counted.
    EXPECT_EQ(Service::made, 2);
    EXPECT_EQ(Service::destroyed, 1);
    (void)old;
}

TEST_F(SharedInstanceTest, ThreadsAskingAtOnceShareOneInstance) {
    std::vector<Service*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // The vector already has its full size and each thread writes only its own element, so the
        // writes need no lock.
        threads.emplace_back([&, i] { seen[i] = holder.get(); });
    }
    // Every thread must be joined before the results and the counter are read.
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(Service::made, 1);
    for (Service* s : seen) {
        EXPECT_EQ(s, seen.front());
    }
}

TEST_F(SharedInstanceTest, ReleaseHandsTheInstanceOver) {
    Service* live = holder.get();
    // Ownership moves to the caller: the holder is empty at once, but the object lives until taken
    // is reset.
    std::unique_ptr<Service> taken = holder.release();
    EXPECT_EQ(taken.get(), live);
    EXPECT_EQ(holder.peek(), nullptr);
    EXPECT_EQ(Service::destroyed, 0);
    taken.reset();
    EXPECT_EQ(Service::destroyed, 1);
}

TEST(SharedInstanceAtExitTest, DestroyPolicyRunsTheDestructorWithTheHolder) {
    Service::destroyed = 0;
    {
        // The inner block ends the holder's life, which stands for what happens to a static holder
        // at program exit.
        SharedInstance<Service, AtExit::Destroy> ending;
        ending.get();
    }
    EXPECT_EQ(Service::destroyed, 1);
    Service::destroyed = 0;
    Service* kept = nullptr;
    {
        SharedInstance<Service, AtExit::Keep> keeping;
        kept = keeping.get();
    }
    EXPECT_EQ(Service::destroyed, 0);  // outlives its holder, as at exit
    // With the Keep policy the holder leaves its object alone, so the test has to delete it.
    delete kept;
}

}  // namespace
}  // namespace eng
