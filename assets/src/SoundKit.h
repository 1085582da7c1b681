#pragma once
// Building blocks for the pack's sounds: mono float buffers, oscillators, envelopes and filters,
// a small formant voice for the monster's noises, seamless loops, the spoken lines (festival's HTS
// voice, shaped and brought to one loudness) and Ogg Vorbis encoding. Everything is deterministic:
// noise comes from seeded generators, and the Vorbis stream serial is fixed per sound.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace assets::sound {

constexpr int kRate = 44100;  // samples per second of every synthesised sound

using Buffer = std::vector<float>;

// Seconds to samples at kRate.
inline size_t samples(double seconds) { return static_cast<size_t>(seconds * kRate + 0.5); }

// Deterministic white noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 2147483648.0 - 1.0);
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() * 0.5 + 0.5); }

private:
    uint32_t state_;
};

// RBJ biquad (band-pass with constant peak gain, low-pass, high-pass); frequencies in hertz.
class Biquad {
public:
    static Biquad bandPass(double freq, double q);
    static Biquad lowPass(double freq, double q = 0.707);
    static Biquad highPass(double freq, double q = 0.707);
    // Takes other's tuning but keeps this filter's memory, so a sweep stays smooth.
    void retune(const Biquad& other);
    float run(float x);

private:
    friend Biquad makeBiquad(int kind, double freq, double q);

    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Adds src (times gain) into dst starting at sample offset; dst grows when needed.
void mix(Buffer& dst, const Buffer& src, size_t offset, double gain = 1.0);
// Adds src into a loop of dst.size() samples, wrapping past the end to the start.
void mixCircular(Buffer& dst, const Buffer& src, size_t offset, double gain = 1.0);
// Scales so the loudest sample reaches peak (0..1).
void normalize(Buffer& b, double peak = 0.89);
// Linear fades of the given lengths in seconds at both ends.
void fade(Buffer& b, double inSeconds, double outSeconds);
// Drops leading and trailing samples quieter than threshold.
void trimSilence(Buffer& b, float threshold = 0.004f);
// Makes a loop of length samples from a buffer that runs on past it: the run-on is cross-faded into
// the start, then the loop is rotated to begin at a rising zero crossing, so its last sample leads
// smoothly into its first.
Buffer makeLoop(const Buffer& longer, size_t length);
// Rotates a finished loop so it begins at a rising zero crossing (the seam stays continuous).
void startAtZeroCrossing(Buffer& loop);

// A tone whose frequency glides exponentially from f0 to f1 hertz over seconds, with an
// attack / exponential decay envelope. shape: 0 sine, 1 triangle, 2 soft square.
Buffer tone(double f0, double f1, double seconds, double attack, double decay, int shape = 0);
// A bell: inharmonic partials decaying at their own rates.
Buffer bell(double freq, double seconds);
// Filtered noise through a band-pass that glides from f0 to f1, with attack / release.
Buffer noiseBand(uint32_t seed, double f0, double f1, double q, double seconds, double attack, double release);

// The monster's voice: a glottal pulse train at a pitch contour, shaped by three formant filters
// that glide between two vowels. Pitches and formants in hertz; breath 0..1 adds aspiration noise.
struct Vowel {
    double f1, f2, f3;
};
extern const Vowel kVowelA, kVowelE, kVowelI, kVowelO, kVowelU, kVowelM;
Buffer voice(double pitch0, double pitch1, const Vowel& from, const Vowel& to, double seconds, double attack,
             double release, double breath = 0.1, double vibratoHz = 0, double vibratoDepth = 0, uint32_t seed = 1);

// ---- speech (SoundVoice.cpp) ----

constexpr int kVoiceRate = 22050;         // samples per second of the spoken lines
constexpr double kVoiceLoudness = -16.0;  // every spoken line's integrated loudness, LUFS
constexpr double kVoicePeak = 0.85;       // and the ceiling its peaks are held under
constexpr double kVoiceLift = 3.0;        // semitones the voice is raised by, its formants kept

// How a line is spoken.
struct Speech {
    Speech(std::string words, std::string phrase = {}) : text(std::move(words)), within(std::move(phrase)) {}
    std::string text;    // the words
    std::string within;  // when set, a phrase holding the words: they are said in its flow and cut out
};
// Speaks with festival's HTS voice cmu_us_slt_arctic_hts (festival run as a program, no shell) and
// returns the samples at the voice's own rate; false (with a log line) when festival or the voice is
// missing or fails.
bool speak(const Speech& speech, Buffer& out, int& rate);
// The pack's voice from festival's samples: trimmed, a little warmth, resampled to rate, lead and tail
// seconds of silence around it, at kVoiceLoudness with its peaks under kVoicePeak.
Buffer shapeVoice(const Buffer& raw, int rawRate, int rate, double lead = 0, double tail = 0);
// Raises the pitch by semitones and keeps the length and the formants (pitch-synchronous overlap-add).
Buffer liftPitch(const Buffer& b, int rate, double semitones);
// Band-limited resampling (windowed sinc).
Buffer resample(const Buffer& in, int from, int to);
// Brings b to lufs (integrated loudness, Loudness.h), holding its peaks under ceiling with a smooth limiter.
void setLoudness(Buffer& b, int rate, double lufs, double ceiling);

// Encodes mono float samples as Ogg Vorbis; serial fixes the stream serial number.
bool encodeOgg(const Buffer& samples, int rate, uint32_t serial, const std::string& title, std::vector<uint8_t>& out);

}  // namespace assets::sound
