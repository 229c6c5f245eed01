// The synthesiser's building blocks: seeded noise, envelopes, filters, a small reverb and a
// ping-pong delay. All float, all at one sample rate, and free of any global state so steps can
// render on worker threads and always give the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bake/lib/SoundWav.h"

namespace eng::sound {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Mono = std::vector<float>;

// xorshift32: tiny, and the same on every compiler, unlike std:: distributions.
class SoundRandom {
public:
    explicit SoundRandom(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float bipolar() { return float(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // [-1, 1)

private:
    uint32_t state_;
};

// Attack/decay/sustain/release in seconds (sustain is a level). The release starts from
// wherever the note was when the gate closed, so short notes never jump.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.8f;
    float release = 0.1f;

    float held(float t) const;
    float at(float t, float gate) const;
};

// One-pole low-pass: cheap smoothing of tone and of the master bus.
class OnePole {
public:
    explicit OnePole(double cutoffHz = 1000.0) { setCutoff(cutoffHz); }
    void setCutoff(double cutoffHz);
    float process(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

private:
    float a_ = 0.0f;
    float y_ = 0.0f;
};

// A state-variable filter (trapezoidal form): stable under fast cutoff sweeps, which the
// whooshes and swells use.
class Svf {
public:
    Svf(double cutoffHz, double q) { set(cutoffHz, q); }
    void set(double cutoffHz, double q);
    void process(float x, float& low, float& band, float& high);
    float lowpass(float x);
    float bandpass(float x);
    float highpass(float x);

private:
    float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// A small Schroeder-style room: parallel damped combs then allpasses, with slightly different
// lengths per side for width. `size` 0..1 sets the decay, `damp` 0..1 darkens the tail.
class SoundReverb {
public:
    SoundReverb(float size, float damp);
    // Adds the wet signal for `in` into outL/outR (all the same length).
    void process(const Mono& in, Mono& outL, Mono& outR);

private:
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        size_t at = 0;
    };
    float feedback_;
    float damp_;
    Comb combs_[2][4];
    Allpass allpasses_[2][2];
};

// Echoes that alternate left and right, each darker and quieter than the last.
class PingPongDelay {
public:
    PingPongDelay(double seconds, float feedback, double toneHz);
    void process(const Mono& in, Mono& outL, Mono& outR);

private:
    std::vector<float> left_, right_;
    size_t at_ = 0;
    float feedback_;
    OnePole toneL_, toneR_;
};

double midiToHz(double midi);
// "C4" is 60, "A4" 69; sharps '#' and flats 'b' ("F#3", "Bb2"). False for anything else.
bool parseNoteName(const std::string& text, int& midi);
float dbToGain(double db);
float peakOf(const Mono& x);

// Scales all channels together so the loudest sample sits at `peakDb` dBFS; silence stays.
void normalisePeak(std::vector<Mono*> channels, double peakDb);
// Raised-cosine fades (squared going in) so a sound never starts or stops with a click.
void fadeEdges(Mono& x, double inSeconds, double outSeconds);
// Rounds to 16-bit, interleaving the channels; anything past full scale is clamped.
SoundPcm toPcm(const std::vector<const Mono*>& channels);

}  // namespace eng::sound
