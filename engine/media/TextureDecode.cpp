// TextureDecode: a small state machine under one mutex; the decode itself runs outside it.
#include "engine/media/TextureDecode.h"

#include "engine/media/Texture2D.h"

namespace eng {

// Called without the mutex held; it reads only const members and writes to the caller's own
// objects.
void TextureDecode::decode(Image& out, std::string& fault) const {
    Texture2D::countDecode();
    out.decodeFile(path_, channels_, fault);
}

bool TextureDecode::runAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Waiting) {
            return false;
        }
        // Claims the job before the lock is released, so a take() during the decode waits instead
        // of starting a second one.
        state_ = State::Running;
    }
    Image image;
    std::string fault;
    decode(image, fault);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        image_ = std::move(image);
        fault_ = std::move(fault);
        state_ = State::Done;
    }
    done_.notify_all();
    return true;
}

void TextureDecode::take(Image& out, std::string& fault) {
    out = Image();
    fault.clear();
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::Waiting) {
        // Marked before unlocking, so the worker skips the job, and isSettled() or cancel() need
        // not wait out a long decode.
        state_ = State::Taken;
        lock.unlock();
        decode(out, fault);
        return;
    }
    // Passes at once unless the worker is decoding. For Taken or Cancelled, the outputs stay empty
    // as reset above.
    done_.wait(lock, [this] { return state_ != State::Running; });
    if (state_ == State::Done) {
        out = std::move(image_);
        fault = std::move(fault_);
        state_ = State::Taken;
    }
}

void TextureDecode::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::Waiting) {
        state_ = State::Cancelled;
    }
}

bool TextureDecode::isSettled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_ != State::Waiting && state_ != State::Running;
}

}  // namespace eng
