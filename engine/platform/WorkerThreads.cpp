/*
 * Runs each job on its own thread and keeps that thread in a list until it is joined. After its
 * job, a worker marks its entry done, lowers the running count and wakes waiters under the mutex;
 * start() and waitIdle() join marked entries.
 */
#include "engine/platform/WorkerThreads.h"

#include <system_error>
#include <utility>

namespace eng {

WorkerThreads::~WorkerThreads() {
    joinAll();
}

bool WorkerThreads::start(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    reapFinishedLocked();
    // Added before the thread exists so the lambda can capture the iterator, which std::list keeps
    // valid while other entries come and go.
    auto worker = workers_.emplace(workers_.end());
    ++running_;
    try {
        // The worker cannot reach its done flag before this lock is released, so assigning the
        // thread afterwards is safe.
        worker->thread = std::thread([this, worker, job = std::move(job)] {
            job();
            std::lock_guard<std::mutex> lock(mutex_);
            worker->done = true;
            --running_;
            idle_.notify_all();
        });
    } catch (const std::system_error&) {
        --running_;
        workers_.erase(worker);
        return false;
    }
    return true;
}

size_t WorkerThreads::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void WorkerThreads::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
    reapFinishedLocked();
}

void WorkerThreads::joinAll() {
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    // Joined without the mutex, which workers need to mark themselves done. The swap leaves their
    // iterators valid.
    for (Worker& worker : workers) {
        worker.thread.join();
    }
}

void WorkerThreads::reapFinishedLocked() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done) {
            it->thread.join();  // it has only its return left to do
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
