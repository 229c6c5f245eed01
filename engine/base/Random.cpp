// PCG32 (XSH RR): small state, good statistics, and the same stream on every platform, which
// std::uniform_int_distribution does not promise.
#include "engine/base/Random.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// One fixed stream; the odd increment is part of the generator, not of the seed.
constexpr uint64_t kIncrement = 1442695040888963407ULL;

uint64_t seedFromEnvironmentOrClock() {
    if (const char* text = std::getenv("AHA_SEED"); text && *text) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(text, &end, 10);
        if (errno == 0 && end && *end == '\0' && text[0] != '-') {
            return value;
        }
        log("random: ignoring AHA_SEED=\"%s\": not a non-negative integer", text);
    }
    return static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace

Random::Random(uint64_t seed) {
    this->seed(seed);
}

Random& Random::shared() {
    static Random instance(seedFromEnvironmentOrClock());
    return instance;
}

void Random::seed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    nextU32();
    state_ += seed;
    nextU32();
}

uint32_t Random::nextU32() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::nextInt(int lo, int hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    uint64_t offset;
    if (range > UINT32_MAX) {
        offset = nextU32();  // the full int range: every 32-bit value is one result
    } else {
        // Reject the few low values that would make some results one draw more likely.
        const auto r32 = static_cast<uint32_t>(range);
        const uint32_t threshold = (0u - r32) % r32;
        uint32_t r;
        do {
            r = nextU32();
        } while (r < threshold);
        offset = r % r32;
    }
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(offset));
}

float Random::next01() {
    return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace eng
