// The main-thread queue: a mutex-guarded list swapped out whole at each drain, so workers never
// wait for game code to run.
#include "engine/events/MainThreadQueue.h"

#include <utility>

#include "engine/base/Log.h"

namespace eng {

void MainThreadQueue::post(Task task) {
    if (!task) {
        log("MainThreadQueue: an empty task was posted; ignored");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    if (draining_) {
        return;
    }
    std::vector<Task> batch;
    uint64_t clearsAtStart;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(pending_);
        clearsAtStart = clears_.load();
    }
    draining_ = true;
    size_t next = 0;
    try {
        while (next < batch.size()) {
            // Move the task out first so its captures die right after it runs, not at the end
            // of the batch (a capture may hold the last reference to a scene).
            Task task = std::move(batch[next++]);
            task();
            if (clears_.load() != clearsAtStart) {
                break;
            }
        }
    } catch (...) {
        // A throwing task must not take the rest of the frame's work with it: put what did not
        // run back in front of anything posted meanwhile, then let the caller see the error.
        std::lock_guard<std::mutex> lock(mutex_);
        if (clears_.load() == clearsAtStart) {
            pending_.insert(pending_.begin(), std::make_move_iterator(batch.begin() + next),
                            std::make_move_iterator(batch.end()));
        }
        draining_ = false;
        throw;
    }
    draining_ = false;
}

size_t MainThreadQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

void MainThreadQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(pending_);
        ++clears_;
    }
    // dropped dies here, outside the lock: a capture's destructor may post again.
}

}  // namespace eng
