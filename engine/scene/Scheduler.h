// Game time: keyed timers and per-frame updates, advanced once per frame by the Director.
// Timers never drift: elapsed time is kept in double and each call uses up exactly one interval.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng {

constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max() - 1;
using SchedulerFunc = std::function<void(float)>;

class Scheduler {
public:
    // Engine services (the action manager) update at this priority: before any game code and
    // they survive unscheduleAll().
    static constexpr int PRIORITY_SYSTEM = std::numeric_limits<int>::min();
    // Slack when comparing elapsed time with a due time, so 12 frames of 1/60 s count as 0.2 s.
    static constexpr double TIME_EPSILON = 1e-6;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A timer is identified by (target, key). The first call comes `delay` seconds after
    // scheduling (or one `interval` when delay is 0), then every `interval`. repeat = calls
    // AFTER the first (0 = once), REPEAT_FOREVER = without end. interval 0 = once per frame.
    // Scheduling a (target, key) that is already scheduled only updates interval, repeat and
    // delay: the callback stays, there is no second entry, and its elapsed time restarts.
    // paused = true pauses the target; false leaves the target's pause state as it is.
    void schedule(SchedulerFunc cb, const void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void scheduleOnce(SchedulerFunc cb, const void* target, const std::string& key, float delay,
                      bool paused);
    void unschedule(const void* target, const std::string& key);
    // Timers and the per-frame update of the target; its pause state stays.
    void unscheduleAllForTarget(const void* target);
    // All of the above and the pause state: for a target that is going away, so a new object at
    // the same address starts clean.
    void forgetTarget(const void* target);
    // Everything except updates at PRIORITY_SYSTEM; pause states are forgotten too.
    void unscheduleAll();
    bool isScheduled(const void* target, const std::string& key) const;

    // Per-frame update of a target, run before the keyed timers, lower priority first (equal
    // priorities in the order they were scheduled). Scheduling it again replaces the callback
    // and priority.
    void scheduleUpdate(const void* target, int priority, SchedulerFunc cb, bool paused);
    void unscheduleUpdate(const void* target);

    // A paused target's timers and update do not advance at all. Pausing a target that has
    // nothing scheduled yet still counts: what it schedules later starts paused.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Advances every timer by dt. Callbacks may schedule and unschedule anything, themselves
    // and their target included: what is unscheduled does not fire again this frame, what is
    // scheduled starts counting from the next frame. An interval timer that is due several
    // times in a long frame fires that many times, each call receiving its interval (the first
    // call after a delay receives the delay); a per-frame timer receives the frame's dt.
    void update(float dt);

    // Number of live timers plus per-frame updates (for tests and the stats overlay).
    size_t size() const;

private:
    struct Timer;
    struct UpdateEntry;
    struct TimerId {
        const void* target;
        std::string key;
        bool operator==(const TimerId&) const = default;
    };
    struct TimerIdHash {
        size_t operator()(const TimerId& id) const;
    };

    void runTimer(Timer& timer, double dt);
    void removeTimer(Timer* timer);
    void removeUpdate(UpdateEntry* entry);
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void compact();

    // Timers in the order they were scheduled; removal during update only marks them, and the
    // dead entries are swept after the frame so running code never loses its entry.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<TimerId, Timer*, TimerIdHash> timerIndex_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;         // sorted by (priority, arrival)
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;  // added during update()
    std::unordered_map<const void*, UpdateEntry*> updateIndex_;
    std::unordered_map<const void*, size_t> timersPerTarget_;
    std::unordered_set<const void*> pausedTargets_;
    unsigned long long frame_ = 0;
    bool updating_ = false;
    bool needsCompaction_ = false;
    unsigned long long updateArrival_ = 0;
};

}  // namespace eng
