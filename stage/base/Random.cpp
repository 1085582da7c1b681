#include "stage/base/Random.h"

#include <cmath>

namespace stage {

Random& Random::instance() {
    static Random random;
    return random;
}

Random::Random() { seed(1); }

void Random::seed(uint64_t seed) {
    state_ = 0;
    inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::nextFloat(float a, float b) {
    const float f = a + b * static_cast<float>(static_cast<double>(next()) / 4294967296.0);
    // A draw within 2^-25 of the top rounds to 1 in float, and a + b itself would come out: the range is
    // half-open, so such a draw gives the float just inside the end.
    const float end = a + b;
    if ((b > 0 && !(f < end)) || (b < 0 && !(f > end))) return std::nextafter(end, a);
    return f;
}

float Random::minusOneToOne() { return nextFloat(-1.0f, 2.0f); }

}  // namespace stage
