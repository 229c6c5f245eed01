// One thread per job for the HTTP clients: finished threads are joined as new jobs arrive and
// every one at the latest in joinAll() or the destructor, so no worker ever outlives its owner.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace eng {

class WorkerThreads {
public:
    WorkerThreads() = default;
    // Joins whatever still runs; owners whose jobs can wait long must end them first.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs job on a thread of its own. False, with nothing started, when the system has no
    // thread to give; the caller fails its request instead.
    bool start(std::function<void()> job);
    // Jobs started and not yet finished. Any thread.
    size_t running() const;
    // Blocks until every job has finished.
    void waitIdle();
    // Waits for every job and joins its thread. Call it before the state the jobs use dies.
    void joinAll();

private:
    struct Worker {
        std::thread thread;
        bool done = false;
    };
    void reapFinishedLocked();

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::list<Worker> workers_;
    size_t running_ = 0;
};

}  // namespace eng
