// Work handed to the main thread: workers (HTTP, the host app) post here and the Director runs it
// at the start of a frame, so game state is only ever touched from one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    MainThreadQueue() = default;
    ~MainThreadQueue() = default;  // queued tasks are dropped unrun
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread. An empty task is refused with a log line rather than throwing at drain time.
    void post(Task task);

    // Main thread. Runs, in posting order, what was queued when the drain started; what those
    // tasks post waits for the next drain, so a task that re-posts itself cannot stall a frame.
    // A drain called from inside a task returns at once (it would run later work before earlier).
    void drain();

    // Tasks waiting for a drain (not counting the rest of a batch that is running right now).
    size_t size() const;

    // Any thread. Drops everything not yet run, including the rest of a batch being drained.
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Task> pending_;
    std::atomic<uint64_t> clears_{0};  // a drain notices a clear() made by one of its tasks
    bool draining_ = false;            // main thread only
};

}  // namespace eng
