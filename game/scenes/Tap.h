// The one way a button of the game acts: on the end of a touch only, its sound first, then what
// it does. A button the layout does not have is skipped (the caller logs it where that matters).
#pragma once

#include <functional>

#include "engine/ui/Widget.h"
#include "game/audio/SoundId.h"

namespace Tap {

void bind(eng::ui::Widget* button, int sound, std::function<void()> action);

}  // namespace Tap
