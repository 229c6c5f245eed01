// The concrete actions. Containers hold their members strongly and re-check after each member
// runs, because a member (a CallFunc, RemoveSelf) may stop the whole action or remove its node.
#include "engine/scene/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Changes a node's opacity, position, scale, visibility or place in the tree, and runs such
// changes in order, side by side or repeatedly. Timed actions read their starting value in
// startWithTarget() and blend from it in update(t), so a start must come before any update. From t
// = 1 on, lerp() returns the end value itself, so float rounding cannot leave a node just short of
// it. Containers work through advance(dt), which returns the time it did not need; Sequence and
// Repeat feed that into the next member or run.
float lerp(float from, float to, float t) {
    return t >= 1 ? to : from + (to - from) * t;
}

// The containers call their members without a null test, so their constructors filter the list
// here first. {a, null, b} becomes {a, b} with the order kept and one log line reporting 1
// dropped.
std::vector<FiniteTimeActionPtr> withoutNulls(std::vector<FiniteTimeActionPtr> actions,
                                              const char* owner) {
    size_t before = actions.size();
    std::erase(actions, nullptr);
    if (actions.size() != before) {
        log("%s: %zu null member(s) dropped", owner, before - actions.size());
    }
    return actions;
}

std::vector<FiniteTimeActionPtr> cloneAll(const std::vector<FiniteTimeActionPtr>& actions) {
    std::vector<FiniteTimeActionPtr> copies;
    copies.reserve(actions.size());
    for (const auto& a : actions) {
        // The cast is unchecked: each member's clone() must return a FiniteTimeAction. Members are
        // cloned rather than shared because they hold their own start values and progress, which
        // two containers would overwrite for each other.
        copies.push_back(std::static_pointer_cast<FiniteTimeAction>(a->clone()));
    }
    return copies;
}

float sumOfDurations(const std::vector<FiniteTimeActionPtr>& actions) {
    float total = 0;
    for (const auto& a : actions) {
        // Nulls are still possible here: the base class is initialised before actions_, so the
        // duration is computed from the unfiltered list.
        total += a ? a->getDuration() : 0;
    }
    return total;
}

// Sees the unfiltered list too; a null counts as 0, and so does an empty list.
float longestDuration(const std::vector<FiniteTimeActionPtr>& actions) {
    float longest = 0;
    for (const auto& a : actions) {
        longest = std::max(longest, a ? a->getDuration() : 0.0f);
    }
    return longest;
}

}  // namespace

// ---- FadeTo / FadeIn / FadeOut / DelayTime ----

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}
// Passes on only the constructor arguments. from_ is left out because the copy reads it from its
// own target when it starts.
ActionPtr FadeTo::clone() const {
    return std::make_shared<FadeTo>(duration_, to_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_ == nullptr) {
        return;
    }
    // Rounds instead of truncating: from 255 to 0 at t = 0.5 gives 127.5, stored as 128. The cast
    // relies on t not being negative, which could push the value outside 0..255.
    target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(from_, to_, t))));
}

std::shared_ptr<FadeIn> FadeIn::create(float duration) {
    return std::make_shared<FadeIn>(duration);
}
ActionPtr FadeIn::clone() const {
    return std::make_shared<FadeIn>(duration_);
}

std::shared_ptr<FadeOut> FadeOut::create(float duration) {
    return std::make_shared<FadeOut>(duration);
}
// Needs no opacity argument, since the FadeOut constructor fixes the end value at 0.
ActionPtr FadeOut::clone() const {
    return std::make_shared<FadeOut>(duration_);
}

std::shared_ptr<DelayTime> DelayTime::create(float duration) {
    return std::make_shared<DelayTime>(duration);
}
ActionPtr DelayTime::clone() const {
    return std::make_shared<DelayTime>(duration_);
}

// ---- MoveTo / MoveBy / ScaleTo ----

std::shared_ptr<MoveTo> MoveTo::create(float duration, const Vec2& to) {
    return std::make_shared<MoveTo>(duration, to);
}
ActionPtr MoveTo::clone() const {
    return std::make_shared<MoveTo>(duration_, to_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getPosition() : Vec2();
}

void MoveTo::update(float t) {
    if (target_ != nullptr) {
        target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
    }
}

std::shared_ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return std::make_shared<MoveBy>(duration, delta);
}
ActionPtr MoveBy::clone() const {
    return std::make_shared<MoveBy>(duration_, delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getPosition() : Vec2();
}

void MoveBy::update(float t) {
    if (target_ != nullptr) {
        // The end point is rebuilt from the stored start, not from the node's present position, so
        // steps do not add up errors. From x = 10 with a delta of 100, t = 0.25 sets x to 35,
        // whatever moved the node in between.
        Vec2 to = from_ + delta_;
        target_->setPosition(lerp(from_.x, to.x, t), lerp(from_.y, to.y, t));
    }
}

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::make_shared<ScaleTo>(duration, sx, sy);
}
ActionPtr ScaleTo::clone() const {
    return std::make_shared<ScaleTo>(duration_, toX_, toY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Each axis keeps its own start, so a node scaled 1 by 2 reaches a uniform target on both axes
    // at the same moment.
    fromX_ = target ? target->getScaleX() : 1;
    fromY_ = target ? target->getScaleY() : 1;
}

void ScaleTo::update(float t) {
    if (target_ != nullptr) {
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
    }
}

// ---- instant ----

std::shared_ptr<Show> Show::create() {
    return std::make_shared<Show>();
}
ActionPtr Show::clone() const {
    return std::make_shared<Show>();
}
void Show::update(float) {
    if (target_ != nullptr) {
        target_->setVisible(true);
    }
}

std::shared_ptr<Hide> Hide::create() {
    return std::make_shared<Hide>();
}
ActionPtr Hide::clone() const {
    return std::make_shared<Hide>();
}
void Hide::update(float) {
    if (target_ != nullptr) {
        target_->setVisible(false);
    }
}

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    // An empty function is reported but still gives a valid action, so a container built with it
    // keeps its member.
    if (!fn) {
        log("CallFunc: empty function; the call will do nothing");
    }
    return std::make_shared<CallFunc>(std::move(fn));
}
ActionPtr CallFunc::clone() const {
    // Copies the std::function: values captured by copy are duplicated, while captured pointers
    // and references still lead to the same objects.
    return std::make_shared<CallFunc>(fn_);
}
void CallFunc::update(float) {
    if (fn_) {
        fn_();
    }
}

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return std::make_shared<RemoveSelf>(cleanup);
}
ActionPtr RemoveSelf::clone() const {
    return std::make_shared<RemoveSelf>(cleanup_);
}
void RemoveSelf::update(float) {
    // With cleanup this stops the action itself, so target_ must not be read afterwards.
    Node* target = target_;
    if (target != nullptr) {
        target->removeFromParentAndCleanup(cleanup_);
    }
}

// ---- Sequence ----

Sequence::Sequence(std::vector<FiniteTimeActionPtr> actions)
    : ActionInterval(sumOfDurations(actions)),
      actions_(withoutNulls(std::move(actions), "Sequence")) {}

std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

ActionPtr Sequence::clone() const {
    return std::make_shared<Sequence>(cloneAll(actions_));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only rewinds; the first member is started in advance(). Starting each member late lets it
    // read the node as its predecessor left it, and the rewind lets a Repeat run the sequence
    // again.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one member is in flight. Earlier ones were stopped in advance() as they finished,
    // and later ones were never started.
    if (currentStarted_ && current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

double Sequence::advance(double dt) {
    if (done_) {
        return dt;
    }
    // With 0.0 as the first argument, std::max turns NaN into 0 as well as negative times.
    double left = std::max(0.0, dt);
    elapsed_ += left;
    // Taken before any member code runs, so the check below asks about this run and not a later
    // one.
    unsigned run = run_;
    while (current_ < actions_.size()) {
        // The local pointer keeps the member alive while its own code is on the stack.
        FiniteTimeActionPtr member = actions_[current_];
        if (!currentStarted_) {
            member->startWithTarget(target_);
            currentStarted_ = true;
        }
        left = member->advance(left);
        // stillRunning() comes first: once the run is over, the sequence's state must not be
        // advanced. With members of 0.5 s and 0.3 s, a dt of 0.6 leaves 0.1 for the second, which
        // is still running, so 0 is returned.
        if (!stillRunning(run) || !member->isDone()) {
            return 0;
        }
        member->stop();
        ++current_;
        currentStarted_ = false;
    }
    // Reached at once by an empty sequence, which hands back all its time.
    done_ = true;
    return left;
}

// ---- Spawn ----

Spawn::Spawn(std::vector<FiniteTimeActionPtr> actions)
    : ActionInterval(longestDuration(actions)),
      actions_(withoutNulls(std::move(actions), "Spawn")) {}

std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

ActionPtr Spawn::clone() const {
    return std::make_shared<Spawn>(cloneAll(actions_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the marks of a previous run, so every member takes part again.
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) {
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    // The second bound covers a stop before the first start, when finished_ is still empty.
    for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) {
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

double Spawn::advance(double dt) {
    if (done_) {
        return dt;
    }
    double left = std::max(0.0, dt);
    elapsed_ += left;
    unsigned run = run_;
    // The spawn ends when its longest member does, so it passes on the smallest leftover.
    double leftover = left;
    bool anyRunning = false;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeActionPtr member = actions_[i];
        // Every member gets the full step, not what another one left over, because they run in
        // parallel.
        double memberLeft = member->advance(left);
        if (!stillRunning(run)) {
            return 0;
        }
        if (member->isDone()) {
            // Marked before stop(), so a Spawn::stop() arriving from inside that call skips this
            // member.
            finished_[i] = true;
            member->stop();
            // With members of 0.2 s and 0.5 s and a first dt of 0.6, the leftovers are 0.4 and
            // 0.1, and 0.1 is passed on. Members finished in earlier frames are skipped above and
            // do not count.
            leftover = std::min(leftover, memberLeft);
        } else {
            anyRunning = true;
        }
    }
    if (anyRunning) {
        return 0;
    }
    done_ = true;
    return leftover;
}

// ---- Repeat ----

Repeat::Repeat(FiniteTimeActionPtr action, unsigned times)
    : ActionInterval(action ? action->getDuration() * static_cast<float>(times) : 0),
      inner_(std::move(action)),
      times_(inner_ ? times : 0) {}

std::shared_ptr<Repeat> Repeat::create(FiniteTimeActionPtr action, unsigned times) {
    if (!action) {
        log("Repeat: null action refused");
        return nullptr;
    }
    return std::make_shared<Repeat>(std::move(action), times);
}

ActionPtr Repeat::clone() const {
    // The constructor accepts null, unlike create(), so a clone must cope with it.
    if (!inner_) {
        return std::make_shared<Repeat>(nullptr, 0);
    }
    return std::make_shared<Repeat>(std::static_pointer_cast<FiniteTimeAction>(inner_->clone()),
                                    times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    // The constructor forces times_ to 0 for a null action, so this test also guards the inner_
    // pointer.
    if (times_ > 0) {
        inner_->startWithTarget(target);
    }
}

void Repeat::stop() {
    // After the last run count_ equals times_ and advance() has already stopped the inner action,
    // so it is not stopped twice.
    if (count_ < times_) {
        inner_->stop();
    }
    ActionInterval::stop();
}

double Repeat::advance(double dt) {
    if (done_) {
        return dt;
    }
    double left = std::max(0.0, dt);
    elapsed_ += left;
    if (times_ == 0) {
        done_ = true;
        return left;
    }
    unsigned run = run_;
    FiniteTimeActionPtr inner = inner_;
    while (true) {
        // Several runs can fit in one call: an inner action of 0.2 s given 0.5 finishes twice and
        // starts its third run with 0.1. The loop is bounded by times_, even if a run takes no
        // time.
        left = inner->advance(left);
        if (!stillRunning(run) || !inner->isDone()) {
            return 0;
        }
        inner->stop();
        if (++count_ >= times_) {
            done_ = true;
            return left;
        }
        // Restarting before the leftover is spent makes the inner action read its start values
        // afresh.
        inner->startWithTarget(target_);
    }
}

// ---- RepeatForever ----

std::shared_ptr<RepeatForever> RepeatForever::create(FiniteTimeActionPtr action) {
    if (!action) {
        log("RepeatForever: null action refused");
        return nullptr;
    }
    return std::make_shared<RepeatForever>(std::move(action));
}

ActionPtr RepeatForever::clone() const {
    if (!inner_) {
        return std::make_shared<RepeatForever>(nullptr);
    }
    return std::make_shared<RepeatForever>(
        std::static_pointer_cast<FiniteTimeAction>(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) {
        inner_->startWithTarget(target);
    }
}

void RepeatForever::stop() {
    if (inner_) {
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!inner_) {
        return;
    }
    // Kept as double, so the remainder carried through many short runs loses little precision.
    double left = std::max(0.0f, dt);
    unsigned run = run_;
    FiniteTimeActionPtr inner = inner_;
    // A member that takes (next to) no time would otherwise loop forever within one frame.
    bool oncePerFrame = inner->getDuration() <= TIME_EPSILON;
    while (true) {
        // Leftover time flows into the next run: an inner action of 0.1 s given 0.25 completes
        // twice and is 0.05 into its third run.
        left = inner->advance(left);
        if (!stillRunning(run) || !inner->isDone()) {
            return;
        }
        inner->stop();
        inner->startWithTarget(target_);
        // Tested after the restart, so the next frame finds the inner action already started.
        // Whatever time remained in this frame is dropped.
        if (oncePerFrame) {
            return;
        }
    }
}

}  // namespace eng
