// Effect recipes. Levels inside a recipe are relative: the whole sound is normalised at the end,
// so only the balance between its layers matters here.
#include "tools/bake/lib/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tools/bake/lib/SoundInstruments.h"
#include "tools/bake/lib/SoundLevel.h"

namespace eng::sound {

namespace {

// Each recipe draws layers of notes, gliding sines and filtered noise onto a Canvas, then may
// filter it and add reverb, and returns the mono buffer. A table ties recipe names to these
// functions and to a looping flag. renderEffect looks a name up, runs the recipe with the caller's
// seed, then cleans up the ends and normalises the loudness, treating loops differently from
// one-shot sounds. The seed drives all randomness through the canvas's one generator, so the order
// of the layers is part of the sound.
constexpr float kTwoPi = float(2.0 * kPi);

// A scratch buffer with the few gestures the recipes are made of.
class Canvas {
public:
    // The length is fixed here: glides, sweeps and clicks stop at the end of the buffer, and so
    // does the reverb, so a recipe must leave room for its tails.
    Canvas(double seconds, uint32_t seed) : buf(size_t(seconds * kSampleRate), 0.0f), rng(seed) {}

    // A malformed name leaves midi at 60, middle C. Each note takes one draw from rng as its own
    // seed, so inserting a note changes the seeds of later notes and the noise of later layers.
    void note(Instrument inst, double start, double length, const char* name, float velocity) {
        int midi = 60;
        parseNoteName(name, midi);
        renderNote(inst, {start, length, double(midi), velocity}, buf, rng.next());
    }

    // A sine whose pitch glides exponentially from hz0 to hz1, with an exponential decay.
    void glide(double start, double hz0, double hz1, double glideTime, double decay, float level,
               double attack = 0.002) {
        const size_t begin = size_t(start * kSampleRate);
        // After seven decay times the level is e^-7, about 0.0009, so stopping there is inaudible.
        const size_t count = size_t(decay * 7.0 * kSampleRate);
        double phase = 0.0;
        for (size_t n = 0; n < count && begin + n < buf.size(); ++n) {
            const double t = double(n) / kSampleRate;
            const double k = std::min(1.0, t / glideTime);
            // Equal times give equal musical intervals: from 1100 to 520 Hz the halfway pitch is
            // about 756 Hz, not 810. Both frequencies must be above zero. After glideTime the
            // pitch stays at hz1.
            const double hz = hz0 * std::pow(hz1 / hz0, k);
            const double rise = std::min(1.0, t / attack);
            buf[begin + n] += level * float(rise * std::exp(-t / decay) * std::sin(kTwoPi * phase));
            // Phase is summed step by step because the frequency changes; computing it from hz * t
            // would bend the pitch wrongly. Wrapping to 0..1 keeps the sine's argument small.
            phase += hz / kSampleRate;
            phase -= std::floor(phase);
        }
    }

    // Band-passed noise whose centre sweeps from hz0 to hz1 under a rise-then-fall envelope.
    void sweep(double start, double length, double hz0, double hz1, double q, float level,
               double peakAt = 0.5) {
        const size_t begin = size_t(start * kSampleRate);
        const size_t count = size_t(length * kSampleRate);
        Svf filter(hz0, q);
        for (size_t n = 0; n < count && begin + n < buf.size(); ++n) {
            const double x = double(n) / double(count);
            // Recomputing the coefficients calls tan and pow, so it happens once per 32 samples,
            // about every 0.7 ms, which is still fine enough for a smooth sweep.
            if (n % 32 == 0) {
                filter.set(hz0 * std::pow(hz1 / hz0, x), q);
            }
            // Both halves meet at 1 when x reaches peakAt and are squared below, so the noise
            // starts and ends at zero with a gentle slope.
            const double env = x < peakAt ? std::sin(0.5 * kPi * x / peakAt)
                                          : std::cos(0.5 * kPi * (x - peakAt) / (1.0 - peakAt));
            buf[begin + n] += level * float(env * env) * filter.bandpass(rng.bipolar());
        }
    }

    // A short burst of filtered noise: clicks, latches, shutters.
    void click(double start, double hz, double q, double decay, float level) {
        const size_t begin = size_t(start * kSampleRate);
        const size_t count = size_t(decay * 8.0 * kSampleRate);
        Svf filter(hz, q);
        for (size_t n = 0; n < count && begin + n < buf.size(); ++n) {
            const double t = double(n) / kSampleRate;
            // A rise over 24 samples, about half a millisecond, softens the first edge without
            // dulling the attack.
            const float rise = std::min(1.0f, float(n) / 24.0f);
            buf[begin + n] +=
                level * rise * float(std::exp(-t / decay)) * filter.bandpass(rng.bipolar());
        }
    }

    // A touch of the music's room, mixed back in mono.
    void room(float amount, float size = 0.5f) {
        // The reverb writes to separate buffers because it reads buf twice, once per side. Only
        // layers already drawn get the room; anything added after this call stays dry. The dry
        // sound keeps its full level.
        Mono l(buf.size(), 0.0f), r(buf.size(), 0.0f);
        SoundReverb reverb(size, 0.5f);
        reverb.process(buf, l, r);
        for (size_t i = 0; i < buf.size(); ++i) {
            buf[i] += amount * 0.5f * (l[i] + r[i]);
        }
    }

    void lowpass(double hz) {
        // Two one-pole filters in a row fall about twice as steeply as one. Like room, this
        // affects only what has been drawn so far.
        OnePole a(hz), b(hz);
        for (float& v : buf) {
            v = b.process(a.process(v));
        }
    }

    Mono buf;
    SoundRandom rng;
};

using Recipe = std::function<Mono(uint32_t)>;

Mono tap(uint32_t seed) {
    Canvas c(0.09, seed);
    // The drop from 1100 to 520 Hz takes 20 ms, and the glide's whole span, 7 * 0.012 = 0.084 s,
    // fits the 0.09 s canvas.
    c.glide(0.0, 1100.0, 520.0, 0.02, 0.012, 1.0f, 0.0015);
    c.click(0.0, 3200.0, 1.5, 0.003, 0.35f);
    c.lowpass(6000.0);
    return c.buf;
}

Mono cancel(uint32_t seed) {
    Canvas c(0.38, seed);
    c.note(Instrument::Keys, 0.0, 0.07, "E4", 0.8f);
    // A falling fifth, E4 to A3, with the lower note longer and louder, so the sound steps back
    // and settles.
    c.note(Instrument::Keys, 0.085, 0.14, "A3", 1.0f);
    c.glide(0.0, 600.0, 380.0, 0.03, 0.02, 0.4f);
    c.lowpass(2500.0);
    return c.buf;
}

Mono countdown(uint32_t seed) {
    Canvas c(0.26, seed);
    // Equal start and end pitches make the glide a steady tone, so the glide time has no effect.
    // The canvas ends at 0.26 s, when this tone is still at about 1.3%; the fade in renderEffect
    // closes it.
    c.glide(0.0, 880.0, 880.0, 1.0, 0.06, 1.0f, 0.003);
    c.glide(0.0, 1760.0, 1760.0, 1.0, 0.03, 0.25f, 0.003);
    c.click(0.0, 4000.0, 2.0, 0.002, 0.3f);
    return c.buf;
}

Mono dialog(uint32_t seed) {
    Canvas c(0.8, seed);
    // The noise peaks at 0.6 * 0.32 = 0.19 s, so the notes at 0.12 s enter while it is still
    // rising.
    c.sweep(0.0, 0.32, 500.0, 2800.0, 1.2, 1.4f, 0.6);
    c.note(Instrument::Bell, 0.12, 0.1, "E6", 0.22f);
    c.note(Instrument::Keys, 0.12, 0.3, "B5", 0.3f);
    c.room(0.35);
    return c.buf;
}

Mono door(uint32_t seed) {
    Canvas c(1.3, seed);
    // The latch: two dull metallic clicks.
    c.click(0.0, 1800.0, 4.0, 0.008, 1.2f);
    c.glide(0.0, 320.0, 200.0, 0.02, 0.02, 0.4f);
    c.click(0.07, 2400.0, 5.0, 0.006, 0.9f);
    // Then the bright opening sweep.
    c.sweep(0.12, 0.6, 800.0, 6000.0, 1.5, 0.8f, 0.4);
    const char* notes[] = {"C5", "E5", "G5", "C6", "E6"};
    for (int i = 0; i < 5; ++i) {
        // The last of the five plucks starts at 0.14 + 4 * 0.045 = 0.32 s, just before the sweep
        // peaks at 0.36 s.
        c.note(Instrument::Pluck, 0.14 + 0.045 * i, 0.5, notes[i], 0.55f);
    }
    c.room(0.4);
    return c.buf;
}

Mono solved(uint32_t seed) {
    Canvas c(1.7, seed);
    const char* run[] = {"C5", "E5", "G5"};
    for (int i = 0; i < 3; ++i) {
        c.note(Instrument::Pluck, 0.11 * i, 0.1, run[i], 0.8f);
        c.note(Instrument::Keys, 0.11 * i, 0.1, run[i], 0.35f);
    }
    // The fourth step of the run: 3 * 0.11 = 0.33 s. The top C and the chord below share this
    // start, so changing the spacing means moving them too.
    c.note(Instrument::Pluck, 0.33, 0.8, "C6", 0.9f);
    c.note(Instrument::Keys, 0.33, 0.8, "C6", 0.4f);
    for (const char* n : {"C4", "E4", "G4", "C5"}) {
        c.note(Instrument::Keys, 0.33, 0.9, n, 0.22f);
    }
    c.note(Instrument::Bell, 0.55, 0.1, "G6", 0.12f);
    c.note(Instrument::Bell, 0.66, 0.1, "C7", 0.1f);
    c.room(0.3);
    return c.buf;
}

Mono failed(uint32_t seed) {
    Canvas c(1.3, seed);
    const char* run[] = {"E4", "D4", "C4"};
    for (int i = 0; i < 3; ++i) {
        c.note(Instrument::Keys, 0.17 * i, 0.15, run[i], 0.7f);
    }
    // B3 continues the falling line at 3 * 0.17 = 0.51 s. The pads enter slightly earlier, and
    // their E3 and G#3 make an E major chord with it.
    c.note(Instrument::Keys, 0.51, 0.5, "B3", 0.75f);
    c.note(Instrument::Pad, 0.45, 0.35, "E3", 0.5f);
    c.note(Instrument::Pad, 0.45, 0.35, "G#3", 0.35f);
    c.lowpass(3000.0);
    c.room(0.3);
    return c.buf;
}

Mono endingChime(uint32_t seed) {
    Canvas c(2.2, seed);
    c.note(Instrument::Bell, 0.0, 0.2, "C6", 0.6f);
    c.note(Instrument::Bell, 0.0, 0.2, "G6", 0.25f);
    c.note(Instrument::Keys, 0.0, 0.6, "E5", 0.3f);
    // Size 0.7 raises the reverb's feedback to about 0.9, for a longer tail than the default 0.84.
    c.room(0.5, 0.7f);
    return c.buf;
}

Mono ready(uint32_t seed) {
    Canvas c(0.75, seed);
    c.note(Instrument::Pluck, 0.0, 0.13, "G4", 0.8f);
    c.note(Instrument::Keys, 0.0, 0.13, "G4", 0.4f);
    // A rising fifth, G4 to D5, with the second note longer and slightly louder.
    c.note(Instrument::Pluck, 0.15, 0.4, "D5", 0.9f);
    c.note(Instrument::Keys, 0.15, 0.4, "D5", 0.45f);
    c.room(0.25);
    return c.buf;
}

// Two rising plucks and a bell's glint under a soft airy lift; rounded off above 6 kHz so the
// button that resumes the game sounds bright, not harsh.
Mono confirm(uint32_t seed) {
    Canvas c(0.7, seed);
    c.note(Instrument::Pluck, 0.0, 0.08, "E5", 0.6f);
    c.note(Instrument::Pluck, 0.07, 0.35, "B5", 0.65f);
    c.note(Instrument::Bell, 0.07, 0.1, "E6", 0.15f);
    c.sweep(0.05, 0.3, 2000.0, 5000.0, 2.0, 0.08f, 0.3);
    c.lowpass(6000.0);
    c.room(0.25);
    return c.buf;
}

// The ending's bed: every partial sits on a whole number of cycles per loop and the noise is
// folded like music, so the four seconds repeat without a seam.
Mono endingLoop(uint32_t seed) {
    constexpr double kLoop = 4.0;
    constexpr double kTail = 4.0;
    const size_t loop = size_t(kLoop * kSampleRate);
    Canvas c(kLoop + kTail, seed);
    const double drone[] = {130.81, 196.0, 261.63, 329.63, 493.88};  // C3 G3 C4 E4 B4
    for (size_t i = 0; i < std::size(drone); ++i) {
        // Rounding to a multiple of 1 / 4 Hz gives whole cycles per loop: 130.81 * 4 = 523.24
        // becomes 523, so the drone plays at 130.75 Hz and ends at the phase where it began.
        const double hz = std::round(drone[i] * kLoop) / kLoop;
        const double lfo = double(i % 2 + 1) / kLoop;  // one or two swells per loop
        const float level = 0.25f / float(i + 1) + 0.08f;
        for (size_t n = 0; n < loop; ++n) {
            const double t = double(n) / kSampleRate;
            // The offset of 0.17 cycle per partial staggers the swells so they do not all crest
            // together.
            const double swell = 0.6 + 0.4 * std::sin(2.0 * kPi * (lfo * t + 0.17 * double(i)));
            c.buf[n] += level * float(swell * std::sin(2.0 * kPi * hz * t));
        }
    }
    // Air: noise only inside the loop; its filter ring and the room are folded back below.
    Svf air(900.0, 0.7);
    for (size_t n = 0; n < loop; ++n) {
        const double t = double(n) / kSampleRate;
        // One full cycle per loop, so the gust's level at the end matches its level at the start.
        const double gust = 0.5 + 0.5 * std::sin(2.0 * kPi * t / kLoop);
        c.buf[n] += 0.12f * float(gust) * air.lowpass(c.rng.bipolar());
    }
    c.note(Instrument::Bell, 0.5, 0.1, "E6", 0.12f);
    c.note(Instrument::Bell, 2.5, 0.1, "G5", 0.1f);
    // Room and low-pass must run over the whole eight seconds before the fold, so that what rings
    // past the loop's end is there to be carried over.
    c.room(0.6, 0.8f);
    c.lowpass(5000.0);
    for (size_t i = loop; i < c.buf.size(); ++i) {
        // What sounds at 4.1 s is added at 0.1 s, just as it would overlap the next pass when
        // playing in a loop. With a tail as long as the loop each sample is hit once; the modulo
        // matters only for a longer tail.
        c.buf[(i - loop) % loop] += c.buf[i];
    }
    c.buf.resize(loop);
    return c.buf;
}

Mono swell(uint32_t seed) {
    Canvas c(3.0, seed);
    for (const char* n : {"F3", "C4", "F4", "A4", "G4"}) {
        c.note(Instrument::Pad, 0.0, 1.5, n, 0.5f);
    }
    // The noise crests at 0.85 * 1.7 = 1.45 s, next to the bell at 1.4 s, and falls away quickly
    // after it.
    c.sweep(0.0, 1.7, 300.0, 1500.0, 0.8, 0.25f, 0.85);
    c.note(Instrument::Bell, 1.4, 0.1, "C6", 0.08f);
    c.room(0.5, 0.7f);
    return c.buf;
}

Mono boom(uint32_t seed) {
    Canvas c(2.2, seed);
    c.glide(0.0, 70.0, 34.0, 0.35, 0.45, 1.0f, 0.008);
    // With the peak at 5% of 1.4 s the noise is full after 0.07 s and then fades for the rest,
    // adding body to the sinking sine.
    c.sweep(0.0, 1.4, 260.0, 80.0, 0.7, 0.9f, 0.05);
    c.lowpass(900.0);
    c.room(0.3, 0.8f);
    return c.buf;
}

Mono ding(uint32_t seed) {
    Canvas c(1.2, seed);
    c.note(Instrument::Bell, 0.0, 0.1, "A5", 0.6f);
    // E6 lies a fifth above the bell's A5 and is held longer.
    c.note(Instrument::Keys, 0.0, 0.25, "E6", 0.35f);
    c.room(0.25);
    return c.buf;
}

Mono page(uint32_t seed) {
    Canvas c(0.45, seed);
    // Two overlapping rustles: the lift and the fall of the sheet.
    c.sweep(0.0, 0.22, 1200.0, 3500.0, 0.9, 1.0f, 0.7);
    c.sweep(0.15, 0.25, 4000.0, 1800.0, 0.9, 0.7f, 0.2);
    c.lowpass(7000.0);
    return c.buf;
}

Mono sparkle(uint32_t seed) {
    Canvas c(1.3, seed);
    const char* scale[] = {"C6", "D6", "E6", "G6", "A6", "C7", "D7"};
    for (int i = 0; i < 9; ++i) {
        // The seed picks the tune as well as the timbre: each turn takes one draw here and another
        // inside note(). The scale has no semitone steps, so any picks can overlap without
        // clashing.
        const char* n = scale[c.rng.next() % std::size(scale)];
        // Velocity falls by 7% of the first note's per step, from 0.35 to 0.35 * 0.44 = 0.154 at
        // the ninth.
        c.note(Instrument::Bell, 0.055 * i, 0.05, n, 0.35f * (1.0f - 0.07f * float(i)));
    }
    c.sweep(0.0, 0.6, 5000.0, 10000.0, 1.5, 0.15f, 0.3);
    c.room(0.4);
    return c.buf;
}

Mono giggle(uint32_t seed) {
    Canvas c(0.75, seed);
    // Each "ha" drops a little in pitch, and the run bounces down then up, like a chuckle.
    const double start[] = {784.0, 659.0, 698.0, 587.0, 659.0, 523.0};
    for (int i = 0; i < 6; ++i) {
        // By the next onset, 75 ms later, the level is down to about 3%, which keeps the syllables
        // apart.
        c.glide(0.075 * i, start[i], start[i] * 0.9, 0.05, 0.022, 0.8f, 0.006);
        c.glide(0.075 * i, start[i] * 2.0, start[i] * 1.8, 0.05, 0.015, 0.15f, 0.006);
    }
    c.room(0.2);
    return c.buf;
}

Mono shutter(uint32_t seed) {
    Canvas c(0.32, seed);
    c.click(0.0, 3000.0, 2.5, 0.006, 1.0f);
    c.glide(0.0, 240.0, 160.0, 0.02, 0.012, 0.5f);
    c.sweep(0.02, 0.06, 1500.0, 2500.0, 3.0, 0.15f, 0.5);
    // The second click, 85 ms after the first, is lower and a little softer; each has its own low
    // thump from glide.
    c.click(0.085, 2400.0, 2.5, 0.008, 0.9f);
    c.glide(0.085, 200.0, 140.0, 0.02, 0.015, 0.45f);
    c.lowpass(8000.0);
    return c.buf;
}

Mono softBell(uint32_t seed) {
    Canvas c(2.2, seed);
    c.note(Instrument::Bell, 0.0, 0.1, "C5", 0.5f);
    c.note(Instrument::Keys, 0.0, 0.8, "C5", 0.3f);
    c.note(Instrument::Keys, 0.0, 0.8, "G5", 0.12f);
    c.lowpass(4000.0);
    c.room(0.4, 0.6f);
    return c.buf;
}

struct Entry {
    EffectInfo info;
    Recipe recipe;
};

// Built on first use and then shared read-only. Names should stay unique, since lookups stop at
// the first match. The flag decides how renderEffect finishes the sound, so it must be true only
// for recipes whose end joins their start.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> kEntries = {
        {{"tap", false}, tap},
        {{"cancel", false}, cancel},
        {{"countdown", false}, countdown},
        {{"dialog", false}, dialog},
        {{"door", false}, door},
        {{"solved", false}, solved},
        {{"failed", false}, failed},
        {{"ending_chime", false}, endingChime},
        {{"ready", false}, ready},
        {{"confirm", false}, confirm},
        {{"ending_loop", true}, endingLoop},
        {{"ending_swell", false}, swell},
        {{"ending_boom", false}, boom},
        {{"ding", false}, ding},
        {{"page", false}, page},
        {{"sparkle", false}, sparkle},
        {{"giggle", false}, giggle},
        {{"shutter", false}, shutter},
        {{"bell", false}, softBell},
    };
    return kEntries;
}

}  // namespace

const std::vector<EffectInfo>& effectRecipes() {
    // Copies the names and flags out of the table once, in its order, so callers can list the
    // effects without reaching the recipes.
    static const std::vector<EffectInfo> kInfos = [] {
        std::vector<EffectInfo> v;
        for (const Entry& e : entries()) {
            v.push_back(e.info);
        }
        return v;
    }();
    return kInfos;
}

// On an unknown name info is left untouched.
bool findEffect(const std::string& name, EffectInfo& info) {
    for (const Entry& e : entries()) {
        if (e.info.name == name) {
            info = e.info;
            return true;
        }
    }
    return false;
}

bool renderEffect(const std::string& name, uint32_t seed, Mono& out, std::string& error) {
    for (const Entry& e : entries()) {
        if (e.info.name != name) {
            continue;
        }
        out = e.recipe(seed);
        // A loop gets no fades: falling to silence at both ends would be heard as a gap on every
        // pass.
        if (e.info.looping) {
            removeMean(out);
        } else {
            removeDc(out);
            // The 5 ms fade-in also shapes the attack: 1.5 ms in, its gain is only about 0.04, so
            // quicker onsets inside a recipe are softened. It follows the DC step so that the end
            // samples are left at zero.
            fadeEdges(out, 0.005, 0.03);
        }
        // Loudness comes last, once the ends have their final shape. A failure here is returned to
        // the caller with its message, though out has already been overwritten.
        return normaliseLoudness(out, kEffectLoudnessDb, kEffectCeilingDb, error);
    }
    error = "unknown effect recipe '" + name + "'";
    return false;
}

}  // namespace eng::sound
