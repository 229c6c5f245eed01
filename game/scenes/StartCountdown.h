// The 3-2-1 before a play: the caption (first start or replay) fades in with the ready sound,
// three counts follow a second apart, each with its tick, and the panel fades away.
#pragma once

#include <functional>

#include "engine/ui/Widget.h"

class StartCountdown {
public:
    // From the start to `onEnd`: 3 s of caption, three counts of 1 s, a 0.3 s fade.
    static constexpr float kCaptionTime = 3.0f;
    static constexpr float kCountTime = 1.0f;
    static constexpr float kCaptionFade = 0.8f;
    static constexpr float kPanelFade = 0.3f;

    // Runs the countdown on `panel` (the play layout's "imgGameStart" with its caption and count
    // images). When it is over the panel and its images are hidden again and `onEnd` runs.
    static void run(eng::ui::Widget& panel, bool replay, std::function<void()> onEnd);
};
