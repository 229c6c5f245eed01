// Seedable uniform random numbers (PCG32), so a puzzle shuffle can be replayed from its seed.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0);

    // The process-wide source, main thread only. Seeded on first use from $AHA_SEED when it
    // holds a number, else from the clock; seed() fixes it later.
    static Random& shared();

    void seed(uint64_t seed);
    uint64_t getSeed() const { return seed_; }  // what to put in a bug report to replay a run

    uint32_t nextU32();
    // Uniform over [lo, hi] including both ends, without modulo bias; bounds in either order.
    int nextInt(int lo, int hi);
    // Uniform in [0, 1): 24 random bits, so every result is exact in a float and 1 never occurs.
    float next01();

private:
    uint64_t state_ = 0;
    uint64_t seed_ = 0;
};

}  // namespace eng
