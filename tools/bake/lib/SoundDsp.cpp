// The building blocks' arithmetic. Filter coefficients come from the usual closed forms;
// reverb lengths are mutually prime-ish so the combs do not ring together.
#include "tools/bake/lib/SoundDsp.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng::sound {

// Arithmetic behind the synthesiser: envelopes shape a note, filters, reverb and delay colour it,
// and the last functions level, fade and convert a finished buffer. Filters, reverb and delay
// carry state from sample to sample, so one object serves one signal, fed in time order. Reverb
// and delay add into the caller's buffers, which must already be at least as long as the input.
// Levelling belongs before toPcm, which flattens whatever lies beyond full scale.
float Adsr::held(float t) const {
    if (t < attack) {
        return t / attack;
    }
    t -= attack;
    if (t < decay) {
        return 1.0f - (1.0f - sustain) * (t / decay);
    }
    return sustain;
}

float Adsr::at(float t, float gate) const {
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < gate) {
        return held(t);
    }
    // The floor keeps a release of zero from dividing by zero.
    const float r = (t - gate) / std::max(release, 1e-4f);
    if (r >= 1.0f) {
        return 0.0f;
    }
    // Squared: closer to the exponential fall of real instruments than a straight line.
    return held(gate) * (1.0f - r) * (1.0f - r);
}

void OnePole::setCutoff(double cutoffHz) {
    // 1000 Hz gives about 0.133, so each sample moves the output 13% of the way to the input.
    a_ = float(1.0 - std::exp(-2.0 * kPi * cutoffHz / kSampleRate));
}

void Svf::set(double cutoffHz, double q) {
    // The tangent below runs to infinity at half the sample rate, so the cutoff stops at 19845 Hz.
    // The filter's memory is left alone, which lets a sweep call this mid-signal.
    cutoffHz = std::clamp(cutoffHz, 10.0, kSampleRate * 0.45);
    const float g = float(std::tan(kPi * cutoffHz / kSampleRate));
    k_ = float(1.0 / std::max(q, 0.1));
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// ic1_ and ic2_ are the two integrators' memories. The outputs satisfy low + k_ * band + high = x,
// and band peaks at a gain of q, so a narrower band is also louder at its centre. The three
// wrappers below each advance this memory: call just one of them per sample.
void Svf::process(float x, float& low, float& band, float& high) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    low = v2;
    band = v1;
    high = x - k_ * v1 - v2;
}

float Svf::lowpass(float x) {
    float l, b, h;
    process(x, l, b, h);
    return l;
}

float Svf::bandpass(float x) {
    float l, b, h;
    process(x, l, b, h);
    return b;
}

float Svf::highpass(float x) {
    float l, b, h;
    process(x, l, b, h);
    return h;
}

SoundReverb::SoundReverb(float size, float damp)
    : feedback_(0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f)), damp_(std::clamp(damp, 0.0f, 1.0f)) {
    static const size_t kComb[4] = {1116, 1188, 1277, 1356};
    static const size_t kAllpass[2] = {556, 441};
    for (int side = 0; side < 2; ++side) {
        // The right side's lines are 23 samples longer, about half a millisecond, so the sides
        // differ although both get the same input.
        const size_t spread = side == 0 ? 0 : 23;
        for (int i = 0; i < 4; ++i) {
            combs_[side][i].line.assign(kComb[i] + spread, 0.0f);
        }
        for (int i = 0; i < 2; ++i) {
            allpasses_[side][i].line.assign(kAllpass[i] + spread, 0.0f);
        }
    }
}

// Output stops where `in` stops, so the tail needs silence at the end of `in`. Neither output may
// be `in` itself: the right side reads it again after the left has been written.
void SoundReverb::process(const Mono& in, Mono& outL, Mono& outR) {
    Mono* outs[2] = {&outL, &outR};
    for (int side = 0; side < 2; ++side) {
        Mono& out = *outs[side];
        for (size_t n = 0; n < in.size(); ++n) {
            const float x = in[n] * 0.25f;
            float sum = 0.0f;
            for (Comb& c : combs_[side]) {
                const float y = c.line[c.at];
                // This low-pass sits inside the feedback loop, so each trip round the comb loses
                // more treble.
                c.store = y * (1.0f - damp_) + c.store * damp_;
                c.line[c.at] = x + c.store * feedback_;
                c.at = c.at + 1 == c.line.size() ? 0 : c.at + 1;
                sum += y;
            }
            for (Allpass& a : allpasses_[side]) {
                const float b = a.line[a.at];
                a.line[a.at] = sum + b * 0.5f;
                sum = b - sum;
                a.at = a.at + 1 == a.line.size() ? 0 : a.at + 1;
            }
            out[n] += sum;
        }
    }
}

// Both lines share at_, so they must be equally long, and at least one sample long for the index
// to be valid.
PingPongDelay::PingPongDelay(double seconds, float feedback, double toneHz)
    : left_(std::max<size_t>(1, size_t(seconds * kSampleRate)), 0.0f),
      right_(left_.size(), 0.0f),
      feedback_(feedback),
      toneL_(toneHz),
      toneR_(toneHz) {}

void PingPongDelay::process(const Mono& in, Mono& outL, Mono& outR) {
    for (size_t n = 0; n < in.size(); ++n) {
        // With 0.25 s and feedback 0.5, leaving the tone filters aside: left at 0.25 s in full,
        // right at 0.5 s at half, left at 0.75 s at a quarter.
        const float l = left_[at_];
        const float r = right_[at_];
        // The input enters on the left; each side feeds the other, so echoes alternate.
        left_[at_] = toneL_.process(in[n] + r * feedback_);
        right_[at_] = toneR_.process(l * feedback_);
        at_ = at_ + 1 == left_.size() ? 0 : at_ + 1;
        outL[n] += l;
        outR[n] += r;
    }
}

double midiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

bool parseNoteName(const std::string& text, int& midi) {
    static const int kBase[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) {
        return false;
    }
    const char letter = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') {
        return false;
    }
    int pitch = kBase[letter - 'A'];
    size_t at = 1;
    if (text[at] == '#') {
        ++pitch;
        ++at;
    } else if (text[at] == 'b') {
        --pitch;
        ++at;
    }
    if (at >= text.size()) {
        return false;
    }
    bool negative = false;
    if (text[at] == '-') {
        negative = true;
        ++at;
    }
    // Exactly one octave digit must remain, and nothing after it.
    if (at + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) {
        return false;
    }
    const int octave = (text[at] - '0') * (negative ? -1 : 1);
    // "Bb2" gives pitch 11 - 1 = 10, then (2 + 1) * 12 + 10 = 46. midi is written before the range
    // check, so it can change even when the result is false.
    midi = (octave + 1) * 12 + pitch;
    return midi >= 0 && midi <= 127;
}

float dbToGain(double db) {
    return float(std::pow(10.0, db / 20.0));
}

float peakOf(const Mono& x) {
    float p = 0.0f;
    for (float v : x) {
        p = std::max(p, std::fabs(v));
    }
    return p;
}

void normalisePeak(std::vector<Mono*> channels, double peakDb) {
    float p = 0.0f;
    for (const Mono* c : channels) {
        p = std::max(p, peakOf(*c));
    }
    // Near-silence is left as it is, since dividing by its peak would blow up.
    if (p < 1e-9f) {
        return;
    }
    const float g = dbToGain(peakDb) / p;
    for (Mono* c : channels) {
        for (float& v : *c) {
            v *= g;
        }
    }
}

// Each fade is cut to the sound's length, so on a very short sound the two overlap and multiply.
// The very first and last samples become zero when their fade is at least one sample long.
void fadeEdges(Mono& x, double inSeconds, double outSeconds) {
    const size_t in = std::min(x.size(), size_t(inSeconds * kSampleRate));
    const size_t out = std::min(x.size(), size_t(outSeconds * kSampleRate));
    for (size_t i = 0; i < in; ++i) {
        // Squared so the first couple of milliseconds stay near silence even on a hard attack.
        const double g = 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
        x[i] *= float(g * g);
    }
    for (size_t i = 0; i < out; ++i) {
        x[x.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
    }
}

SoundPcm toPcm(const std::vector<const Mono*>& channels) {
    SoundPcm pcm;
    pcm.sampleRate = kSampleRate;
    pcm.channels = int(channels.size());
    size_t frames = 0;
    for (const Mono* c : channels) {
        frames = std::max(frames, c->size());
    }
    // The longest channel sets the length; resize fills with zeros, so shorter channels end in
    // silence.
    pcm.samples.resize(frames * channels.size());
    for (size_t ch = 0; ch < channels.size(); ++ch) {
        const Mono& c = *channels[ch];
        for (size_t i = 0; i < c.size(); ++i) {
            const float v = std::clamp(c[i] * 32767.0f, -32767.0f, 32767.0f);
            pcm.samples[i * channels.size() + ch] = int16_t(std::lrint(v));
        }
    }
    return pcm;
}

}  // namespace eng::sound
