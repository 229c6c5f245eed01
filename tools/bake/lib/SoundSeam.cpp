// The two signs of a seam: a jump between the last and the first sample larger than any step
// nearby, and a change of level across the join (a tail missing at the start, notes cut early
// at the end).
#include "tools/bake/lib/SoundSeam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng::sound {

namespace {

constexpr size_t kNear = kSampleRate / 100;  // 10 ms: the steps the jump is held against
constexpr size_t kLevel = kSampleRate / 50;  // 20 ms: the level each side of the join
constexpr double kSeamSlackDb = 1.5;

double rmsDb(const Mono& x, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double v = x[(from + i) % x.size()];
        sum += v * v;
    }
    return 10.0 * std::log10(std::max(sum / double(count), 1e-12));
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

}  // namespace

std::string loopSeamFault(const std::vector<const Mono*>& channels) {
    for (size_t c = 0; c < channels.size(); ++c) {
        const Mono& x = *channels[c];
        const size_t n = x.size();
        const std::string name = "channel " + std::to_string(c + 1) + ": ";
        if (n < 4 * kLevel) {
            return name + "too short to loop";
        }
        float step = 0.0f;
        for (size_t i = 0; i + 1 < kNear; ++i) {
            step = std::max(step, std::fabs(x[i + 1] - x[i]));
            step = std::max(step, std::fabs(x[n - 1 - i] - x[n - 2 - i]));
        }
        const float jump = std::fabs(x[0] - x[n - 1]);
        // Half again the steps around it, and a hair for a quiet spot.
        if (jump > step * 1.5f + 5e-4f) {
            return name + "the last sample jumps " + number(jump * 100.0) +
                   " % of full scale to the first, against steps of up to " + number(step * 100.0) +
                   " % around the join";
        }
        // A loop's own beat moves its level from one 20 ms to the next; the join may move it no
        // more than the loop does anywhere else (give or take one note being a little softer
        // than another), and always by kMaxSeamLevelStepDb.
        // Every millisecond, so a step on a beat is seen wherever the beat falls.
        std::vector<double> squares(n + 1, 0.0);
        for (size_t i = 0; i < n; ++i) {
            squares[i + 1] = squares[i] + double(x[i]) * double(x[i]);
        }
        auto level = [&](size_t from) {
            return 10.0 * std::log10(std::max(
                              (squares[from + kLevel] - squares[from]) / double(kLevel), 1e-12));
        };
        double ownStep = 0.0;
        for (size_t at = kLevel; at + kLevel <= n; at += kSampleRate / 1000) {
            ownStep = std::max(ownStep, std::fabs(level(at) - level(at - kLevel)));
        }
        const double allowed = std::max(kMaxSeamLevelStepDb, ownStep + kSeamSlackDb);
        const double end = rmsDb(x, n - kLevel, kLevel), start = rmsDb(x, 0, kLevel);
        if (std::fabs(start - end) > allowed) {
            return name + "the level " + (start > end ? "jumps " : "drops ") +
                   number(std::fabs(start - end)) + " dB from the last 20 ms to the first (" +
                   number(end) + " to " + number(start) + " dBFS), more than the loop moves " +
                   "anywhere else (" + number(allowed) + ")";
        }
    }
    return "";
}

}  // namespace eng::sound
