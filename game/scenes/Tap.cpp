/*
 * Joins sound and action in one touch-ended listener that owns `action`, which must not be empty.
 */
#include "game/scenes/Tap.h"

#include "game/audio/Sounds.h"

namespace Tap {

void bind(eng::ui::Widget* button, int sound, std::function<void()> action) {
    if (!button) {
        return;
    }
    button->addTouchEndedListener([sound, action = std::move(action)](eng::ui::Widget*) {
        Sounds::playSE(sound);
        action();
    });
}

}  // namespace Tap
