/*
 * Plays the countdown as one action sequence on the panel, with sounds and pictures switched by
 * callbacks between the delays. The steps share weak pointers to the caption and the three counts,
 * so a picture that is missing or gone is skipped while the timing stays the same. The last step
 * hides everything and then hands control to the caller.
 */
#include "game/scenes/StartCountdown.h"

#include <array>
#include <string>

#include "engine/scene/Actions.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Helper.h"
#include "game/audio/Sounds.h"

namespace {

// The panel's pictures; the layout must have them (a miss is logged).
eng::Weak<eng::ui::Widget> child(eng::ui::Widget& panel, const char* name) {
    return eng::Weak<eng::ui::Widget>(eng::ui::Helper::find<eng::ui::Widget>(&panel, name));
}

void setShown(const eng::Weak<eng::ui::Widget>& widget, bool shown) {
    if (auto w = widget.lock()) {
        w->setVisible(shown);
    }
}

}  // namespace

void StartCountdown::run(eng::ui::Widget& panel, bool replay, std::function<void()> onEnd) {
    panel.setVisible(true);
    // An earlier run leaves the panel faded out, so its opacity is restored before each run.
    panel.setOpacity(255);

    const eng::Weak<eng::ui::Widget> caption =
        child(panel, replay ? "imgReplayText" : "imgPlayText");
    if (auto c = caption.lock()) {
        c->setVisible(true);
        c->setOpacity(0);
    }
    const std::array<eng::Weak<eng::ui::Widget>, 3> counts = {
        child(panel, "imgCount3"), child(panel, "imgCount2"), child(panel, "imgCount1")};

    // Each count replaces what showed before it, with the countdown's tick.
    auto count = [caption, counts](size_t index) {
        return eng::CallFunc::create([caption, counts, index] {
            Sounds::playSE(23);
            setShown(index == 0 ? caption : counts[index - 1], false);
            setShown(counts[index], true);
        });
    };
    // The panel runs the action that holds this callback, so a strong pointer here would tie the
    // panel to itself.
    const eng::Weak<eng::ui::Widget> weakPanel(&panel);
    auto finish = [weakPanel, caption, counts, onEnd = std::move(onEnd)] {
        setShown(weakPanel, false);
        for (const auto& c : counts) {
            setShown(c, false);
        }
        if (auto c = caption.lock()) {
            c->setVisible(false);
            c->setOpacity(0);
        }
        // Comes last, when the pictures are already hidden again. It is called without a test, so
        // the caller must pass a real function.
        onEnd();
    };

    // The panel's fade carries the caption and the counts.
    panel.setCascadeOpacityEnabled(true);
    // The steps add up to 3 + 3 x 1 + 0.3 = 6.3 seconds. The caption's fade of 0.8 seconds runs on
    // the caption itself, beside the first delay, and adds nothing.
    panel.runAction(eng::Sequence::create({
        eng::CallFunc::create([caption] {
            Sounds::playSE(29);
            if (auto c = caption.lock()) {
                c->runAction(eng::FadeIn::create(kCaptionFade));
            }
        }),
        eng::DelayTime::create(kCaptionTime / 3),
        eng::DelayTime::create(kCaptionTime / 3),
        eng::DelayTime::create(kCaptionTime / 3),
        count(0),
        eng::DelayTime::create(kCountTime),
        count(1),
        eng::DelayTime::create(kCountTime),
        count(2),
        eng::DelayTime::create(kCountTime),
        eng::FadeOut::create(kPanelFade),
        eng::CallFunc::create(std::move(finish)),
    }));
}
