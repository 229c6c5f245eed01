// TexturePreloader: one worker thread, started when there is work and ending when there is none,
// so an idle game holds no thread; where no thread can start, the owner decodes with runOne().
#include "engine/media/TexturePreloader.h"

#include <system_error>

namespace eng {

TexturePreloader::~TexturePreloader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    if (worker_.joinable()) {
        worker_.join();
    }
}

void TexturePreloader::add(std::shared_ptr<TextureDecode> decode, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace_back(std::move(decode), std::move(done));
    if (working_ || noThreads_) {
        return;
    }
    // The last worker ran dry and is ending (or has ended): a new one takes over.
    if (worker_.joinable()) {
        worker_.join();
    }
    working_ = true;
    try {
        worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No threads here (the browser build): the jobs wait for runOne() on the caller's side.
        working_ = false;
        noThreads_ = true;
    }
}

bool TexturePreloader::runOne() {
    Job job;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (working_ || jobs_.empty() || stopping_) {
            return false;
        }
        job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = 1;
    }
    runTaken(job);
    return true;
}

void TexturePreloader::runTaken(Job& job) {
    if (job.first->runAhead() && job.second) {
        job.second();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = 0;
}

bool TexturePreloader::hasNoThreads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return noThreads_;
}

void TexturePreloader::work() {
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (jobs_.empty() || stopping_) {
                working_ = false;
                idle_.notify_all();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = 1;
        }
        runTaken(job);
    }
}

void TexturePreloader::finish() {
    if (hasNoThreads()) {
        while (runOne()) {
        }
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !working_; });
}

size_t TexturePreloader::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + running_;
}

}  // namespace eng
