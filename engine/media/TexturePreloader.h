// The TextureCache's worker: decodes texture files ahead of time, one after another, in the order
// they were asked for. It only ever touches the decodes it is given; what to do with a result is
// the caller's callback, which runs on the worker and should just post to the main thread.
// Where no thread can start, the owner runs the jobs one by one (runOne) instead.
#pragma once

#include "engine/media/TextureDecode.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace eng {

class TexturePreloader {
public:
    using Done = std::function<void()>;

    TexturePreloader() = default;
    // Waits for the decode under way; the ones not begun are dropped.
    ~TexturePreloader();
    TexturePreloader(const TexturePreloader&) = delete;
    TexturePreloader& operator=(const TexturePreloader&) = delete;

    // Any thread. `done` runs on the worker after the decode, unless the decode was taken or
    // cancelled before the worker reached it.
    void add(std::shared_ptr<TextureDecode> decode, Done done);
    // Blocks until everything added so far is decoded (or skipped).
    void finish();

    // Where no thread can start (the browser build), add() only queues: true then, and the
    // owner decodes the queue a job at a time with runOne(), between frames.
    bool hasNoThreads() const;
    // Decodes the next job on this thread and runs its `done`; false when there was none (or a
    // worker has the queue).
    bool runOne();
    // Decodes added and not finished yet.
    size_t pending() const;

private:
    using Job = std::pair<std::shared_ptr<TextureDecode>, Done>;

    void work();
    // Decodes a job taken off the queue (with running_ set), runs its `done`, clears running_.
    void runTaken(Job& job);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    size_t running_ = 0;  // the job the worker holds now (0 or 1)
    bool working_ = false;
    bool stopping_ = false;
    bool noThreads_ = false;  // a worker could not start once: no more tries
    std::thread worker_;
};

}  // namespace eng
