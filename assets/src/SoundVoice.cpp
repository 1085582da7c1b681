// The spoken lines: festival's HTS voice (run as a program, no shell), then the shaping every line
// shares: trimmed, a touch of warmth, resampled, brought to one loudness (ITU-R BS.1770 gated
// loudness) with its peaks held under a ceiling. All of it is deterministic: the HTS vocoder gives the
// same samples for the same text, and nothing here draws on a clock or noise.
#include "Loudness.h"
#include "SoundKit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace assets::sound {

namespace {

uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool parseWav(const std::vector<uint8_t>& data, Buffer& out, int& rate) {
    if (data.size() < 44 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    size_t pos = 12;
    while (pos + 8 <= data.size()) {
        const uint32_t size = le32(&data[pos + 4]);
        const uint8_t* body = &data[pos + 8];
        // A streamed file may leave the data size unset; take what is there.
        const size_t avail = std::min<size_t>(size, data.size() - pos - 8);
        if (std::memcmp(&data[pos], "fmt ", 4) == 0 && avail >= 16) {
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            bits = le16(body + 14);
        } else if (std::memcmp(&data[pos], "data", 4) == 0) {
            if (channels < 1 || bits != 16 || rate <= 0) return false;
            const size_t frames = avail / (2 * channels);
            out.resize(frames);
            for (size_t i = 0; i < frames; ++i)
                out[i] = static_cast<int16_t>(le16(body + i * 2 * channels)) / 32768.0f;
            return true;
        }
        pos += 8 + size + (size & 1);
    }
    return false;
}

std::string schemeString(const std::string& text) {
    std::string s = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') s += '\\';
        s += c;
    }
    return s + "\"";
}

std::vector<std::string> lowerWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Cuts the words of `text` out of a longer utterance, from festival's word timings ("word start end"
// a line, in seconds).
bool cutWords(const std::string& text, const std::string& timings, Buffer& samples, int rate) {
    struct Word {
        std::string name;
        double start, end;
    };
    std::vector<Word> words;
    std::istringstream in(timings);
    Word w;
    while (in >> w.name >> w.start >> w.end) {
        std::transform(w.name.begin(), w.name.end(), w.name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        words.push_back(w);
    }
    const std::vector<std::string> wanted = lowerWords(text);
    for (size_t i = 0; !wanted.empty() && i + wanted.size() <= words.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < wanted.size() && match; ++k) match = words[i + k].name == wanted[k];
        if (!match) continue;
        const size_t from = std::min(samples.size(), static_cast<size_t>(words[i].start * rate));
        const size_t to =
            std::min(samples.size(), static_cast<size_t>(words[i + wanted.size() - 1].end * rate));
        if (to <= from) return false;
        samples = Buffer(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to));
        return true;
    }
    return false;
}

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A temporary folder that removes itself and its files.
struct TempFolder {
    std::string path;
    std::vector<std::string> files;
    TempFolder() {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/fezzy-voice-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) path = name.data();
    }
    std::string file(const std::string& name) {
        files.push_back(path + "/" + name);
        return files.back();
    }
    ~TempFolder() {
        for (const std::string& f : files) std::remove(f.c_str());
        if (!path.empty()) ::rmdir(path.c_str());
    }
};

bool runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

float peakOf(const Buffer& b) {
    float top = 0;
    for (float s : b) top = std::max(top, std::fabs(s));
    return top;
}

// Holds every peak under ceiling with a smooth gain: the gain each sample needs, spread over a few
// milliseconds either side so the reduction rises and falls without a click.
void limitPeaks(Buffer& b, int rate, double ceiling) {
    if (peakOf(b) <= ceiling) return;
    std::vector<float> need(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        need[i] = std::fabs(b[i]) > ceiling ? static_cast<float>(ceiling / std::fabs(b[i])) : 1.0f;
    const long reach = std::max(1L, static_cast<long>(rate * 0.004));
    std::vector<float> held(b.size(), 1.0f);
    const long n = static_cast<long>(b.size());
    for (long i = 0; i < n; ++i) {
        if (need[i] >= 1) continue;
        for (long j = std::max(0L, i - 2 * reach); j <= std::min(n - 1, i + 2 * reach); ++j) {
            // A raised-cosine shoulder around each reduced sample.
            const double d = static_cast<double>(std::labs(j - i)) / (2 * reach);
            const double shoulder = 0.5 + 0.5 * std::cos(M_PI * d);
            const float g = static_cast<float>(1 - (1 - need[i]) * shoulder);
            held[j] = std::min(held[j], g);
        }
    }
    for (size_t i = 0; i < b.size(); ++i) b[i] *= held[i];
}

// Normalised correlation of b over [start, start + window) with itself lag samples on.
double correlation(const Buffer& b, size_t start, size_t window, size_t lag) {
    double xx = 0, xy = 0, yy = 0;
    for (size_t i = start; i < start + window; ++i) {
        xx += b[i] * b[i];
        xy += b[i] * b[i + lag];
        yy += b[i + lag] * b[i + lag];
    }
    return xy / std::sqrt(xx * yy + 1e-12);
}

// The period in samples of each hop-long stretch of b, 0 where it is not voiced: the first peak of
// the normalised autocorrelation between 70 and 500 Hz, taken when it is clearly periodic. The
// search runs on a quarter-rate copy and the period it finds is refined at the full rate.
std::vector<int> periods(const Buffer& b, int rate, size_t hop) {
    const size_t step = 4;
    Biquad lp1 = Biquad::lowPass(0.8 * rate / (2 * step) * kRate / rate),
           lp2 = Biquad::lowPass(0.8 * rate / (2 * step) * kRate / rate);
    Buffer coarse(b.size() / step);
    for (size_t i = 0; i < coarse.size() * step; ++i) {
        const float y = lp2.run(lp1.run(b[i]));
        if (i % step == 0) coarse[i / step] = y;
    }
    const size_t shortest = static_cast<size_t>(rate / 500), longest = static_cast<size_t>(rate / 70);
    const size_t window = 2 * longest;
    std::vector<int> out((b.size() + hop - 1) / hop, 0);
    const size_t reach = window + longest + step;  // samples one measurement reads
    if (b.size() <= reach) return out;
    for (size_t f = 0; f < out.size(); ++f) {
        // The window is centred on the stretch, and moved inside the sound at its two ends.
        const size_t start = std::min(f * hop > window / 2 ? f * hop - window / 2 : 0, b.size() - reach - 1);
        double energy = 0;
        for (size_t i = start; i < start + window; ++i) energy += b[i] * b[i];
        if (energy / window < 1e-6) continue;
        // The shortest lag that correlates nearly as well as the best: a period's multiples correlate
        // about as well as the period itself.
        std::vector<double> scores;
        for (size_t l = shortest / step; l <= longest / step; ++l)
            scores.push_back(correlation(coarse, start / step, window / step, l));
        const double top = *std::max_element(scores.begin(), scores.end());
        size_t k = 0;
        while (scores[k] < 0.9 * top) ++k;
        while (k + 1 < scores.size() && scores[k + 1] > scores[k]) ++k;  // up to the top of that peak
        const size_t lag = (shortest / step + k) * step;
        double best = 0;
        size_t fine = lag;
        for (size_t l = lag - step; l <= lag + step; ++l) {
            const double r = correlation(b, start, window, l);
            if (r > best) best = r, fine = l;
        }
        if (best > 0.6) out[f] = static_cast<int>(fine);
    }
    // A median of three takes out single stray frames.
    std::vector<int> smooth = out;
    for (size_t f = 1; f + 1 < out.size(); ++f) {
        int v[3] = {out[f - 1], out[f], out[f + 1]};
        std::sort(v, v + 3);
        smooth[f] = v[1];
    }
    return smooth;
}

}  // namespace

Buffer liftPitch(const Buffer& b, int rate, double semitones) {
    if (b.empty() || semitones == 0 || rate < 8000) return b;
    const double factor = std::pow(2.0, semitones / 12);
    const size_t hop = static_cast<size_t>(rate / 200);  // 5 ms
    const std::vector<int> period = periods(b, rate, hop);
    auto periodAt = [&](size_t i) { return period[std::min(period.size() - 1, i / hop)]; };
    // Analysis marks: one on the strongest peak of each voiced period, every 5 ms elsewhere.
    std::vector<size_t> marks;
    std::vector<int> spans;
    for (size_t i = 0; i < b.size();) {
        const int p = periodAt(i);
        if (p == 0) {
            marks.push_back(i), spans.push_back(static_cast<int>(hop));
            i += hop;
            continue;
        }
        size_t peak = i;
        for (size_t j = i; j < std::min(b.size(), i + static_cast<size_t>(p)); ++j)
            if (b[j] > b[peak]) peak = j;
        if (!marks.empty() && peak <= marks.back()) peak = marks.back() + 1;
        marks.push_back(peak), spans.push_back(p);
        i = peak + static_cast<size_t>(p * 0.75);  // the next peak lies about one period on
    }
    // Synthesis: grains of two periods around the nearest analysis mark, laid closer together in the
    // voiced stretches so the pitch rises while the spectral envelope (the formants) stays.
    Buffer out(b.size(), 0.0f), weight(b.size(), 0.0f);
    size_t nearest = 0;
    for (double t = static_cast<double>(marks.front()); t < static_cast<double>(b.size());) {
        while (nearest + 1 < marks.size() && std::fabs(static_cast<double>(marks[nearest + 1]) - t) <=
                                                 std::fabs(static_cast<double>(marks[nearest]) - t))
            ++nearest;
        const long centre = static_cast<long>(marks[nearest]), at = static_cast<long>(std::lround(t));
        const int span = spans[nearest];
        const bool voiced = periodAt(marks[nearest]) != 0;
        for (long d = -span; d <= span; ++d) {
            const long from = centre + d, to = at + d;
            if (from < 0 || to < 0 || from >= static_cast<long>(b.size()) ||
                to >= static_cast<long>(b.size()))
                continue;
            const float w = static_cast<float>(0.5 + 0.5 * std::cos(M_PI * d / span));
            out[static_cast<size_t>(to)] += b[static_cast<size_t>(from)] * w;
            weight[static_cast<size_t>(to)] += w;
        }
        t += voiced ? span / factor : span;
    }
    for (size_t i = 0; i < out.size(); ++i)
        if (weight[i] > 1e-3f) out[i] /= std::max(weight[i], 1.0f);
    return out;
}

bool speak(const Speech& speech, Buffer& out, int& rate) {
    TempFolder temp;
    if (temp.path.empty()) {
        std::fprintf(stderr, "SOUNDS: cannot create a temporary folder for \"%s\"\n", speech.text.c_str());
        return false;
    }
    const std::string script = temp.file("say.scm"), wav = temp.file("say.wav"),
                      times = temp.file("words.txt");
    const std::string said = speech.within.empty() ? speech.text : speech.within;
    {
        std::ofstream s(script);
        s << "(voice_cmu_us_slt_arctic_hts)\n"
          << "(set! utt (utt.synth (Utterance Text " << schemeString(said) << ")))\n"
          << "(utt.save.wave utt " << schemeString(wav) << " 'riff)\n"
          << "(set! fd (fopen " << schemeString(times) << " \"w\"))\n"
          << "(mapcar (lambda (w) (format fd \"%s %f %f\\n\" (item.name w) (item.feat w \"word_start\")"
             " (item.feat w \"word_end\"))) (utt.relation.items utt 'Word))\n"
          << "(fclose fd)\n";
        if (!s) {
            std::fprintf(stderr, "SOUNDS: cannot write festival's script for \"%s\"\n", speech.text.c_str());
            return false;
        }
    }
    // A smaller Lisp heap than festival's default starts it three times faster; a line needs little.
    if (!runQuietly({"festival", "--heap", "2000000", "-b", script})) {
        std::fprintf(stderr,
                     "SOUNDS: festival failed for \"%s\" (install the Debian packages festival and "
                     "festvox-us-slt-hts)\n",
                     said.c_str());
        return false;
    }
    std::ifstream in(wav, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!parseWav(bytes, out, rate) || out.empty()) {
        std::fprintf(stderr, "SOUNDS: cannot read festival's output for \"%s\"\n", said.c_str());
        return false;
    }
    if (!speech.within.empty()) {
        std::string timings;
        if (!readText(times, timings) || !cutWords(speech.text, timings, out, rate)) {
            std::fprintf(stderr, "SOUNDS: \"%s\" is not found in festival's words of \"%s\"\n",
                         speech.text.c_str(), said.c_str());
            return false;
        }
    }
    return true;
}

Buffer resample(const Buffer& in, int from, int to) {
    if (from == to || in.empty()) return in;
    // Windowed sinc (Blackman), 24 zero crossings either side, cut off just below the lower Nyquist.
    const double ratio = static_cast<double>(from) / to;
    const double cutoff = 0.94 * std::min(1.0, 1.0 / ratio);
    const int half = 24;
    const double reach = half / cutoff;
    Buffer out(static_cast<size_t>(std::floor(in.size() / ratio)));
    for (size_t n = 0; n < out.size(); ++n) {
        const double t = n * ratio;
        const long first = static_cast<long>(std::ceil(t - reach)),
                   last = static_cast<long>(std::floor(t + reach));
        double sum = 0;
        for (long k = std::max(0L, first); k <= std::min(static_cast<long>(in.size()) - 1, last); ++k) {
            const double x = (t - k) * cutoff;
            const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            const double w = 0.42 + 0.5 * std::cos(M_PI * x / half) + 0.08 * std::cos(2 * M_PI * x / half);
            sum += in[static_cast<size_t>(k)] * sinc * w * cutoff;
        }
        out[n] = static_cast<float>(sum);
    }
    return out;
}

void setLoudness(Buffer& b, int rate, double lufs, double ceiling) {
    // Gain to the target, hold the peaks, and again: each round the limiter costs less.
    for (int round = 0; round < 6; ++round) {
        const double now = integratedLoudness(b.data(), b.size(), rate);
        if (!std::isfinite(now)) return;
        const double gain = std::pow(10.0, (lufs - now) / 20);
        if (std::fabs(lufs - now) < 0.05 && peakOf(b) <= ceiling) return;
        for (float& s : b) s = static_cast<float>(s * gain);
        limitPeaks(b, rate, ceiling);
    }
}

Buffer shapeVoice(const Buffer& raw, int rawRate, int rate, double lead, double tail) {
    Buffer b = raw;
    trimSilence(b, 0.001f);
    b = liftPitch(b, rawRate, kVoiceLift);
    // A little warmth: the low body lifted by about 3 dB under 250 Hz, the rumble and the vocoder's
    // top edge taken off.
    const double scale = static_cast<double>(kRate) / rawRate;  // Biquad tunes at kRate
    Biquad body = Biquad::lowPass(250 * scale, 0.6), rumble = Biquad::highPass(70 * scale),
           top = Biquad::lowPass(9000 * scale, 0.6);
    for (float& s : b) {
        const float x = rumble.run(s);
        s = top.run(x + 0.4f * body.run(x));
    }
    b = resample(b, rawRate, rate);
    fade(b, 0.004 * rate / kRate, 0.01 * rate / kRate);  // fade() counts seconds at kRate
    // The loudness is that of the file as it is played, with its air: a short word is one block.
    b.insert(b.begin(), static_cast<size_t>(rate * lead), 0.0f);
    b.resize(b.size() + static_cast<size_t>(rate * tail), 0.0f);
    setLoudness(b, rate, kVoiceLoudness, kVoicePeak);
    return b;
}

}  // namespace assets::sound
