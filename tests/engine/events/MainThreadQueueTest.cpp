// The main-thread queue: order, what a drain runs, clearing, and posting from several threads.
#include "engine/events/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace {

TEST(MainThreadQueue, DrainRunsTasksInPostingOrder) {
    eng::MainThreadQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) {
        queue.post([&ran, i] { ran.push_back(i); });
    }
    EXPECT_EQ(queue.size(), 5u);
    EXPECT_TRUE(ran.empty()) << "posting must not run anything";
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.size(), 0u);
    queue.drain();
    EXPECT_EQ(ran.size(), 5u) << "a task runs once";
}

TEST(MainThreadQueue, WorkPostedDuringADrainWaitsForTheNext) {
    eng::MainThreadQueue queue;
    std::vector<std::string> ran;
    queue.post([&] {
        ran.push_back("first");
        queue.post([&] { ran.push_back("posted by first"); });
        queue.drain();  // nested: must not run the new task ahead of "second"
    });
    queue.post([&] { ran.push_back("second"); });

    queue.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.size(), 1u);
    queue.drain();
    EXPECT_EQ(ran.back(), "posted by first");
}

TEST(MainThreadQueue, ClearDropsWhatHasNotRun) {
    eng::MainThreadQueue queue;
    int ran = 0;
    queue.post([&] { ++ran; });
    queue.clear();
    queue.drain();
    EXPECT_EQ(ran, 0);

    // A task that clears (a reset while a frame's work runs) also stops the rest of its batch.
    queue.post([&] {
        ++ran;
        queue.clear();
    });
    queue.post([&] { ran += 100; });
    queue.drain();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(MainThreadQueue, ATaskThatThrowsKeepsTheRestQueued) {
    eng::MainThreadQueue queue;
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([] { throw std::runtime_error("boom"); });
    queue.post([&] { ran.push_back(3); });
    EXPECT_THROW(queue.drain(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(queue.size(), 1u);
    queue.drain();  // and the queue is usable again
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(MainThreadQueue, EmptyTaskIsRefusedWithALogLine) {
    eng::LogCapture log;
    eng::MainThreadQueue queue;
    queue.post(nullptr);
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_TRUE(log.contains("empty task"));
    queue.drain();
}

TEST(MainThreadQueue, PostsFromSeveralThreadsAllArriveInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    eng::MainThreadQueue queue;
    std::vector<std::vector<int>> seen(kThreads);  // only touched by drain, on this thread

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.post([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    // Drain while they post, as the frame loop would.
    for (int frame = 0; frame < 50; ++frame) {
        queue.drain();
        std::this_thread::yield();
    }
    for (auto& poster : posters) {
        poster.join();
    }
    queue.drain();

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(seen[t][i], i) << "thread " << t << " out of order";
        }
    }
}

}  // namespace
