#pragma once
// The real mixer, heard headless: an SdlMixerBackend opened on SDL's disk audio driver, which writes the
// mixed output (signed 16-bit stereo at the mixer's rate) to a file in chunks of real time. Tests play
// through it, wait in real time (bounded) until enough output is written, and read the samples back.
//
// The driver writes as a sound card plays, about a chunk every 23 ms, whatever the virtual clock does; on a
// loaded machine it may fall behind, so tests wait for a number of written frames, never for a time.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "stage/audio/SdlMixerBackend.h"

namespace audiotest {

namespace fs = std::filesystem;

// Sets an environment variable for its lifetime.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class DiskOutput {
  public:
    static constexpr int kChunkFrames = 1024;  // the mixer's device buffer (SdlMixerBackend::open)
    static constexpr double kMaxWaitSeconds = 60;

    explicit DiskOutput(fs::path file) : file_(std::move(file)) {}

    // Opens the mixer on the disk driver, writing to the file; null with the reason in `error`.
    std::unique_ptr<stage::SdlMixerBackend> open(std::string& error) {
        fs::remove(file_);
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv output("SDL_DISKAUDIOFILE", file_.string());
        auto mixer = stage::SdlMixerBackend::open(error);
        if (!mixer) return nullptr;
        Uint16 format = 0;
        int channels = 0;
        if (!Mix_QuerySpec(&rate_, &format, &channels) || format != AUDIO_S16SYS || channels != 2) {
            error = "the disk driver took an unexpected format";
            return nullptr;
        }
        return mixer;
    }

    int rate() const { return rate_; }
    size_t frames(double seconds) const { return static_cast<size_t>(seconds * rate_); }

    // Stereo frames written so far.
    size_t written() const {
        std::error_code ec;
        const auto bytes = fs::file_size(file_, ec);
        return ec ? 0 : static_cast<size_t>(bytes / 4);
    }
    // Waits in real time until at least `frames` stereo frames are written; false after kMaxWaitSeconds.
    bool waitFor(size_t frames) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kMaxWaitSeconds);
        while (written() < frames) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Waits for `frames` more frames than are written now, plus two chunks for the one in flight.
    bool waitForMore(size_t frames) const { return waitFor(written() + frames + 2 * kChunkFrames); }

    // The interleaved samples (left, right, ...) from stereo frame `from` to the end of what is written.
    std::vector<int16_t> samples(size_t from = 0) const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<int16_t> out;
        if (!in) return out;
        in.seekg(static_cast<std::streamoff>(from * 4));
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out.resize(bytes.size() / 2);
        std::copy_n(bytes.data(), out.size() * 2, reinterpret_cast<char*>(out.data()));
        return out;
    }

  private:
    fs::path file_;
    int rate_ = 0;
};

// A sound decoded the way the open mixer plays it (interleaved stereo samples at the device rate).
inline std::vector<int16_t> decoded(const std::string& path) {
    std::vector<int16_t> out;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return out;
    out.assign(reinterpret_cast<const int16_t*>(chunk->abuf),
               reinterpret_cast<const int16_t*>(chunk->abuf) + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    return out;
}

// Index of the first sample whose size exceeds `floor`, or npos.
inline size_t firstSound(const std::vector<int16_t>& s, int floor = 0, size_t from = 0) {
    for (size_t i = from; i < s.size(); ++i)
        if (std::abs(static_cast<int>(s[i])) > floor) return i;
    return std::string::npos;
}

// Where `sound` (as decoded) lies in `output` at full volume, alone: the first sounding sample of each is
// lined up and every sample of the sound must agree within `tolerance`. npos when it is not found whole.
inline size_t findSound(const std::vector<int16_t>& output, const std::vector<int16_t>& sound,
                        int tolerance = 1, size_t from = 0) {
    const size_t lead = firstSound(sound);
    if (lead == std::string::npos) return std::string::npos;
    const size_t startOfSound = lead - lead % 2;  // whole stereo frames
    size_t at = firstSound(output, 0, from);
    if (at == std::string::npos) return std::string::npos;
    at -= at % 2;
    const size_t length = sound.size() - startOfSound;
    if (at + length > output.size()) return std::string::npos;
    for (size_t i = 0; i < length; ++i) {
        if (std::abs(static_cast<int>(output[at + i]) - static_cast<int>(sound[startOfSound + i])) >
            tolerance)
            return std::string::npos;
    }
    return at;
}

// What a stretch of output sounds like.
struct Loudness {
    double rms = 0;       // root mean square, in sample units
    int peak = 0;         // largest size
    size_t clipped = 0;   // samples at the limits of the format
    size_t sounding = 0;  // samples larger than 64 (about -54 dBFS)
};
inline Loudness loudness(const std::vector<int16_t>& s, size_t from = 0, size_t to = std::string::npos) {
    Loudness l;
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        const int v = s[i];
        sum += double(v) * v;
        l.peak = std::max(l.peak, std::abs(v));
        l.clipped += (v >= 32767 || v <= -32768) ? 1 : 0;
        l.sounding += std::abs(v) > 64 ? 1 : 0;
    }
    if (to > from) l.rms = std::sqrt(sum / double(to - from));
    return l;
}

}  // namespace audiotest
