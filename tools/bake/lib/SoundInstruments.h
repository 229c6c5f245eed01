// The synthesiser's instruments: each renders one note into a mono buffer. Music scores and
// effect recipes are both built from these voices.
#pragma once

#include <cstdint>
#include <string>

#include "tools/bake/lib/SoundDsp.h"

namespace eng::sound {

enum class Instrument {
    Pluck,   // Karplus-Strong string: arpeggios and leads
    Keys,    // two-operator FM electric piano
    Bell,    // inharmonic FM bell, long ring
    Pad,     // detuned soft saws through a low-pass, slow swell
    Bass,    // round sine bass with a touch of harmonics
    Flute,   // breathy sine with delayed vibrato
    Kick,    // soft pitch-dropping thump
    Hat,     // short high-passed noise
    Shaker,  // band-passed noise with a soft attack
    Rim,     // woody click
};

// Names as written in scores: "pluck", "keys", ..., "rim". False for an unknown name.
bool instrumentFromName(const std::string& name, Instrument& out);
bool isPercussion(Instrument instrument);

struct SoundNote {
    double start = 0.0;   // seconds into the buffer
    double length = 0.0;  // seconds the key is held; percussion ignores it
    double midi = 60.0;   // pitch (fractional for glides and detune); percussion ignores it
    float velocity = 1.0f;
};

// How long after the end of its gate a note still sounds, so callers can size buffers.
double releaseTail(Instrument instrument);

// Adds the note into `out`; samples that would fall past its end are dropped. `seed` feeds any
// noise the voice uses, so the same call always adds the same samples.
void renderNote(Instrument instrument, const SoundNote& note, Mono& out, uint32_t seed);

}  // namespace eng::sound
