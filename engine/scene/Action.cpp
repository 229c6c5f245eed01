// Time bookkeeping shared by all actions: interval actions end on exactly t = 1 and report the
// time they did not need; instant ones hand the whole step on.
#include "engine/scene/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
    ++run_;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

bool Action::isDone() const {
    return done_;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double dt) {
    if (done_) {
        return dt;
    }
    elapsed_ += std::max(0.0, dt);
    if (elapsed_ + TIME_EPSILON >= duration_) {
        done_ = true;
        update(1.0f);
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

double ActionInstant::advance(double dt) {
    if (!done_) {
        done_ = true;
        update(1.0f);
    }
    return std::max(0.0, dt);
}

}  // namespace eng
