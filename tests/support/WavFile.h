#pragma once
// Small sound files for the tests of what reads sound lengths: a mono 16-bit PCM WAV of a given number of
// samples, and the little-endian writers it is made with.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fezzytest {

inline void put16(std::ofstream& o, uint16_t v) {
    o.put(char(v & 0xff)).put(char(v >> 8));
}
inline void put32(std::ofstream& o, uint32_t v) {
    put16(o, uint16_t(v & 0xffff)), put16(o, uint16_t(v >> 16));
}
inline void put64(std::ofstream& o, uint64_t v) {
    put32(o, uint32_t(v)), put32(o, uint32_t(v >> 32));
}

// A mono 16-bit PCM WAV of `samples` samples at `rate` Hz, sample i being wave(i) (a quiet sawtooth if none).
inline void writeWav(const std::filesystem::path& path, uint32_t rate, uint32_t samples,
                     const std::function<int16_t(uint32_t)>& wave = nullptr) {
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    put32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // channels
    put32(o, rate);
    put32(o, rate * 2);  // byte rate
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, samples * 2);
    for (uint32_t i = 0; i < samples; ++i) put16(o, wave ? uint16_t(wave(i)) : uint16_t((i * 37) & 0x3fff));
}

}  // namespace fezzytest
