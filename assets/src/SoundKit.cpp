/*
 * Synthesises mono sounds as float buffers at kRate and packs finished ones into Ogg Vorbis bytes
 * in memory. The sources (tone, bell, noiseBand, voice) each return a new Buffer, the buffer
 * helpers layer, scale, fade or loop it, and encodeOgg turns the result into a stream. Filters
 * carry memory from sample to sample, so a Biquad has to be run once per sample, in order, and
 * sweeps go through retune rather than a fresh filter. Levels are free to pass 1 while sounds are
 * mixed, so normalize belongs after the last mix and before encoding, which clips.
 */
#include "SoundKit.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assets::sound {

// ---- filters ---------------------------------------------------------------------------------

Biquad makeBiquad(int kind, double freq, double q) {
    // The upper limit is 19845 Hz at kRate, under the Nyquist frequency. That keeps s, and so
    // alpha, above zero for a positive q, which the filter needs to stay stable.
    const double f = std::clamp(freq, 10.0, kRate * 0.45);
    const double w = 2 * M_PI * f / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    double b0, b1, b2;
    if (kind == 0) {
        b0 = alpha, b1 = 0, b2 = -alpha;  // band-pass, 0 dB peak
    } else if (kind == 1) {
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;  // low-pass
    } else {
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;  // high-pass
    }
    const double a0 = 1 + alpha;
    Biquad b;
    // Dividing everything by a0 here lets run() leave that coefficient out.
    b.b0_ = b0 / a0, b.b1_ = b1 / a0, b.b2_ = b2 / a0, b.a1_ = -2 * c / a0, b.a2_ = (1 - alpha) / a0;
    return b;
}

Biquad Biquad::bandPass(double freq, double q) { return makeBiquad(0, freq, q); }
Biquad Biquad::lowPass(double freq, double q) { return makeBiquad(1, freq, q); }
Biquad Biquad::highPass(double freq, double q) { return makeBiquad(2, freq, q); }

void Biquad::retune(const Biquad& other) {
    b0_ = other.b0_, b1_ = other.b1_, b2_ = other.b2_, a1_ = other.a1_, a2_ = other.a2_;
}

// Direct form I: the memory holds past inputs and outputs rather than values scaled by the
// coefficients, so it stays meaningful when retune swaps the tuning mid-sound. It is kept in
// double, and only the returned sample is narrowed.
float Biquad::run(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return static_cast<float>(y);
}

// ---- buffers ---------------------------------------------------------------------------------

void mix(Buffer& dst, const Buffer& src, size_t offset, double gain) {
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += static_cast<float>(src[i] * gain);
}

void mixCircular(Buffer& dst, const Buffer& src, size_t offset, double gain) {
    // An empty loop would make the modulo below divide by zero. A src longer than dst simply laps
    // it and adds up.
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) dst[(offset + i) % dst.size()] += static_cast<float>(src[i] * gain);
}

void normalize(Buffer& b, double peak) {
    float top = 0;
    for (float s : b) top = std::max(top, std::fabs(s));
    // A silent or empty buffer has no peak to scale from and is left alone.
    if (top <= 0) return;
    const double g = peak / top;
    for (float& s : b) s = static_cast<float>(s * g);
}

void fade(Buffer& b, double inSeconds, double outSeconds) {
    // Lengths are cut to the buffer, and a zero length skips its loop, so neither division sees
    // zero. On a short buffer the two fades may overlap and then multiply.
    const size_t in = std::min(samples(inSeconds), b.size()), out = std::min(samples(outSeconds), b.size());
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

void trimSilence(Buffer& b, float threshold) {
    // A buffer that is quiet throughout ends with first == last and becomes empty.
    size_t first = 0, last = b.size();
    while (first < last && std::fabs(b[first]) < threshold) ++first;
    while (last > first && std::fabs(b[last - 1]) < threshold) --last;
    b = Buffer(b.begin() + static_cast<long>(first), b.begin() + static_cast<long>(last));
}

void startAtZeroCrossing(Buffer& loop) {
    const size_t n = loop.size();
    if (n < 2) return;
    size_t best = 0;
    // Holds the best score, which is higher the nearer both neighbours are to zero: a pair of
    // -0.01 and 0.01 scores about 50, -0.1 and 0.1 about 5. With no rising crossing best stays 0
    // and the loop is not rotated.
    float bestSlope = -1;
    // The quietest rising crossing keeps the first sample closest to silence.
    for (size_t i = 0; i < n; ++i) {
        const float a = loop[(i + n - 1) % n], b = loop[i];
        if (a < 0 && b >= 0) {
            const float score = 1.0f / (1e-6f + std::fabs(b) + std::fabs(a));
            if (score > bestSlope) bestSlope = score, best = i;
        }
    }
    std::rotate(loop.begin(), loop.begin() + static_cast<long>(best), loop.end());
}

Buffer makeLoop(const Buffer& longer, size_t length) {
    Buffer loop(longer.begin(), longer.begin() + static_cast<long>(std::min(length, longer.size())));
    // With 1000 samples and a length of 800, the run-on is 200 samples. If longer has no more than
    // length samples the tail is 0, so longer[length + i] is never read.
    const size_t tail = std::min(longer.size() - loop.size(), loop.size() / 2);
    for (size_t i = 0; i < tail; ++i) {
        // Equal-power cross-fade of the run-on into the start.
        const double t = static_cast<double>(i) / tail;
        // At i = 0 this is purely longer[length], the sample that originally followed the loop's
        // last one, which is what makes the wrap continuous.
        loop[i] = static_cast<float>(loop[i] * std::sin(t * M_PI / 2) + longer[length + i] * std::cos(t * M_PI / 2));
    }
    startAtZeroCrossing(loop);
    return loop;
}

// ---- sources ---------------------------------------------------------------------------------

Buffer tone(double f0, double f1, double seconds, double attack, double decay, int shape) {
    Buffer b(samples(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / seconds;
        // Equal steps of u give equal musical intervals: 220 to 440 Hz passes 311 Hz halfway. Both
        // frequencies must be above zero for the ratio to work.
        const double f = f0 * std::pow(f1 / f0, u);
        // Phase is summed in cycles rather than computed from f * t, so a changing frequency never
        // makes the wave jump.
        phase += f / kRate;
        phase -= std::floor(phase);
        double v = 0;
        if (shape == 0)
            v = std::sin(2 * M_PI * phase);
        else if (shape == 1)
            v = 4 * std::fabs(phase - 0.5) - 1;
        else
            v = std::tanh(3 * std::sin(2 * M_PI * phase)) * 0.8;
        // decay is the time to fall to 1/e, about 37 %. The exponential starts at 1 where the
        // linear attack ends, and an attack of 0 never reaches its division.
        const double env = (t < attack ? t / attack : std::exp(-(t - attack) / std::max(decay, 1e-4)));
        b[i] = static_cast<float>(v * env);
    }
    // The exponential does not reach zero by itself, so a short fade keeps the end from clicking.
    fade(b, 0.0, std::min(0.01, seconds / 4));
    return b;
}

Buffer bell(double freq, double seconds) {
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static const double gains[] = {1.0, 0.5, 0.35, 0.2, 0.1};
    Buffer out(samples(seconds));
    for (int k = 0; k < 5; ++k) {
        // Higher partials die sooner: for a 2 second bell the decay goes from 0.8 s down to about
        // 0.31 s. The gains add up to 2.15, so the sum is not held within 1.
        Buffer p = tone(freq * ratios[k], freq * ratios[k], seconds, 0.002, seconds / (2.5 + k), 0);
        mix(out, p, 0, gains[k]);
    }
    return out;
}

Buffer noiseBand(uint32_t seed, double f0, double f1, double q, double seconds, double attack, double release) {
    Noise noise(seed);
    Buffer b(samples(seconds));
    const size_t step = 64;
    Biquad filter = Biquad::bandPass(f0, q);
    for (size_t i = 0; i < b.size(); ++i) {
        // Retuning every 64 samples, about 1.5 ms, spares the trigonometry on each sample while
        // the sweep still sounds gradual.
        if (i % step == 0) {
            const double u = static_cast<double>(i) / b.size();
            filter.retune(Biquad::bandPass(f0 * std::pow(f1 / f0, u), q));
        }
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / std::max(attack, 1e-4)) *
                            std::min(1.0, (seconds - t) / std::max(release, 1e-4));
        b[i] = static_cast<float>(filter.run(noise.next()) * env);
    }
    return b;
}

const Vowel kVowelA{850, 1250, 2800}, kVowelE{550, 2000, 2800}, kVowelI{350, 2500, 3300},
    kVowelO{550, 950, 2600}, kVowelU{380, 900, 2500}, kVowelM{280, 1100, 2400};

Buffer voice(double pitch0, double pitch1, const Vowel& from, const Vowel& to, double seconds, double attack,
             double release, double breath, double vibratoHz, double vibratoDepth, uint32_t seed) {
    Noise noise(seed);
    Buffer b(samples(seconds));
    double phase = 0;
    Biquad formants[3];
    Biquad tilt = Biquad::lowPass(3500);
    // Only f2 is compared, and exactly, so both ends must carry kVowelM's value. A hum then drops
    // the third formant and nearly mutes the second.
    const bool hum = from.f2 == kVowelM.f2 && to.f2 == kVowelM.f2;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate, u = t / seconds;
        // Also true at i = 0, so the formants are tuned before they first run. Their q rises 6, 8,
        // 10.
        if (i % 32 == 0) {
            const double f[3] = {from.f1 + (to.f1 - from.f1) * u, from.f2 + (to.f2 - from.f2) * u,
                                 from.f3 + (to.f3 - from.f3) * u};
            for (int k = 0; k < 3; ++k) formants[k].retune(Biquad::bandPass(f[k], 6 + 2 * k));
        }
        double pitch = pitch0 * std::pow(pitch1 / pitch0, u);
        if (vibratoHz > 0) pitch *= 1 + vibratoDepth * std::sin(2 * M_PI * vibratoHz * t);
        phase += pitch / kRate;
        phase -= std::floor(phase);
        // A rounded glottal pulse: mostly a falling ramp with a soft close.
        const double pulse = (phase < 0.6 ? std::sin(M_PI * phase / 0.6) : 0.0) - 0.38;
        // The 0.38 taken off the pulse is close to its mean, 0.6 * 2 / pi, so the source carries
        // almost no constant offset.
        const double source = pulse + breath * noise.next();
        const double y = hum ? formants[0].run(static_cast<float>(source)) * 1.0 +
                                   formants[1].run(static_cast<float>(source)) * 0.12
                             : formants[0].run(static_cast<float>(source)) * 1.0 +
                                   formants[1].run(static_cast<float>(source)) * 0.6 +
                                   formants[2].run(static_cast<float>(source)) * 0.25;
        const double env = std::min(1.0, t / std::max(attack, 1e-4)) *
                            std::min(1.0, (seconds - t) / std::max(release, 1e-4));
        b[i] = static_cast<float>(tilt.run(static_cast<float>(y)) * env);
    }
    return b;
}

// ---- Ogg Vorbis ------------------------------------------------------------------------------

bool encodeOgg(const Buffer& input, int rate, uint32_t serial, const std::string& title, std::vector<uint8_t>& out) {
    out.clear();
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.45f) != 0) {
        vorbis_info_clear(&vi);
        std::fprintf(stderr, "SOUNDS: the Vorbis encoder refused %d Hz for %s\n", rate, title.c_str());
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial non-negative as an int; two serials that differ only in the top
    // bit become the same.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));
    // A page points into memory owned by the stream state, so its bytes are copied out before the
    // next libogg call.
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Vorbis requires the three headers first, in this order, and audio starting on a new page,
    // hence the flush rather than pageout.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(page);

    const size_t chunk = 1024;
    size_t pos = 0;
    bool finished = false;
    while (!finished) {
        // 2500 samples go in as 1024, 1024 and 452; the next round gets n == 0 and signals the
        // end. Empty input signals it at once.
        const size_t n = std::min(chunk, input.size() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
            finished = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = std::clamp(input[pos + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // Each write may complete several blocks or none, so everything ready is drained before
        // more samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) append(page);
            }
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) append(page);
    // Teardown runs in reverse of setup, as the block refers to vd and vd to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return !out.empty();
}

}  // namespace assets::sound
