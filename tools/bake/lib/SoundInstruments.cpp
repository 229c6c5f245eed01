// Voice recipes. Every voice starts with a short attack ramp: a note that begins at full level
// clicks, and a loop that begins on a note would click at the seam too.
#include "tools/bake/lib/SoundInstruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace eng::sound {

namespace {

// Renders single notes of the synthesiser's voices by adding their samples into a caller's buffer.
// renderNote picks the voice, the voice asks spanOf which samples it may write, and a per-sample
// loop then sums waveform times envelope into them. Notes overlap by plain addition, so nothing
// here clears the buffer or limits its level. Oscillator phases, filters and random generators are
// local to one call; what outlives a call is the saw table and the name map, both built once on
// first use.
constexpr float kTwoPi = float(2.0 * kPi);

// A band-limited saw with its top harmonics tamed: bright enough for a pad, never buzzy.
const std::vector<float>& softSawTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(4096);
        for (size_t i = 0; i < t.size(); ++i) {
            double v = 0.0;
            for (int h = 1; h <= 16; ++h) {
                // The 1.3 power makes the harmonics fall faster than the 1/h of a plain saw: the
                // 2nd has weight 0.41 instead of 0.5, the 16th 0.027 instead of 0.063.
                v += std::sin(2.0 * kPi * h * double(i) / double(t.size())) / std::pow(h, 1.3);
            }
            t[i] = float(v * 0.55);
        }
        return t;
    }();
    return table;
}

// Linear interpolation between neighbouring entries. The phase is in cycles and must not be
// negative, since it is converted to an unsigned index. With 4096 entries a phase of 0.25005 lands
// at 1024.2, a fifth of the way from entry 1024 to 1025; the last entry blends into entry 0
// because the table holds exactly one cycle.
float readTable(const std::vector<float>& t, double phase) {
    const double pos = phase * double(t.size());
    const size_t i = size_t(pos) % t.size();
    const float frac = float(pos - std::floor(pos));
    return t[i] + (t[(i + 1) % t.size()] - t[i]) * frac;
}

// Where the note starts and how many samples it may write.
struct Span {
    size_t begin = 0;
    size_t count = 0;
};

// Turns a note's time into a sample range clipped to the buffer. A negative start is moved to 0,
// so the note is shifted rather than losing its attack.
Span spanOf(const SoundNote& note, double seconds, const Mono& out) {
    Span s;
    const double start = std::max(0.0, note.start);
    s.begin = size_t(std::llround(start * kSampleRate));
    // Leaves count at 0, so the voice loops never run, and keeps the unsigned subtraction below
    // from wrapping around.
    if (s.begin >= out.size()) {
        return s;
    }
    s.count = std::min(out.size() - s.begin, size_t(seconds * kSampleRate) + 1);
    return s;
}

// Rises linearly from 0 to 1 over 64 steps: 0.5 at n = 32. Callers shorten it by scaling n, so n *
// 2 ramps over 32 samples and n * 4 over 16.
float attackRamp(size_t n) {
    constexpr size_t kRamp = 64;  // ~1.5 ms
    return n < kRamp ? float(n) / float(kRamp) : 1.0f;
}

// A noise burst one period long is fed into a delay line whose output returns to its input,
// slightly damped on each trip, so the noise settles into a pitched, decaying tone.
void pluck(const SoundNote& note, Mono& out, uint32_t seed) {
    const double hz = midiToHz(note.midi);
    const float release = 0.12f;
    const Span span = spanOf(note, note.length + release, out);
    if (span.count == 0) {
        return;
    }
    // The loop is the delay line plus the averaging filter's half sample.
    const double period = kSampleRate / hz;
    const float delay = float(period - 0.5);
    // The spare slots leave room for the fractional read and its neighbour, so the reader never
    // catches up with the slot being written.
    std::vector<float> line(size_t(period) + 4, 0.0f);
    const size_t excite = size_t(period);
    // Low notes ring longer, as on a real string.
    const double t60 = std::clamp(2.4 - 0.012 * (note.midi - 48.0), 0.8, 3.0);
    // The loop is travelled hz times a second, so after t60 seconds the product of the losses is
    // 10^-3, which is -60 dB. At 110 Hz and 2.4 s that is 264 trips at about 0.974 each.
    const float loss = float(std::pow(10.0, -3.0 / (hz * t60)));
    SoundRandom rng(seed);
    // Velocity works on the burst alone, in its brightness here and its level below, which is why
    // the output line does not multiply by it again.
    OnePole soften(1500.0 + 3500.0 * note.velocity);
    // The burst that starts the string, without its average: an offset in it would circle the
    // loop with the note and leave the sound off centre for seconds.
    std::vector<float> burst(excite);
    double mean = 0.0;
    for (float& b : burst) {
        b = soften.process(rng.bipolar()) * note.velocity;
        mean += b;
    }
    // The max avoids a division by zero when the period is shorter than one sample.
    mean /= double(std::max<size_t>(1, excite));
    for (float& b : burst) {
        b -= float(mean);
    }
    // Full sustain with no attack or decay: the string dies away through its own loss, and this
    // envelope only closes it once the gate ends.
    Adsr env{0.0f, 0.0f, 1.0f, release};
    float last = 0.0f;
    size_t w = 0;
    const float gate = float(note.length);
    for (size_t n = 0; n < span.count; ++n) {
        float readPos = float(w) - delay;
        while (readPos < 0.0f) {
            readPos += float(line.size());
        }
        const size_t i0 = size_t(readPos);
        const float frac = readPos - float(i0);
        const float y =
            line[i0 % line.size()] + (line[(i0 + 1) % line.size()] - line[i0 % line.size()]) * frac;
        // Averaging two successive outputs is a mild low-pass, so high partials lose more on each
        // trip and the tone darkens as it rings.
        float fed = 0.5f * (y + last) * loss;
        last = y;
        if (n < excite) {
            fed += burst[n];
        }
        line[w] = fed;
        w = w + 1 == line.size() ? 0 : w + 1;
        const float t = float(n) / kSampleRate;
        out[span.begin + n] += y * env.at(t, gate) * attackRamp(n);
    }
}

// Two-operator FM: the modulation index falls faster than the level, so the tone mellows as it
// rings, which is what makes it read as a struck instrument.
void fm(const SoundNote& note, Mono& out, double ratio, float index, float indexDecay,
        float ringDecay, float release) {
    const double hz = midiToHz(note.midi);
    const Span span = spanOf(note, note.length + release, out);
    const Adsr env{0.003f, 0.0f, 1.0f, release};
    const float gate = float(note.length);
    const double dc = hz / kSampleRate;
    // A ratio of 1.0 puts the sidebands on harmonics of the note; 3.5 puts some of them between
    // harmonics, for example at 4.5 times the pitch, which gives the bell its clang.
    const double dm = hz * ratio / kSampleRate;
    double pc = 0.0, pm = 0.0;
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        // For keys the index starts at 1.95 and is about 0.81 after 0.35 s; the constant 0.15
        // keeps a trace of modulation to the end.
        const float idx = index * std::exp(-t / indexDecay) + 0.15f;
        const float mod = idx * std::sin(kTwoPi * float(pm));
        const float y = std::sin(kTwoPi * float(pc) + mod);
        out[span.begin + n] += y * std::exp(-t / ringDecay) * env.at(t, gate) * note.velocity;
        pc += dc;
        pm += dm;
        // Phases are wrapped to one cycle so that the conversion to float keeps its precision on
        // long notes.
        pc -= std::floor(pc);
        pm -= std::floor(pm);
    }
}

void pad(const SoundNote& note, Mono& out) {
    const double hz = midiToHz(note.midi);
    const Adsr env{0.6f, 0.8f, 0.75f, 1.2f};
    const Span span = spanOf(note, note.length + env.release, out);
    const auto& table = softSawTable();
    // The cutoff follows the pitch, 1160 Hz for a 220 Hz note, until the 4000 Hz cap takes over
    // for notes above about 1167 Hz.
    Svf tone(std::min(hz * 3.0 + 500.0, 4000.0), 0.6);
    // Seven cents up for one saw and seven down for the other. At 440 Hz they differ by about 3.6
    // Hz, heard as a slow beating.
    const double detune = std::pow(2.0, 7.0 / 1200.0);
    const double d1 = hz * detune / kSampleRate, d2 = hz / detune / kSampleRate;
    double p1 = 0.0, p2 = 0.37;  // offset phases so the voices do not start cancelled
    const float gate = float(note.length);
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        const float y = 0.5f * (readTable(table, p1) + readTable(table, p2));
        out[span.begin + n] += tone.lowpass(y) * env.at(t, gate) * note.velocity;
        p1 += d1;
        p2 += d2;
        p1 -= std::floor(p1);
        p2 -= std::floor(p2);
    }
}

void bass(const SoundNote& note, Mono& out) {
    const double hz = midiToHz(note.midi);
    const Adsr env{0.006f, 0.3f, 0.55f, 0.12f};
    const Span span = spanOf(note, note.length + env.release, out);
    const double d = hz / kSampleRate;
    double p = 0.0;
    const float gate = float(note.length);
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        const float a = kTwoPi * float(p);
        // The upper partials fade first: a soft thumb pluck settling into a round tone.
        const float bright = 0.3f * std::exp(-t / 0.15f) + 0.12f;
        // The second partial starts at 0.42 and settles at 0.12; the third stays at 0.4 of the
        // second.
        const float y =
            std::sin(a) + bright * std::sin(2.0f * a) + 0.4f * bright * std::sin(3.0f * a);
        out[span.begin + n] += y * env.at(t, gate) * note.velocity;
        p += d;
        p -= std::floor(p);
    }
}

void flute(const SoundNote& note, Mono& out, uint32_t seed) {
    const double hz = midiToHz(note.midi);
    const Adsr env{0.07f, 0.15f, 0.8f, 0.18f};
    const Span span = spanOf(note, note.length + env.release, out);
    SoundRandom rng(seed);
    Svf breath(hz * 2.0, 2.0);
    double p = 0.0;
    const float gate = float(note.length);
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        // Vibrato only on held notes, and only after the note has settled.
        const float depth = 0.004f * std::clamp((t - 0.25f) / 0.4f, 0.0f, 1.0f);
        const float vib = 1.0f + depth * std::sin(kTwoPi * 5.0f * t);
        const float a = kTwoPi * float(p);
        const float y = std::sin(a) + 0.12f * std::sin(2.0f * a) + 0.04f * std::sin(3.0f * a) +
                        0.25f * breath.bandpass(rng.bipolar());
        out[span.begin + n] += y * env.at(t, gate) * note.velocity;
        // Vibrato changes the phase step, not the phase itself, so the pitch bends without a jump
        // in the wave.
        p += hz * vib / kSampleRate;
        p -= std::floor(p);
    }
}

void kick(const SoundNote& note, Mono& out) {
    const Span span = spanOf(note, 0.5, out);
    double p = 0.0;
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        // The pitch drops from 118 Hz towards 48 Hz and is near 74 Hz after 35 ms.
        const float hz = 48.0f + 70.0f * std::exp(-t / 0.035f);
        const float y = std::sin(kTwoPi * float(p)) * std::exp(-t / 0.22f);
        out[span.begin + n] += y * attackRamp(n * 2) * note.velocity;
        p += hz / kSampleRate;
        p -= std::floor(p);
    }
}

// Shared by hat, shaker and rim. Mode 0 takes the high-pass output, other modes the band-pass; an
// attack of 0 selects the 16-sample ramp. Nothing fades the end, so length must span many decays:
// the hat's 0.2 s at a decay of 0.03 s stops at about 0.1 % of its level.
void noiseHit(const SoundNote& note, Mono& out, uint32_t seed, double hz, double q, int mode,
              float attack, float decay, float length) {
    const Span span = spanOf(note, length, out);
    SoundRandom rng(seed);
    Svf filter(hz, q);
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        float l, b, h;
        filter.process(rng.bipolar(), l, b, h);
        const float y = mode == 0 ? h : b;
        const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : attackRamp(n * 4);
        out[span.begin + n] += y * rise * std::exp(-t / decay) * note.velocity;
    }
}

// Band-passed noise gives the click and a brief 1750 Hz sine gives it a body; both start on the
// same sample.
void rim(const SoundNote& note, Mono& out, uint32_t seed) {
    noiseHit(note, out, seed, 2500.0, 3.0, 1, 0.0f, 0.010f, 0.08f);
    const Span span = spanOf(note, 0.06, out);
    for (size_t n = 0; n < span.count; ++n) {
        const float t = float(n) / kSampleRate;
        out[span.begin + n] += 0.6f * std::sin(kTwoPi * 1750.0f * t) * std::exp(-t / 0.012f) *
                               attackRamp(n * 4) * note.velocity;
    }
}

}  // namespace

// Matching is exact and case-sensitive, and out is left alone when the name is unknown.
bool instrumentFromName(const std::string& name, Instrument& out) {
    static const std::map<std::string, Instrument> kNames = {
        {"pluck", Instrument::Pluck}, {"keys", Instrument::Keys}, {"bell", Instrument::Bell},
        {"pad", Instrument::Pad},     {"bass", Instrument::Bass}, {"flute", Instrument::Flute},
        {"kick", Instrument::Kick},   {"hat", Instrument::Hat},   {"shaker", Instrument::Shaker},
        {"rim", Instrument::Rim},
    };
    auto it = kNames.find(name);
    if (it == kNames.end()) {
        return false;
    }
    out = it->second;
    return true;
}

// The score reader uses this to decide between drum steps and pitched notation, so a new drum has
// to be listed here.
bool isPercussion(Instrument instrument) {
    return instrument == Instrument::Kick || instrument == Instrument::Hat ||
           instrument == Instrument::Shaker || instrument == Instrument::Rim;
}

// Each value must cover what the voice renders past its gate: the pad releases for 1.2 s and
// reports 1.3. Drums ignore the gate, so theirs covers the whole hit. Lengthening a release above
// means checking it here.
double releaseTail(Instrument instrument) {
    switch (instrument) {
        case Instrument::Pad:
            return 1.3;
        case Instrument::Bell:
            return 3.0;
        case Instrument::Keys:
            return 0.4;
        case Instrument::Kick:
            return 0.5;
        default:
            return 0.3;
    }
}

// Keys and bell are the same FM voice with different settings. The seed reaches only the voices
// that use noise. There is no default case, so an instrument added without one adds no sound.
void renderNote(Instrument instrument, const SoundNote& note, Mono& out, uint32_t seed) {
    switch (instrument) {
        case Instrument::Pluck:
            pluck(note, out, seed);
            break;
        case Instrument::Keys:
            fm(note, out, 1.0, 1.8f, 0.35f, 1.6f, 0.3f);
            break;
        case Instrument::Bell:
            fm(note, out, 3.5, 2.2f, 0.6f, 1.4f, 3.0f);
            break;
        case Instrument::Pad:
            pad(note, out);
            break;
        case Instrument::Bass:
            bass(note, out);
            break;
        case Instrument::Flute:
            flute(note, out, seed);
            break;
        case Instrument::Kick:
            kick(note, out);
            break;
        case Instrument::Hat:
            noiseHit(note, out, seed, 8000.0, 0.8, 0, 0.0f, 0.03f, 0.2f);
            break;
        case Instrument::Shaker:
            noiseHit(note, out, seed, 6000.0, 1.2, 1, 0.012f, 0.045f, 0.25f);
            break;
        case Instrument::Rim:
            rim(note, out, seed);
            break;
    }
}

}  // namespace eng::sound
