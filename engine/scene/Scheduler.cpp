// Keyed timers and per-frame updates. Entries removed while a frame runs are only marked and are
// swept afterwards, so a callback can unschedule anything (itself included) without pulling the
// entry out from under the loop.
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/base/Log.h"

namespace eng {

struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key;
    SchedulerFunc callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    double elapsed = 0;  // since the last call (or since scheduling)
    unsigned calls = 0;
    bool removed = false;
    // Frame in which the timer was (re)scheduled; it starts counting in the frame after.
    unsigned long long startFrame = 0;
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    unsigned long long arrival = 0;
    SchedulerFunc callback;
    bool removed = false;
};

size_t Scheduler::TimerIdHash::operator()(const TimerId& id) const {
    size_t h = std::hash<const void*>()(id.target);
    return h ^ (std::hash<std::string>()(id.key) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

namespace {

// Negative or NaN times from game code are a bug, but not one worth a crash or a stuck timer.
double sanitizeTime(float value, const char* what, const std::string& key) {
    if (std::isfinite(value) && value >= 0) {
        return value;
    }
    log("Scheduler: %s %f for '%s' is not a valid time; using 0", what, value, key.c_str());
    return 0;
}

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(SchedulerFunc cb, const void* target, const std::string& key,
                         float interval, unsigned repeat, float delay, bool paused) {
    if (!cb) {
        log("Scheduler: empty callback for '%s' refused", key.c_str());
        return;
    }
    if (paused) {
        pauseTarget(target);
    }
    double safeInterval = sanitizeTime(interval, "interval", key);
    double safeDelay = sanitizeTime(delay, "delay", key);

    auto found = timerIndex_.find(TimerId{target, key});
    if (found != timerIndex_.end()) {
        Timer* t = found->second;
        t->interval = safeInterval;
        t->delay = safeDelay;
        t->repeat = repeat;
        t->elapsed = 0;
        t->calls = 0;
        t->startFrame = frame_;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(cb);
    timer->interval = safeInterval;
    timer->delay = safeDelay;
    timer->repeat = repeat;
    timer->startFrame = frame_;
    timerIndex_.emplace(TimerId{target, key}, timer.get());
    ++timersPerTarget_[target];
    timers_.push_back(std::move(timer));
}

void Scheduler::scheduleOnce(SchedulerFunc cb, const void* target, const std::string& key,
                             float delay, bool paused) {
    schedule(std::move(cb), target, key, 0, 0, delay, paused);
}

void Scheduler::removeTimer(Timer* timer) {
    if (timer->removed) {
        return;
    }
    timer->removed = true;
    timerIndex_.erase(TimerId{timer->target, timer->key});
    auto count = timersPerTarget_.find(timer->target);
    if (count != timersPerTarget_.end() && --count->second == 0) {
        timersPerTarget_.erase(count);
    }
    needsCompaction_ = true;
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    auto found = timerIndex_.find(TimerId{target, key});
    if (found != timerIndex_.end()) {
        removeTimer(found->second);
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (timersPerTarget_.count(target) != 0) {
        for (auto& t : timers_) {
            if (t->target == target) {
                removeTimer(t.get());
            }
        }
    }
    unscheduleUpdate(target);
}

void Scheduler::forgetTarget(const void* target) {
    unscheduleAllForTarget(target);
    pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) {
        removeTimer(t.get());
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (auto& u : *list) {
            if (u->priority != PRIORITY_SYSTEM) {
                removeUpdate(u.get());
            }
        }
    }
    pausedTargets_.clear();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return timerIndex_.count(TimerId{target, key}) != 0;
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    auto pos =
        std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
            if (a->priority != b->priority) {
                return a->priority < b->priority;
            }
            return a->arrival < b->arrival;
        });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(const void* target, int priority, SchedulerFunc cb, bool paused) {
    if (!cb) {
        log("Scheduler: empty update callback refused");
        return;
    }
    if (paused) {
        pauseTarget(target);
    }
    // Replacing means a new entry: the old callback may be the one running right now.
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->arrival = ++updateArrival_;
    entry->callback = std::move(cb);
    updateIndex_[target] = entry.get();
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::removeUpdate(UpdateEntry* entry) {
    if (entry->removed) {
        return;
    }
    entry->removed = true;
    auto found = updateIndex_.find(entry->target);
    if (found != updateIndex_.end() && found->second == entry) {
        updateIndex_.erase(found);
    }
    needsCompaction_ = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto found = updateIndex_.find(target);
    if (found != updateIndex_.end()) {
        removeUpdate(found->second);
    }
}

void Scheduler::pauseTarget(const void* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return !pausedTargets_.empty() && pausedTargets_.count(target) != 0;
}

size_t Scheduler::size() const {
    return timerIndex_.size() + updateIndex_.size();
}

void Scheduler::compact() {
    if (!needsCompaction_ || updating_) {
        return;
    }
    needsCompaction_ = false;
    // Dropping a callback can destroy a node it captured, and that node's destructor calls back
    // in here; so the lists are put right first and the dead entries destroyed last.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    auto sweep = [](auto& list, auto& dead) {
        auto live = std::stable_partition(list.begin(), list.end(),
                                          [](const auto& e) { return !e->removed; });
        std::move(live, list.end(), std::back_inserter(dead));
        list.erase(live, list.end());
    };
    sweep(timers_, deadTimers);
    sweep(updates_, deadUpdates);
    std::vector<std::unique_ptr<UpdateEntry>> pending = std::move(pendingUpdates_);
    pendingUpdates_.clear();
    for (auto& u : pending) {
        if (u->removed) {
            deadUpdates.push_back(std::move(u));
        } else {
            insertUpdate(std::move(u));
        }
    }
}

void Scheduler::runTimer(Timer& t, double dt) {
    if (t.startFrame == frame_) {
        return;
    }
    t.elapsed += dt;
    // Loops for catch-up: a 0.2 s timer in a 1 s frame is due five times.
    while (!t.removed && t.startFrame != frame_ && !isTargetPaused(t.target)) {
        bool waitingForDelay = t.calls == 0 && t.delay > 0;
        double wait = waitingForDelay ? t.delay : t.interval;
        if (t.elapsed + TIME_EPSILON < wait) {
            return;
        }
        bool perFrame = t.interval <= 0;
        float arg = perFrame ? static_cast<float>(dt) : static_cast<float>(wait);
        t.elapsed = perFrame ? 0 : t.elapsed - wait;
        ++t.calls;
        // Gone before its last call, so the callback can schedule the same key afresh.
        if (t.repeat != REPEAT_FOREVER && t.calls > t.repeat) {
            removeTimer(&t);
        }
        t.callback(arg);
        if (perFrame) {
            return;
        }
    }
}

void Scheduler::update(float dt) {
    if (updating_) {
        log("Scheduler: update() called from inside a scheduler callback; ignored");
        return;
    }
    double step = dt;
    if (!std::isfinite(dt) || dt < 0) {
        log("Scheduler: frame time %f is not valid; using 0", dt);
        step = 0;
    }
    compact();
    ++frame_;
    updating_ = true;

    // Entries added while the frame runs sit past these counts (or in pendingUpdates_) and wait
    // for the next frame.
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry* u = updates_[i].get();
        if (!u->removed && !isTargetPaused(u->target)) {
            u->callback(static_cast<float>(step));
        }
    }
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        if (!t->removed && !isTargetPaused(t->target)) {
            runTimer(*t, step);
        }
    }

    updating_ = false;
    needsCompaction_ = needsCompaction_ || !pendingUpdates_.empty();
    compact();
}

}  // namespace eng
