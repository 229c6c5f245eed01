// The play's time gauge: a frame with a bar inside that drains from the right while the stage's
// time runs, and the arithmetic of one 0.2 s tick. The numbers are worked in single precision,
// so the tick on which the change completes and the one on which time runs out are the same on
// every machine.
#pragma once

#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/Node.h"

class TimeGauge {
public:
    static constexpr int kTag = 1001;
    static constexpr int kZ = 5;
    // The tick: every 0.2 s, the first 0.5 s after the gauge shows.
    static constexpr float kTick = 0.2f;
    static constexpr float kFirstTick = 0.5f;

    // The frame 181 units below the top of the window, centred, with the full bar inside;
    // added to `layer`. The bar comes back.
    static eng::ProgressTimerPtr create(eng::Node& layer);
    // Takes the gauge off `layer`, if it is there.
    static void remove(eng::Node& layer);

    // What one tick takes off the bar (in percent): it empties in (T + answer) / 0.2 ticks.
    static float drainPerTick(float changeTime, int answerTime);
    // What one tick adds to the overlay's opacity: fully opaque after T / 0.2 ticks.
    static float fadePerTick(float changeTime);
};
