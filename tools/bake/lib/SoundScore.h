// A piece of loop music as the author writes it (a small JSON file in assets/sounds/) and as the
// renderer takes it: every part already expanded into notes on a beat grid.
#pragma once

#include <string>
#include <vector>

#include "tools/bake/lib/SoundInstruments.h"

namespace eng::sound {

struct ScoreNote {
    double beat = 0.0;    // from the start of the loop
    double length = 0.0;  // in beats
    int midi = 60;
    float velocity = 1.0f;
};

struct ScorePart {
    Instrument instrument = Instrument::Pad;
    float gainDb = -6.0f;
    float pan = 0.0f;     // -1 left .. 1 right
    float reverb = 0.2f;  // send level 0..1
    float delay = 0.0f;   // send level 0..1
    std::vector<ScoreNote> notes;
};

struct SoundScore {
    double tempo = 90.0;  // beats per minute
    int beatsPerBar = 4;
    int bars = 16;
    double lowpassHz = 9000.0;
    float reverbSize = 0.6f;
    float reverbDamp = 0.4f;
    double delayBeats = 0.75;
    float delayFeedback = 0.3f;
    std::vector<ScorePart> parts;

    double loopBeats() const { return double(bars) * beatsPerBar; }
    double secondsPerBeat() const { return 60.0 / tempo; }
};

// Reads a score. On any fault returns false with `error` naming the field and what is wrong
// ("parts[2].notes: bar 3 holds 3.5 beats, not 4"), so the bake can point the author at it.
bool parseScore(const std::string& jsonText, SoundScore& score, std::string& error);

// Chord symbols as scores write them: "Am", "F", "G7", "Cmaj7", "Dm7", "Esus4", "Fadd9".
// Gives the pitch class of the root (C = 0) and the intervals above it.
bool parseChord(const std::string& symbol, int& root, std::vector<int>& intervals);

}  // namespace eng::sound
