// The spoken lines: the loudness meter reads the reference tone right, the voice shaping lifts the
// pitch and keeps the length and the formants, and the pack's spoken lines sit at one loudness above
// the music.
#include "Loudness.h"
#include "PackTestSupport.h"
#include "SoundKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace packtest;
namespace sound = assets::sound;

namespace {

double lufs(const std::vector<float>& b, int rate) {
    return sound::integratedLoudness(b.data(), b.size(), rate);
}

std::vector<float> sine(double hz, double amplitude, double seconds, int rate) {
    std::vector<float> b(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return b;
}

TEST(VoiceLoudness, TheMeterReadsTheReferenceToneAndGatesSilenceAndQuietParts) {
    // A 997 Hz sine at -20 dBFS reads -23.0 LUFS (ITU-R BS.1770). Silence and a part 30 dB under the
    // rest are gated out: only the few blocks across the edge count, where an ungated mean would read
    // -25.4 and -25.2 LUFS.
    struct Case {
        const char* what;
        int rate;
        double silence, quiet;  // seconds appended: silence, then the tone 30 dB down
        double tolerance;
    };
    const Case cases[] = {
        {"tone at 48 kHz", 48000, 0, 0, 0.05},       {"tone at 22.05 kHz", 22050, 0, 0, 0.05},
        {"tone at 44.1 kHz", 44100, 0, 0, 0.05},     {"tone and 3 s of silence", 22050, 3, 0, 0.3},
        {"tone and a quiet part", 44100, 0, 3, 0.3},
    };
    for (const Case& c : cases) {
        std::vector<float> b = sine(997, 0.1, 4, c.rate);
        b.resize(b.size() + static_cast<size_t>(c.silence * c.rate), 0.0f);
        const std::vector<float> quiet = sine(997, 0.1 * std::pow(10, -30 / 20.0), c.quiet, c.rate);
        b.insert(b.end(), quiet.begin(), quiet.end());
        EXPECT_NEAR(lufs(b, c.rate), -23.0, c.tolerance) << c.what;
    }
    EXPECT_NEAR(lufs(sine(997, 0.1, 0.25, 22050), 22050), -23.0, 0.2) << "a word shorter than one block";
    EXPECT_FALSE(std::isfinite(lufs(std::vector<float>(22050, 0.0f), 22050))) << "silence has no loudness";
}

// A voiced test sound: a pulse train at f0 through one resonance at formant hertz.
std::vector<float> vowel(double f0, double formant, double seconds, int rate) {
    std::vector<float> b(static_cast<size_t>(seconds * rate));
    const double r = std::exp(-M_PI * 120.0 / rate), w = 2 * M_PI * formant / rate;
    double y1 = 0, y2 = 0, phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        phase += f0 / rate;
        const double pulse = phase >= 1 ? 1.0 : 0.0;
        if (phase >= 1) phase -= 1;
        const double y = pulse + 2 * r * std::cos(w) * y1 - r * r * y2;
        y2 = y1, y1 = y;
        b[i] = static_cast<float>(y * 0.05);
    }
    return b;
}

// The fundamental over the middle of b: the shortest lag between 80 and 500 Hz whose normalised
// autocorrelation comes within 10 % of the best (its multiples correlate about as well).
double fundamental(const std::vector<float>& b, int rate) {
    const size_t from = b.size() / 4, to = b.size() * 3 / 4;
    std::vector<double> r;
    for (int lag = rate / 500; lag <= rate / 80; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = from; i < to; ++i)
            xy += b[i] * b[i + lag], xx += b[i] * b[i], yy += b[i + lag] * b[i + lag];
        r.push_back(xy / std::sqrt(xx * yy + 1e-12));
    }
    const double best = *std::max_element(r.begin(), r.end());
    size_t k = 0;
    while (r[k] < 0.9 * best) ++k;
    while (k + 1 < r.size() && r[k + 1] > r[k]) ++k;  // up to the top of that peak
    return static_cast<double>(rate) / (rate / 500 + static_cast<int>(k));
}

// The share of b's energy within [lo, hi] hertz (a direct transform of the middle of b).
double bandShare(const std::vector<float>& b, int rate, double lo, double hi) {
    const size_t from = b.size() / 4, n = std::min<size_t>(b.size() / 2, 8192);
    double inside = 0, all = 0;
    for (double hz = 50; hz < 4000; hz += 10) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / n);
            re += b[from + i] * window * std::cos(2 * M_PI * hz * i / rate);
            im += b[from + i] * window * std::sin(2 * M_PI * hz * i / rate);
        }
        const double e = re * re + im * im;
        all += e;
        if (hz >= lo && hz <= hi) inside += e;
    }
    return inside / all;
}

TEST(VoiceShaping, ThePitchLiftRaisesTheVoiceAndKeepsItsLengthAndFormant) {
    const int rate = 32000;  // festival's voice
    for (double semitones : {1.0, 3.0, 5.0}) {
        const std::vector<float> in = vowel(180, 900, 1.0, rate);
        const std::vector<float> out = sound::liftPitch(in, rate, semitones);
        ASSERT_EQ(out.size(), in.size()) << semitones << " semitones";
        const double expected = 180 * std::pow(2.0, semitones / 12);
        EXPECT_NEAR(fundamental(out, rate), expected, expected * 0.03) << semitones << " semitones";
        // The resonance stays where it was: most of the energy still lies around 900 Hz.
        EXPECT_GT(bandShare(out, rate, 650, 1150), 0.6) << semitones << " semitones";
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        EXPECT_TRUE(std::isfinite(peak) && peak > 0.01f) << semitones << " semitones";
    }
    EXPECT_TRUE(sound::liftPitch({}, rate, 3).empty());
}

TEST(VoiceShaping, ResamplingKeepsATonesPitchAndLevel) {
    struct Case {
        int from, to;
        double hz;
    };
    for (const Case& c : {Case{32000, 22050, 440}, Case{32000, 44100, 2500}, Case{22050, 44100, 997}}) {
        const std::vector<float> in = sine(c.hz, 0.5, 1.0, c.from);
        const std::vector<float> out = sound::resample(in, c.from, c.to);
        EXPECT_NEAR(static_cast<double>(out.size()), c.to * 1.0, 2) << c.from << " -> " << c.to;
        EXPECT_NEAR(lufs(out, c.to), lufs(in, c.from), 0.1) << c.from << " -> " << c.to;
        // Zero crossings a second: twice the tone's frequency.
        int crossings = 0;
        for (size_t i = out.size() / 10 + 1; i < out.size() * 9 / 10; ++i)
            crossings += (out[i - 1] < 0) != (out[i] < 0);
        EXPECT_NEAR(crossings / 0.8, 2 * c.hz, 2 * c.hz * 0.01) << c.from << " -> " << c.to;
    }
}

// ---- the pack --------------------------------------------------------------------------------

TEST(PackVoices, EverySpokenLineSitsAtOneLoudnessAboveTheMusic) {
    if (kGenerator.empty()) GTEST_SKIP() << "this build uses a pack it did not generate";
    const RunResult listed = run({kGenerator, "--spoken"});
    ASSERT_EQ(listed.status, 0);
    const Sound music = decodeOgg(packPath("Fezzy_BG.ogg"));
    ASSERT_TRUE(music.ok);
    const double musicLufs = lufs(music.samples, static_cast<int>(music.rate));
    std::istringstream lines(listed.output);
    std::string line;
    double quietest = 0, loudest = -100;
    int count = 0;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string name = line.substr(0, tab), words = line.substr(tab + 1);
        EXPECT_FALSE(words.empty()) << name << " says nothing";
        const Sound s = decodeOgg(packPath(name));
        ASSERT_TRUE(s.ok) << name << " is not a sound of the pack";
        const double l = lufs(s.samples, static_cast<int>(s.rate));
        EXPECT_GT(l, musicLufs + 0.5)
            << name << " (" << l << " LUFS) is not above the music (" << musicLufs << ")";
        quietest = std::min(quietest, l), loudest = std::max(loudest, l);
        ++count;
    }
    EXPECT_GE(count, 26) << "the voice lines, the title's name and the gate's words";
    EXPECT_LE(loudest - quietest, 1.0)
        << "the spoken lines span " << quietest << " to " << loudest << " LUFS";
}

// The monster's own sounds (its laugh, ouch, cough, look-around, "mmm-aah" and cry) sit with its words: a
// laugh twice as loud as the line before it is a jolt, one far quieter is lost.
TEST(PackVoices, TheMonstersOwnSoundsSitAtItsWordsLoudness) {
    if (kGenerator.empty()) GTEST_SKIP() << "this build uses a pack it did not generate";
    const Sound line = decodeOgg(packPath("apply the soap.ogg"));
    ASSERT_TRUE(line.ok);
    const double words = lufs(line.samples, static_cast<int>(line.rate));
    for (const char* name : {"Happy (3).ogg", "Pain (4).ogg", "Coughing.ogg", "Curious (1).ogg",
                             "Satisfied (4).ogg", "Crying 1.ogg"}) {
        const Sound s = decodeOgg(packPath(name));
        ASSERT_TRUE(s.ok) << name;
        EXPECT_NEAR(lufs(s.samples, static_cast<int>(s.rate)), words, 1.5) << name;
    }
}

}  // namespace
