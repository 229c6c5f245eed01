// Renders a score into a seamless stereo loop: what rings past the end of the last bar (note
// releases, reverb, echoes) is folded back onto the first bars, exactly as it would sound when
// the player jumps from the end to the start.
#pragma once

#include <cstdint>

#include "tools/bake/lib/SoundScore.h"

namespace eng::sound {

struct StereoLoop {
    Mono left, right;
};

// The loop lasts exactly bars * beatsPerBar beats (rounded to whole samples), peaks at
// `peakDb` dBFS, and is the same for the same score and seed.
StereoLoop renderMusic(const SoundScore& score, uint32_t seed, double peakDb = -1.0);

}  // namespace eng::sound
