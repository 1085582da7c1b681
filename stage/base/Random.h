#pragma once
// The process-wide seedable 32-bit uniform random source (PCG32). Every random draw of the engine and
// the game comes from here, so a seed reproduces a run.

#include <cstdint>

namespace stage {

class Random {
public:
    static Random& instance();
    void seed(uint64_t seed);
    uint32_t next();                          // uniform over 0 .. 2^32 - 1
    float nextFloat(float a, float b);        // a + b * r / 2^32, in [a, a + b)
    float minusOneToOne();                    // uniform in [-1, 1), for particle variances

private:
    Random();
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace stage
