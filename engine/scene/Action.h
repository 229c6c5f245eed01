// The base of everything a node can run over time: instant actions, timed (interval) actions and
// the containers that chain them. Time is fed in by the ActionManager, one step per frame.
#pragma once

#include <memory>

namespace eng {

class Node;
class Action;
class FiniteTimeAction;
class ActionInterval;
class ActionInstant;
using ActionPtr = std::shared_ptr<Action>;
using FiniteTimeActionPtr = std::shared_ptr<FiniteTimeAction>;
using ActionIntervalPtr = std::shared_ptr<ActionInterval>;
using ActionInstantPtr = std::shared_ptr<ActionInstant>;

// An action runs on one target at a time; run a clone() to play the same thing on another node.
class Action {
public:
    static constexpr int INVALID_TAG = -1;
    // Finished actions report done once elapsed time is within this of their duration, so six
    // frames of 1/60 s finish a 0.1 s fade.
    static constexpr double TIME_EPSILON = 1e-6;

    virtual ~Action() = default;
    virtual ActionPtr clone() const = 0;

    // Called by the ActionManager before the first step (and by containers before each run of a
    // member). Resets the action so it can be run again.
    virtual void startWithTarget(Node* target);
    // Detaches from the target: after stop() the action never touches the node again. Called
    // when it finishes, is removed, or its node is cleaned up (possibly from inside its own step).
    virtual void stop();
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1] to the target.
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // Containers compare this before and after running a member: if the member's call stopped
    // or restarted the container (its node was cleaned up, or the action was run again), the
    // container must not go on with the old run.
    bool stillRunning(unsigned run) const { return target_ != nullptr && run_ == run; }

    Node* target_ = nullptr;
    bool done_ = false;
    unsigned run_ = 0;  // bumped by every start

private:
    int tag_ = INVALID_TAG;
};

// An action with a known length. advance() is what containers use: it also tells how much of dt
// was not needed, which the next member of a sequence receives so no time is lost.
class FiniteTimeAction : public Action {
public:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float getDuration() const { return duration_; }

    void step(float dt) override { advance(dt); }
    // Moves the action on by dt; returns the part of dt left over after it finished (0 while it
    // is still running).
    virtual double advance(double dt) = 0;

protected:
    float duration_;
};

// Runs over its duration; update(t) gets the linear progress, ending on exactly 1.
class ActionInterval : public FiniteTimeAction {
public:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0;
};

// Does its work in one go, the first time it is stepped, and passes all of dt on.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant() : FiniteTimeAction(0) {}
    double advance(double dt) override;
};

}  // namespace eng
