// Loudness by the loudest 100 ms, a DC blocker, and a look-ahead limiter whose gain never lets a
// sample past the ceiling: the gain at a sample is an average of minima that all include it.
#include "tools/bake/lib/SoundLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace eng::sound {

namespace {

constexpr size_t kWindow = kSampleRate / 10;       // 100 ms
constexpr size_t kHop = kSampleRate / 100;         // 10 ms
constexpr size_t kLookAhead = kSampleRate / 1000;  // 1 ms
constexpr double kReleaseSeconds = 0.02;

void scale(Mono& x, float g) {
    for (float& v : x) {
        v *= g;
    }
}

// Holds every sample under `ceiling`.
void limit(Mono& x, float ceiling) {
    const size_t n = x.size(), l = kLookAhead;
    std::vector<float> need(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const float a = std::fabs(x[i]);
        if (a > ceiling) {
            need[i] = ceiling / a;
        }
    }
    // The least gain any sample within 2 ms needs, then a 20 ms recovery that never rises above
    // it, then a 1 ms average for a smooth curve.
    std::vector<float> least(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const size_t from = i >= 2 * l ? i - 2 * l : 0, to = std::min(n, i + 2 * l + 1);
        least[i] = *std::min_element(need.begin() + long(from), need.begin() + long(to));
    }
    const float recover = float(1.0 - std::exp(-1.0 / (kReleaseSeconds * kSampleRate)));
    float held = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        held = std::min(least[i], held + (1.0f - held) * recover);
        least[i] = held;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t from = i >= l ? i - l : 0, to = std::min(n, i + l + 1);
        double sum = 0.0;
        for (size_t k = from; k < to; ++k) {
            sum += least[k];
        }
        need[i] = float(sum / double(to - from));
    }
    for (size_t i = 0; i < n; ++i) {
        x[i] *= need[i];
    }
}

}  // namespace

double momentaryLoudnessDb(const Mono& x) {
    if (x.empty()) {
        return -std::numeric_limits<double>::infinity();
    }
    std::vector<double> squares(x.size() + 1, 0.0);
    for (size_t i = 0; i < x.size(); ++i) {
        squares[i + 1] = squares[i] + double(x[i]) * double(x[i]);
    }
    double loudest = 0.0;
    if (x.size() <= kWindow) {
        loudest = squares.back() / double(x.size());
    } else {
        for (size_t s = 0; s + kWindow <= x.size(); s += kHop) {
            loudest = std::max(loudest, (squares[s + kWindow] - squares[s]) / double(kWindow));
        }
    }
    return loudest > 0.0 ? 10.0 * std::log10(loudest) : -std::numeric_limits<double>::infinity();
}

void removeDc(Mono& x) {
    // y[n] = a (y[n-1] + x[n] - x[n-1]), about 8 Hz: below anything an effect plays.
    const float a = float(std::exp(-2.0 * kPi * 8.0 / kSampleRate));
    float previousIn = 0.0f, previousOut = 0.0f;
    for (float& v : x) {
        const float out = a * (previousOut + v - previousIn);
        previousIn = v;
        previousOut = out;
        v = out;
    }
}

void removeMean(Mono& x) {
    if (x.empty()) {
        return;
    }
    double sum = 0.0;
    for (float v : x) {
        sum += v;
    }
    const float mean = float(sum / double(x.size()));
    for (float& v : x) {
        v -= mean;
    }
}

bool normaliseLoudness(Mono& x, double targetDb, double ceilingDb, std::string& error) {
    double loudness = momentaryLoudnessDb(x);
    if (!std::isfinite(loudness)) {
        error = "the sound is silent";
        return false;
    }
    const float ceiling = dbToGain(ceilingDb);
    // How far the peaks stand above the loudness, before and after: what the limiter took.
    const double crestBefore = 20.0 * std::log10(peakOf(x)) - loudness;
    // The limiter lowers the loudness a little, so the gain is found again after it.
    for (int round = 0; round < 6; ++round) {
        scale(x, dbToGain(targetDb - loudness));
        if (peakOf(x) > ceiling) {
            limit(x, ceiling);
        }
        loudness = momentaryLoudnessDb(x);
        if (std::fabs(loudness - targetDb) < 0.02 && peakOf(x) <= ceiling) {
            break;
        }
    }
    const double limited = std::fabs(loudness - targetDb) > 0.1
                               ? crestBefore - (ceilingDb - targetDb)
                               : crestBefore - (20.0 * std::log10(peakOf(x)) - loudness);
    if (limited > kMaxLimitingDb) {
        error = "its attack is too sharp to sit level: reaching " + std::to_string(int(targetDb)) +
                " dB loudness would take " + std::to_string(int(std::lround(limited))) +
                " dB off its peaks (at most " + std::to_string(int(kMaxLimitingDb)) +
                "); soften the attack";
        return false;
    }
    return true;
}

}  // namespace eng::sound
