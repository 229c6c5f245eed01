// ArmatureAnimation: the movement clock, loop and completion handling, and event delivery that
// survives callbacks which remove the armature or play something else.
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {

// Same slack as the scheduler's, so a 0.8 s loop ends in the frame where 48 steps of 1/60 s
// have passed even though they add up to a hair under 0.8.
constexpr double kTimeEpsilon = Scheduler::TIME_EPSILON;
// A movement far shorter than a frame would otherwise report hundreds of loops per frame; past
// this many in one update the rest are dropped.
constexpr int kMaxLoopsPerUpdate = 64;

}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature& owner) : owner_(owner) {}

int ArmatureAnimation::getMovementCount() const {
    const auto& data = owner_.animationData_;
    return data ? static_cast<int>(data->movements.size()) : 0;
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    const int count = getMovementCount();
    if (index < 0 || index >= count) {
        log("Armature '%s': no movement #%d (it has %d); nothing played",
            owner_.getArmatureName().c_str(), index, count);
        return;
    }
    start(owner_.animationData_->movements[index], durationTo, loop);
}

void ArmatureAnimation::play(const std::string& movement, int durationTo, int loop) {
    const MovementData* found =
        owner_.animationData_ ? owner_.animationData_->findMovement(movement) : nullptr;
    if (!found) {
        log("Armature '%s': no movement '%s'; nothing played", owner_.getArmatureName().c_str(),
            movement.c_str());
        return;
    }
    start(*found, durationTo, loop);
}

void ArmatureAnimation::start(const MovementData& movement, int durationTo, int loop) {
    if (durationTo < -1) {
        log("Armature '%s': durationTo %d for '%s' is not a frame count; switching at once",
            owner_.getArmatureName().c_str(), durationTo, movement.name.c_str());
        durationTo = -1;
    }
    if (loop < -1) {
        log("Armature '%s': loop %d for '%s' is not -1, 0 or 1; using the movement's own",
            owner_.getArmatureName().c_str(), loop, movement.name.c_str());
        loop = -1;
    }
    // Our files carry no blend length of their own, so "the data's" durationTo is 0.
    blendFrames_ = durationTo > 0 ? static_cast<float>(durationTo) : 0;
    blendFrom_.clear();
    if (blendFrames_ > 0) {
        for (const BonePtr& bone : owner_.bones_) {
            blendFrom_.push_back(bone->getState());
        }
    }
    movement_ = &movement;
    tracks_ = owner_.tracksFor(movement_);
    loop_ = loop == -1 ? movement.loop : loop > 0;
    elapsed_ = 0;
    sincePlay_ = 0;
    playing_ = true;
    paused_ = false;
    startPending_ = true;
    ++generation_;
    showCurrentFrame();
}

void ArmatureAnimation::stop() {
    ++generation_;
    movement_ = nullptr;
    tracks_.clear();
    blendFrom_.clear();
    playing_ = false;
    paused_ = false;
    startPending_ = false;
    elapsed_ = 0;
    sincePlay_ = 0;
}

void ArmatureAnimation::pause() {
    paused_ = true;
}

void ArmatureAnimation::resume() {
    paused_ = false;
}

bool ArmatureAnimation::isPlaying() const {
    return movement_ && playing_ && !paused_;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
    return movement_ ? movement_->name : std::string();
}

float ArmatureAnimation::getCurrentFrame() const {
    if (!movement_) {
        return 0;
    }
    return static_cast<float>(std::clamp(elapsed_ * movement_->frameRate, 0.0,
                                         static_cast<double>(movement_->durationFrames)));
}

void ArmatureAnimation::setMovementEventCallFunc(MovementEventCallback callback) {
    callback_ = std::move(callback);
}

void ArmatureAnimation::update(float dt) {
    if (!isPlaying()) {
        return;
    }
    const unsigned generation = generation_;
    const bool wasRunning = owner_.isRunning();
    // After a callback: did it play, stop or pause, or take the armature off stage?
    auto takenOver = [&] {
        return generation_ != generation || paused_ || (wasRunning && !owner_.isRunning());
    };

    if (startPending_) {
        startPending_ = false;
        emit(MovementEventType::START);
        if (takenOver()) {
            return;
        }
    }

    const double step = dt > 0 ? dt : 0.0;
    elapsed_ += step;
    sincePlay_ += step;
    const double length = movement_->durationFrames / static_cast<double>(movement_->frameRate);

    if (!loop_) {
        if (elapsed_ < length - kTimeEpsilon) {
            showCurrentFrame();
            return;
        }
        // Lands exactly on the last frame and stays there.
        elapsed_ = length;
        playing_ = false;
        showCurrentFrame();
        emit(MovementEventType::COMPLETE);
        return;
    }

    int loops = 0;
    while (elapsed_ >= length - kTimeEpsilon && loops < kMaxLoopsPerUpdate) {
        elapsed_ -= length;
        ++loops;
    }
    if (loops == kMaxLoopsPerUpdate) {
        elapsed_ = std::fmod(elapsed_, length);
    }
    showCurrentFrame();
    for (int i = 0; i < loops; ++i) {
        emit(MovementEventType::LOOP_COMPLETE);
        if (takenOver()) {
            return;
        }
    }
}

void ArmatureAnimation::showCurrentFrame() {
    if (!movement_) {
        return;
    }
    float weight = 1;
    if (!blendFrom_.empty()) {
        weight = static_cast<float>(sincePlay_ * movement_->frameRate / blendFrames_);
        if (weight >= 1) {
            blendFrom_.clear();
            weight = 1;
        }
    }
    owner_.applyPose(tracks_, getCurrentFrame(), blendFrom_, weight);
}

void ArmatureAnimation::emit(MovementEventType type) {
    if (!callback_ || !movement_) {
        return;
    }
    // Copies: the callback may replace itself or play another movement while it runs.
    const MovementEventCallback callback = callback_;
    const std::string movement = movement_->name;
    callback(&owner_, type, movement);
}

}  // namespace eng
