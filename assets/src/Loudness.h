#pragma once
// Integrated loudness after ITU-R BS.1770-4 (EBU R128): K-weighted mean square over 400 ms blocks
// every 100 ms, with the absolute gate at -70 LUFS and the relative gate 10 LU under the mean. A sound
// shorter than one block is measured whole, as one block. Header-only, so the pack's tests measure
// the sounds with the same meter the generator levels them with.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace assets::sound {

// BS.1770 K-weighting for a given rate: the head's high shelf, then the revised low-frequency B curve.
struct KWeighting {
    double b[2][3], a[2][3];
    double z[2][2] = {{0, 0}, {0, 0}};
    explicit KWeighting(int rate) {
        const double pi = M_PI;
        double K = std::tan(pi * 1681.974450955533 / rate);
        const double Q = 0.7071752369554196, Vh = std::pow(10.0, 3.999843853973347 / 20),
                     Vb = std::pow(Vh, 0.4996667741545416);
        double a0 = 1 + K / Q + K * K;
        b[0][0] = (Vh + Vb * K / Q + K * K) / a0, b[0][1] = 2 * (K * K - Vh) / a0,
        b[0][2] = (Vh - Vb * K / Q + K * K) / a0;
        a[0][0] = 1, a[0][1] = 2 * (K * K - 1) / a0, a[0][2] = (1 - K / Q + K * K) / a0;
        K = std::tan(pi * 38.13547087602444 / rate);
        const double Q2 = 0.5003270373238773;
        a0 = 1 + K / Q2 + K * K;
        b[1][0] = 1, b[1][1] = -2, b[1][2] = 1;
        a[1][0] = 1, a[1][1] = 2 * (K * K - 1) / a0, a[1][2] = (1 - K / Q2 + K * K) / a0;
    }
    double run(double x) {
        for (int s = 0; s < 2; ++s) {  // transposed direct form II
            const double y = b[s][0] * x + z[s][0];
            z[s][0] = b[s][1] * x - a[s][1] * y + z[s][1];
            z[s][1] = b[s][2] * x - a[s][2] * y;
            x = y;
        }
        return x;
    }
};

// The integrated loudness of size samples at rate, in LUFS; minus infinity for silence.
inline double integratedLoudness(const float* b, size_t size, int rate) {
    if (size == 0 || rate <= 0) return -HUGE_VAL;
    KWeighting k(rate);
    std::vector<double> power(size);
    for (size_t i = 0; i < size; ++i) {
        const double y = k.run(b[i]);
        power[i] = y * y;
    }
    // 400 ms blocks every 100 ms; a sound shorter than one block is one block.
    const size_t block = std::min(size, static_cast<size_t>(rate * 0.4)),
                 step = std::max<size_t>(1, rate / 10);
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= size; start += step) {
        double sum = 0;
        for (size_t i = start; i < start + block; ++i) sum += power[i];
        blocks.push_back(sum / block);
    }
    auto gatedMean = [&](double floorLufs) {
        double sum = 0;
        size_t n = 0;
        for (double z : blocks)
            if (-0.691 + 10 * std::log10(z + 1e-30) > floorLufs) sum += z, ++n;
        return n ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -HUGE_VAL;
    const double relative = gatedMean(-0.691 + 10 * std::log10(absolute) - 10);
    return -0.691 + 10 * std::log10(relative > 0 ? relative : absolute);
}

}  // namespace assets::sound
