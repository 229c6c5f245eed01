// One texture file's decode, shared between the main thread and the preloader's worker: whoever
// comes first does it. The worker decodes it ahead of time; the main thread, needing the pixels
// now, either takes the worker's result, waits for the decode under way, or decodes it itself
// when the worker has not started it yet. So pixels are never missing and never decoded twice.
#pragma once

#include "engine/media/Image.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace eng {

class TextureDecode {
public:
    TextureDecode(std::string fullPath, Image::Channels channels)
        : path_(std::move(fullPath)), channels_(channels) {}
    TextureDecode(const TextureDecode&) = delete;
    TextureDecode& operator=(const TextureDecode&) = delete;

    const std::string& getPath() const { return path_; }

    // Worker: decodes unless someone took or cancelled the job first; false when it did nothing.
    bool runAhead();
    // Main thread: the decoded image and, on failure, the line to log. Decodes on the calling
    // thread when the worker has not begun, waits when it has. Only the first call gets the
    // result; a later one gets an empty image and no fault.
    void take(Image& out, std::string& fault);
    // The result is no longer wanted (the texture died): a worker that has not begun skips it.
    void cancel();
    // The worker's result is ready (or the job is settled otherwise): take() will not block.
    bool isSettled() const;

private:
    enum class State { Waiting, Running, Done, Taken, Cancelled };

    void decode(Image& out, std::string& fault) const;

    const std::string path_;
    const Image::Channels channels_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Waiting;
    Image image_;
    std::string fault_;
};

}  // namespace eng
