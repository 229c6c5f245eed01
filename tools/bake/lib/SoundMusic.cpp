// The mixer for scores: each part rendered dry in mono, panned, and sent to one shared reverb
// and one delay; a gentle master low-pass; then the tail fold and the peak normalisation.
#include "tools/bake/lib/SoundMusic.h"

#include <algorithm>
#include <cmath>

#include "tools/bake/lib/SoundLevel.h"

namespace eng::sound {

namespace {

// Long enough for the reverb and the delay to die below the 16-bit floor.
constexpr double kTailSeconds = 5.0;

uint32_t mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

}  // namespace

StereoLoop renderMusic(const SoundScore& score, uint32_t seed, double peakDb) {
    const double spb = score.secondsPerBeat();
    const size_t loop = size_t(std::llround(score.loopBeats() * spb * kSampleRate));
    const size_t total = loop + size_t(kTailSeconds * kSampleRate);

    StereoLoop out;
    out.left.assign(total, 0.0f);
    out.right.assign(total, 0.0f);
    Mono reverbSend(total, 0.0f), delaySend(total, 0.0f), dry(total, 0.0f);

    for (size_t p = 0; p < score.parts.size(); ++p) {
        const ScorePart& part = score.parts[p];
        std::fill(dry.begin(), dry.end(), 0.0f);
        for (size_t n = 0; n < part.notes.size(); ++n) {
            const ScoreNote& sn = part.notes[n];
            SoundNote note;
            note.start = sn.beat * spb;
            // Legato a touch short of the full value, so repeated notes re-articulate.
            note.length = std::max(0.02, sn.length * spb - 0.01);
            note.midi = sn.midi;
            note.velocity = sn.velocity;
            renderNote(part.instrument, note, dry, mix(mix(seed, uint32_t(p)), uint32_t(n)));
        }
        const float g = dbToGain(part.gainDb);
        // Constant-power pan.
        const double angle = (part.pan + 1.0) * kPi / 4.0;
        const float gl = g * float(std::cos(angle)) * float(std::sqrt(2.0));
        const float gr = g * float(std::sin(angle)) * float(std::sqrt(2.0));
        for (size_t i = 0; i < total; ++i) {
            const float x = dry[i];
            out.left[i] += x * gl;
            out.right[i] += x * gr;
            reverbSend[i] += x * g * part.reverb;
            delaySend[i] += x * g * part.delay;
        }
    }

    PingPongDelay delay(score.delayBeats * spb, score.delayFeedback, 3500.0);
    delay.process(delaySend, out.left, out.right);
    SoundReverb reverb(score.reverbSize, score.reverbDamp);
    reverb.process(reverbSend, out.left, out.right);

    OnePole lowL(score.lowpassHz), lowR(score.lowpassHz);
    for (size_t i = 0; i < total; ++i) {
        out.left[i] = lowL.process(out.left[i]);
        out.right[i] = lowR.process(out.right[i]);
    }

    // Everything in the chain is linear and time-invariant, so adding the tail onto the head
    // gives exactly the steady state of the loop played over and over.
    for (Mono* ch : {&out.left, &out.right}) {
        for (size_t i = loop; i < total; ++i) {
            (*ch)[(i - loop) % loop] += (*ch)[i];
        }
        ch->resize(loop);
        // The loop's own average is its offset: taking it out leaves the join untouched.
        removeMean(*ch);
    }
    normalisePeak({&out.left, &out.right}, peakDb);
    return out;
}

}  // namespace eng::sound
