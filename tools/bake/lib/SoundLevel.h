// How loud a sound is and how it is brought to the game's level: the effects are set to one
// loudness (what the ear hears, not their highest sample), so a tap and a fanfare sit together,
// and a short attack that would pass the peak ceiling is held under it by a look-ahead limiter.
// DC is taken out first: an offset wastes headroom and thumps at the start and end.
#pragma once

#include <string>

#include "tools/bake/lib/SoundDsp.h"

namespace eng::sound {

// The loudness the ear judges a short sound by: the RMS of its loudest 100 ms (of all of it
// when shorter), in dBFS. -inf dB for silence.
double momentaryLoudnessDb(const Mono& x);

// The effects' level: every one at this loudness, within the tolerance, peaks under the ceiling.
constexpr double kEffectLoudnessDb = -13.0;
constexpr double kEffectLoudnessToleranceDb = 1.0;
constexpr double kEffectCeilingDb = -1.0;
// A sound that needs more than this taken off its peaks to reach the loudness has an attack
// too sharp to sit level: it should be made softer, not squashed.
constexpr double kMaxLimitingDb = 6.0;

// Removes the offset of a one-shot: a gentle high-pass (a few hertz), which starts and ends at
// rest because the sound does.
void removeDc(Mono& x);
// Removes the offset of a loop exactly: its mean, which keeps the end running into the start.
void removeMean(Mono& x);

// Scales x to `targetDb` momentary loudness, limiting the peaks to `ceilingDb` where that
// scale would pass it. False with `error` set when the sound is silent or would need more than
// kMaxLimitingDb of limiting.
bool normaliseLoudness(Mono& x, double targetDb, double ceilingDb, std::string& error);

}  // namespace eng::sound
