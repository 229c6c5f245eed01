// The scheduler on its own: call counts without drift, delay and catch-up rules, (target, key)
// identity, changes made from inside callbacks, pausing, and per-frame updates by priority.
#include "engine/scene/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {

// Drives a Scheduler by hand: a test registers callbacks under a target and a key, feeds update()
// chosen frame times, and checks which callbacks ran, in which frame and with what argument. No
// Director or real clock is involved, so elapsed time is exactly the sum of the frames passed in.
// Many callbacks capture the test's locals by reference, so those locals must live for as long as
// update() may still call them. The later groups change the scheduler from inside a running
// callback, where the order of effects within one frame matters.
constexpr float k60 = 1.0f / 60;
constexpr float k30 = 1.0f / 30;

// Targets are only compared by address.
struct SchedulerFixture : ::testing::Test {
    // GoogleTest builds a new fixture object for each test, so timers and pause states cannot
    // carry over. The aliases further down reuse this fixture under other suite names, which
    // groups the tests in the output.
    Scheduler scheduler;
    // The values are never read; the two variables only supply distinct addresses.
    int targetA = 0, targetB = 0;
    const void* a = &targetA;
    const void* b = &targetB;
};

using SchedulerTiming = SchedulerFixture;

// Runs the same 0.2 s timer for one and for sixty seconds; if rounding error built up, the 300
// expected calls would come out one short or one over.
TEST_F(SchedulerTiming, IntervalTimersDoNotDrift) {
    // 0.01 + 0.03 + 0.045 + 0.015 = 0.1 s per four frames.
    const std::vector<float> uneven = {0.01f, 0.03f, 0.045f, 0.015f};
    struct Case {
        const char* what;
        std::vector<float> pattern;
        int frames;
        int expectedCalls;
    };
    // Expected calls are total time / 0.2: 40 uneven frames are ten rounds of 0.1 s, so 1 / 0.2 =
    // 5. The last two rows pin the boundary: 11 frames reach 0.183 s and give nothing, 12 reach
    // 0.2 s and must fire although 1/60 has no exact float value.
    const Case cases[] = {
        {"one second at 60 Hz", {k60}, 60, 5},
        {"sixty seconds at 60 Hz", {k60}, 3600, 300},
        {"one second at 30 Hz", {k30}, 30, 5},
        {"sixty seconds at 30 Hz", {k30}, 1800, 300},
        {"one second, uneven frames", uneven, 40, 5},
        {"sixty seconds, uneven frames", uneven, 2400, 300},
        {"just short of the first call", {k60}, 11, 0},
        {"exactly the first call (12 x 1/60)", {k60}, 12, 1},
    };
    for (const auto& c : cases) {
        // A new scheduler for each row. On a shared one (a, "t") would still be scheduled, and the
        // first row's callback, with references to dead locals, would be kept.
        Scheduler s;
        int calls = 0;
        std::vector<float> args;
        s.schedule([&](float dt) { ++calls, args.push_back(dt); }, a, "t", 0.2f, REPEAT_FOREVER, 0,
                   false);
        for (int i = 0; i < c.frames; ++i) {
            // The modulo repeats the pattern, so a one-element pattern means a constant frame
            // rate.
            s.update(c.pattern[i % c.pattern.size()]);
        }
        EXPECT_EQ(calls, c.expectedCalls) << c.what;
        for (float dt : args) {
            ASSERT_FLOAT_EQ(dt, 0.2f) << c.what << ": each call receives the interval";
        }
    }
}

TEST_F(SchedulerTiming, FirstCallComesAfterTheDelayThenEveryInterval) {
    std::vector<int> callFrames;
    std::vector<float> args;
    // Declared outside the loop and captured by reference, so the callback records the frame being
    // run.
    int frame = 0;
    scheduler.schedule([&](float dt) { callFrames.push_back(frame), args.push_back(dt); }, a, "t",
                       0.2f, REPEAT_FOREVER, 0.3f, false);
    for (frame = 1; frame <= 20; ++frame) {  // 0.05 s frames: one second
        scheduler.update(0.05f);
    }
    // 0.3 / 0.05 = 6 frames to the first call, then 0.2 / 0.05 = 4 between calls. The next would
    // be frame 22, past the end of the loop.
    EXPECT_EQ(callFrames, (std::vector<int>{6, 10, 14, 18})) << "t = 0.3, 0.5, 0.7, 0.9";
    ASSERT_EQ(args.size(), 4u);
    EXPECT_FLOAT_EQ(args[0], 0.3f) << "the first call receives the delay";
    EXPECT_FLOAT_EQ(args[1], 0.2f);
}

TEST_F(SchedulerTiming, ScheduleOnceFiresOnceAtItsDelay) {
    std::vector<int> callFrames;
    int frame = 0;
    scheduler.scheduleOnce([&](float) { callFrames.push_back(frame); }, a, "once", 3.5f, false);
    for (frame = 1; frame <= 300; ++frame) {
        scheduler.update(k60);
    }
    // 3.5 s x 60 = frame 210; the other 90 frames show that it does not fire again.
    EXPECT_EQ(callFrames, (std::vector<int>{210}));
    EXPECT_FALSE(scheduler.isScheduled(a, "once"));
}

TEST_F(SchedulerTiming, RepeatCountsCallsAfterTheFirst) {
    struct Case {
        unsigned repeat;
        int expectedCalls;
    };
    // The repeat value excludes the first call, so 0 means one call and 2 means three. Ten frames
    // leave room for extra calls to show up.
    for (const Case c : {Case{0, 1}, Case{2, 3}}) {
        Scheduler s;
        int calls = 0;
        s.schedule([&](float) { ++calls; }, a, "t", 0.1f, c.repeat, 0, false);
        for (int i = 0; i < 10; ++i) {
            s.update(0.1f);
        }
        EXPECT_EQ(calls, c.expectedCalls) << "repeat " << c.repeat;
        EXPECT_FALSE(s.isScheduled(a, "t"));
    }
}

TEST_F(SchedulerTiming, ALongFrameCatchesUp) {
    std::vector<float> interval, perFrame;
    scheduler.schedule([&](float dt) { interval.push_back(dt); }, a, "i", 0.2f, REPEAT_FOREVER, 0,
                       false);
    scheduler.schedule([&](float dt) { perFrame.push_back(dt); }, a, "f", 0, REPEAT_FOREVER, 0,
                       false);
    scheduler.update(1.0f);
    // One frame of 1.0 s holds five intervals of 0.2 s, and each catch-up call receives 0.2 rather
    // than the frame time. The zero-interval timer instead gets the whole 1.0 in one call.
    EXPECT_EQ(interval, (std::vector<float>(5, 0.2f)));
    EXPECT_EQ(perFrame, (std::vector<float>{1.0f})) << "a per-frame timer runs once per frame";

    int limited = 0;
    scheduler.schedule([&](float) { ++limited; }, b, "r", 0.2f, 1, 0, false);
    scheduler.update(1.0f);
    // Repeat 1 allows two calls, although the frame has time for five.
    EXPECT_EQ(limited, 2) << "catch-up never exceeds the repeat count";
}

// ---- identity and re-scheduling ----

using SchedulerIdentity = SchedulerFixture;

TEST_F(SchedulerIdentity, TargetAndKeyIdentifyATimer) {
    int aCalls = 0, bCalls = 0, otherKey = 0;
    scheduler.schedule([&](float) { ++aCalls; }, a, "t", 0, REPEAT_FOREVER, 0, false);
    scheduler.schedule([&](float) { ++bCalls; }, b, "t", 0, REPEAT_FOREVER, 0, false);
    scheduler.schedule([&](float) { ++otherKey; }, a, "u", 0, REPEAT_FOREVER, 0, false);
    EXPECT_EQ(scheduler.size(), 3u);
    // Must remove one entry only: (b, "t") shares the key and (a, "u") shares the target, and both
    // still run.
    scheduler.unschedule(a, "t");
    scheduler.update(k60);
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 1);
    EXPECT_EQ(otherKey, 1);
    scheduler.unscheduleAllForTarget(a);
    EXPECT_FALSE(scheduler.isScheduled(a, "u"));
    EXPECT_TRUE(scheduler.isScheduled(b, "t"));
}

TEST_F(SchedulerIdentity, ReschedulingUpdatesTimingKeepsTheCallbackAndRestartsElapsed) {
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, a, "t", 0.2f, REPEAT_FOREVER, 0, false);
    scheduler.update(0.15f);
    scheduler.schedule([&](float) { ++second; }, a, "t", 0.2f, REPEAT_FOREVER, 0, false);
    EXPECT_EQ(scheduler.size(), 1u) << "no second entry";
    scheduler.update(0.1f);
    // Without the restart, 0.15 + 0.1 = 0.25 s would already have passed the 0.2 s interval.
    EXPECT_EQ(first, 0) << "elapsed time restarted at the reschedule";
    scheduler.update(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "the original callback stays";

    // The empty lambda is ignored because the key is still scheduled; only interval and repeat
    // change. The next call therefore comes at 0.2 + 0.3 = 0.5 s, still counts in `first`, and is
    // the last one since repeat is 0.
    scheduler.schedule([](float) {}, a, "t", 0.5f, 0, 0, false);
    scheduler.update(0.2f);
    EXPECT_EQ(first, 1) << "the new interval applies";
    scheduler.update(0.3f);
    EXPECT_EQ(first, 2);
    EXPECT_FALSE(scheduler.isScheduled(a, "t")) << "and the new repeat";
}

// ---- changes from inside callbacks ----

using SchedulerReentrancy = SchedulerFixture;

TEST_F(SchedulerReentrancy, CallbacksMayScheduleAndUnscheduleAnything) {
    std::vector<std::string> calls;
    scheduler.schedule(
        [&](float) {
            calls.push_back("first");
            // The callback unschedules itself and then goes on using its captures, so the
            // scheduler has to keep the running function alive until it returns.
            scheduler.unschedule(a, "first");
            // "later" was registered after this timer and is still due in this frame, so removing
            // it here must cancel a call that is already pending.
            scheduler.unschedule(b, "later");
            scheduler.schedule([&](float) { calls.push_back("new"); }, b, "new", 0, REPEAT_FOREVER,
                               0, false);
        },
        a, "first", 0, REPEAT_FOREVER, 0, false);
    scheduler.schedule([&](float) { calls.push_back("later"); }, b, "later", 0, REPEAT_FOREVER, 0,
                       false);
    scheduler.update(k60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}))
        << "what is unscheduled does not fire again this frame; what is new waits a frame";
    scheduler.update(k60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "new"}));
}

TEST_F(SchedulerReentrancy, RemovingTheTargetsTimersFromInsideOne) {
    int calls = 0, sibling = 0;
    scheduler.schedule(
        [&](float) {
            ++calls;
            // Runs with 0.9 s of the frame still to catch up, which would mean nine more calls.
            // The sibling (a, "u") goes too, before its turn comes.
            scheduler.forgetTarget(a);
        },
        a, "t", 0.1f, REPEAT_FOREVER, 0, false);
    scheduler.schedule([&](float) { ++sibling; }, a, "u", 0, REPEAT_FOREVER, 0, false);
    scheduler.update(1.0f);
    EXPECT_EQ(calls, 1) << "catch-up stops once the timer is gone";
    EXPECT_EQ(sibling, 0);
    EXPECT_EQ(scheduler.size(), 0u);
}

// The first call comes 0.2 s into a 1.0 s frame. Rescheduling drops the remaining 0.8 s and sets
// elapsed time to zero, so the next call needs two more frames of 0.1 s.
TEST_F(SchedulerReentrancy, ReschedulingItselfStopsCatchUpAndRestartsNextFrame) {
    int calls = 0;
    scheduler.schedule(
        [&](float) {
            ++calls;
            // The key is still scheduled during the call, so the counting callback stays and this
            // empty one is not used.
            scheduler.schedule([](float) {}, a, "t", 0.2f, REPEAT_FOREVER, 0, false);
        },
        a, "t", 0.2f, REPEAT_FOREVER, 0, false);
    scheduler.update(1.0f);
    EXPECT_EQ(calls, 1);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 1);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerReentrancy, AOneShotMayReArmItsOwnKeyInItsLastCall) {
    std::vector<int> callFrames;
    int frame = 0;
    // Held in a named std::function so that the body can pass itself to scheduleOnce; a lambda has
    // no name for itself.
    std::function<void(float)> step = [&](float) {
        callFrames.push_back(frame);
        // This is what makes re-arming work: with the old entry gone, scheduleOnce creates a new
        // timer instead of retiming one that is about to end.
        EXPECT_FALSE(scheduler.isScheduled(a, "chain")) << "gone before its last call";
        if (callFrames.size() < 3) {
            scheduler.scheduleOnce(step, a, "chain", 0.1f, false);
        }
    };
    scheduler.scheduleOnce(step, a, "chain", 0.1f, false);
    for (frame = 1; frame <= 10; ++frame) {
        scheduler.update(0.05f);
    }
    // Each delay of 0.1 s is two frames, counted from the call that armed it. The third call does
    // not re-arm, so frames 7 to 10 stay silent.
    EXPECT_EQ(callFrames, (std::vector<int>{2, 4, 6}));
}

TEST_F(SchedulerReentrancy, NestedUpdateIsRefused) {
    LogCapture cap;
    int calls = 0;
    scheduler.schedule(
        [&](float) {
            ++calls;
            // The timer runs on every frame, so if this nested update were carried out it would
            // call itself without end.
            scheduler.update(1.0f);
        },
        a, "t", 0, REPEAT_FOREVER, 0, false);
    scheduler.update(k60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cap.contains("called from inside"));
}

// ---- pausing ----

using SchedulerPause = SchedulerFixture;

TEST_F(SchedulerPause, APausedTargetDoesNotAdvance) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, a, "t", 0.2f, REPEAT_FOREVER, 0, false);
    scheduler.update(0.15f);
    scheduler.pauseTarget(a);
    EXPECT_TRUE(scheduler.isTargetPaused(a));
    scheduler.update(10.0f);
    EXPECT_EQ(calls, 0);
    scheduler.resumeTarget(a);
    // 0.15 s from before the pause plus 0.04 is 0.19, just short of 0.2; the last 0.01 completes
    // it. The 10 s passed while paused add nothing.
    scheduler.update(0.04f);
    EXPECT_EQ(calls, 0) << "paused time is not counted";
    scheduler.update(0.01f);
    EXPECT_EQ(calls, 1);
}

// The pause state belongs to the target, not to a timer. It can exist before anything is
// scheduled, covers timers added later, and survives unscheduling; forgetTarget and unscheduleAll
// clear it.
TEST_F(SchedulerPause, PausedFlagAndPauseStateLifetime) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, a, "t", 0, REPEAT_FOREVER, 0, true);
    EXPECT_TRUE(scheduler.isTargetPaused(a)) << "paused = true pauses the target";
    scheduler.schedule([&](float) { ++calls; }, a, "u", 0, REPEAT_FOREVER, 0, false);
    EXPECT_TRUE(scheduler.isTargetPaused(a)) << "paused = false leaves the state as it is";
    // Neither timer of `a` runs, including "u", which was scheduled with paused = false.
    scheduler.update(k60);
    EXPECT_EQ(calls, 0);

    scheduler.pauseTarget(b);  // nothing scheduled yet: still counts
    scheduler.schedule([&](float) { ++calls; }, b, "t", 0, REPEAT_FOREVER, 0, false);
    scheduler.update(k60);
    EXPECT_EQ(calls, 0);

    scheduler.unscheduleAllForTarget(a);
    EXPECT_TRUE(scheduler.isTargetPaused(a)) << "unscheduling keeps the pause state";
    scheduler.forgetTarget(a);
    EXPECT_FALSE(scheduler.isTargetPaused(a));
    scheduler.unscheduleAll();
    EXPECT_FALSE(scheduler.isTargetPaused(b));
}

// ---- per-frame updates ----

using SchedulerUpdates = SchedulerFixture;

TEST_F(SchedulerUpdates, RunByPriorityThenArrivalAndBeforeTimers) {
    std::vector<std::string> order;
    // Two more addresses, because a target has a single per-frame update and this test needs four.
    int c = 0, d = 0;
    scheduler.schedule([&](float) { order.push_back("timer"); }, a, "t", 0, REPEAT_FOREVER, 0,
                       false);
    scheduler.scheduleUpdate(
        a, 5, [&](float) { order.push_back("a5"); }, false);
    scheduler.scheduleUpdate(
        b, -1, [&](float) { order.push_back("b-1"); }, false);
    scheduler.scheduleUpdate(
        &c, 5, [&](float) { order.push_back("c5"); }, false);
    scheduler.scheduleUpdate(
        &d, Scheduler::PRIORITY_SYSTEM, [&](float) { order.push_back("system"); }, false);
    scheduler.update(k60);
    // Lower priorities run first, and a5 comes before c5 because it was scheduled earlier. The
    // timer was registered before all of them, yet it runs last.
    EXPECT_EQ(order, (std::vector<std::string>{"system", "b-1", "a5", "c5", "timer"}));

    order.clear();
    // Replaces a5 instead of adding a second update for `a`, and moves it ahead of b-1.
    scheduler.scheduleUpdate(
        a, -5, [&](float) { order.push_back("a-5"); }, false);
    scheduler.unscheduleUpdate(&c);
    scheduler.update(k60);
    EXPECT_EQ(order, (std::vector<std::string>{"system", "a-5", "b-1", "timer"}))
        << "scheduling again replaces callback and priority";

    order.clear();
    scheduler.unscheduleAll();
    scheduler.update(k60);
    EXPECT_EQ(order, (std::vector<std::string>{"system"})) << "system updates survive";
}

TEST_F(SchedulerUpdates, AnUpdateMayReplaceOrRemoveItselfWhileRunning) {
    std::vector<std::string> order;
    scheduler.scheduleUpdate(
        a, 0,
        [&](float) {
            order.push_back("old");
            // Replaces the update that is running. The new callback waits for the next frame, so
            // the first frame gives "old", "b" and the second only "new", as `b` has removed
            // itself by then.
            scheduler.scheduleUpdate(
                a, 0, [&](float) { order.push_back("new"); }, false);
        },
        false);
    scheduler.scheduleUpdate(
        b, 1,
        [&](float) {
            order.push_back("b");
            scheduler.unscheduleUpdate(b);
        },
        false);
    scheduler.update(k60);
    scheduler.update(k60);
    EXPECT_EQ(order, (std::vector<std::string>{"old", "b", "new"}));
}

// ---- bad input ----

TEST(SchedulerInput, InvalidTimesAndEmptyCallbacksAreLoggedNotFatal) {
    Scheduler scheduler;
    int target = 0;
    LogCapture cap;
    int calls = 0;
    scheduler.schedule({}, &target, "empty", 0.1f, 0, 0, false);
    EXPECT_FALSE(scheduler.isScheduled(&target, "empty"));
    // Both times are invalid but the timer is still accepted: the NaN delay does not hold back the
    // first call, which comes with the first update.
    scheduler.schedule([&](float) { ++calls; }, &target, "neg", -1.0f, REPEAT_FOREVER,
                       std::numeric_limits<float>::quiet_NaN(), false);
    // A negative or infinite frame time is logged, yet the frame still runs its per-frame timers,
    // so three updates give three calls.
    scheduler.update(-0.5f);
    scheduler.update(std::numeric_limits<float>::infinity());
    scheduler.update(k60);
    EXPECT_EQ(calls, 3) << "a negative interval acts as every frame, whatever the frame time";
    EXPECT_TRUE(cap.contains("empty callback"));
    EXPECT_TRUE(cap.contains("interval -1"));
    EXPECT_TRUE(cap.contains("is not a valid time"));
    EXPECT_TRUE(cap.contains("frame time"));
}

}  // namespace
}  // namespace eng
