// Whether a looping sound runs from its end into its start without a seam: the jump from the
// last sample to the first must be no larger than the sample steps around it, and the level must
// move across the join (20 ms each side) no more than the loop's own beat moves it anywhere else
// (or than kMaxSeamLevelStepDb). The bake refuses a loop that fails, whether the fault is in
// the score, the mixer or the encoder.
#pragma once

#include <string>
#include <vector>

#include "tools/bake/lib/SoundDsp.h"

namespace eng::sound {

// A level change across the join, 20 ms each side, in dB, that is always allowed.
constexpr double kMaxSeamLevelStepDb = 6.0;

// "" when every channel joins end to start smoothly, else what is wrong, in words
// ("channel 1: the level jumps 9.1 dB from the last 20 ms to the first").
std::string loopSeamFault(const std::vector<const Mono*>& channels);

}  // namespace eng::sound
