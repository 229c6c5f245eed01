// TexturePreloader: one worker thread, started when there is work and ending when there is none,
// so an idle game holds no thread; where no thread can start, the caller decodes.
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.emplace_back(std::move(decode), std::move(done));
        if (working_) {
            return;
        }
        // The last worker ran dry and is ending (or has ended): a new one takes over.
        if (worker_.joinable()) {
            worker_.join();
        }
        working_ = true;
        try {
            worker_ = std::thread([this] { work(); });
            return;
        } catch (const std::system_error&) {
            // No threads here (the browser build): the caller's thread does the work now, so
            // the decode is ready as soon as add returns, just as a worker would have made it.
        }
    }
    work();
}

void TexturePreloader::work() {
    for (;;) {
        std::pair<std::shared_ptr<TextureDecode>, Done> job;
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
        if (job.first->runAhead() && job.second) {
            job.second();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = 0;
    }
}

void TexturePreloader::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !working_; });
}

size_t TexturePreloader::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + running_;
}

}  // namespace eng
