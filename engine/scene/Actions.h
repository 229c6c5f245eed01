// The actions the game uses: fades, moves, scales, show/hide, calls, removal, and the
// containers (Sequence, Spawn, Repeat, RepeatForever). All progress is linear.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace eng {

// ---- timed ----

// From the opacity the node has when the action starts to `opacity`; ends exactly on it.
class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t from_ = 255;
    uint8_t to_;
};

// FadeTo 255 (from the current opacity, not from 0).
class FadeIn : public FadeTo {
public:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    static std::shared_ptr<FadeIn> create(float duration);
    ActionPtr clone() const override;
};

// FadeTo 0.
class FadeOut : public FadeTo {
public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static std::shared_ptr<FadeOut> create(float duration);
    ActionPtr clone() const override;
};

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    static std::shared_ptr<DelayTime> create(float duration);
    ActionPtr clone() const override;
};

// From the position at start to `to`; ends exactly on it.
class MoveTo : public ActionInterval {
public:
    MoveTo(float duration, Vec2 to) : ActionInterval(duration), to_(to) {}
    static std::shared_ptr<MoveTo> create(float duration, const Vec2& to);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_;
    Vec2 to_;
};

// By `delta` from the position at start (each run of a Repeat moves on from where it ended).
class MoveBy : public ActionInterval {
public:
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    static std::shared_ptr<MoveBy> create(float duration, const Vec2& delta);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 from_;
    Vec2 delta_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), toX_(sx), toY_(sy) {}
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float fromX_ = 1, fromY_ = 1;
    float toX_, toY_;
};

// ---- instant ----

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    ActionPtr clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    ActionPtr clone() const override;
    void update(float t) override;
};

// The function may remove its node or replace the whole scene: the container it runs in stops
// right there and nothing after it runs on a node that was cleaned up.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    ActionPtr clone() const override;
    void update(float t) override;

private:
    std::function<void()> fn_;
};

class RemoveSelf : public ActionInstant {
public:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
    ActionPtr clone() const override;
    void update(float t) override;

private:
    bool cleanup_;
};

// ---- containers ----

// Runs its members one after another. Time a member does not need goes on to the next one in the
// same frame, so instant members right after a timed one run in the frame where it ends.
class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<FiniteTimeActionPtr> actions);
    // Null members are dropped with a log line.
    static std::shared_ptr<Sequence> create(std::vector<FiniteTimeActionPtr> actions);
    template <class... A>
    requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteTimeActionPtr> &&
                                  ...)) static std::shared_ptr<Sequence> create(A&&... actions) {
        return create(std::vector<FiniteTimeActionPtr>{FiniteTimeActionPtr(actions)...});
    }
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;

private:
    std::vector<FiniteTimeActionPtr> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its members side by side; done when the longest one is.
class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<FiniteTimeActionPtr> actions);
    static std::shared_ptr<Spawn> create(std::vector<FiniteTimeActionPtr> actions);
    template <class... A>
    requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteTimeActionPtr> &&
                                  ...)) static std::shared_ptr<Spawn> create(A&&... actions) {
        return create(std::vector<FiniteTimeActionPtr>{FiniteTimeActionPtr(actions)...});
    }
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;

private:
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<bool> finished_;
};

// Runs `action` `times` times back to back (0 = finishes at once without running it).
class Repeat : public ActionInterval {
public:
    Repeat(FiniteTimeActionPtr action, unsigned times);
    // A null action gives nullptr and a log line.
    static std::shared_ptr<Repeat> create(FiniteTimeActionPtr action, unsigned times);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;

private:
    FiniteTimeActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
};

// Runs `action` again and again until stopped. A member that takes no time runs once per frame
// (not endlessly within one frame).
class RepeatForever : public Action {
public:
    explicit RepeatForever(FiniteTimeActionPtr action) : inner_(std::move(action)) {}
    static std::shared_ptr<RepeatForever> create(FiniteTimeActionPtr action);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    FiniteTimeActionPtr inner_;
};

}  // namespace eng
