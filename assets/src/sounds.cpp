// Every sound of the game: the spoken lines (festival), the effects and the monster's noises
// (synthesised here), the background tune and the title jingles, all encoded as Ogg Vorbis under
// the stem the game asks for ("X.m4a" is served from "X.ogg").
#include "Pack.h"
#include "SoundKit.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace assets {

namespace {

using namespace sound;

// FNV-1a of the name: a fixed, distinct stream serial per sound.
uint32_t serialFor(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

std::string oggName(const std::string& m4a) { return m4a.substr(0, m4a.size() - 4) + ".ogg"; }

void addSynth(Pack& pack, const std::string& m4a, std::function<Buffer()> make) {
    const std::string name = oggName(m4a);
    pack.file(name, [name, make](std::vector<uint8_t>& out) {
        Buffer b = make();
        return !b.empty() && encodeOgg(b, kRate, serialFor(name), name, out);
    });
}

// A one-shot effect: normalised, with short fades so it never starts or stops with a click.
void addEffect(Pack& pack, const std::string& m4a, double peak, std::function<Buffer()> make) {
    addSynth(pack, m4a, [make, peak] {
        Buffer b = make();
        normalize(b, peak);
        fade(b, 0.002, 0.02);
        return b;
    });
}

// A looping effect: make() renders at least loopSeconds plus a run-on that is folded into the start.
void addLoop(Pack& pack, const std::string& m4a, double loopSeconds, double peak, std::function<Buffer()> make) {
    addSynth(pack, m4a, [make, peak, loopSeconds] {
        Buffer longer = make();
        Buffer loop = longer.size() > samples(loopSeconds) ? makeLoop(longer, samples(loopSeconds)) : longer;
        if (longer.size() <= samples(loopSeconds)) startAtZeroCrossing(loop);
        normalize(loop, peak);
        return loop;
    });
}

// One of the monster's own sounds (laugh, ouch, cough, look-around, "mmm-aah", the looping cry): heard
// at the spoken lines' loudness, so the monster's voice has one level whatever it says. A loop is folded
// first and then levelled whole, which keeps it seamless.
void addMonsterSound(Pack& pack, const std::string& m4a, std::function<Buffer()> make,
                     double loopSeconds = 0) {
    addSynth(pack, m4a, [make, loopSeconds] {
        Buffer b = make();
        if (loopSeconds > 0 && b.size() > samples(loopSeconds)) {
            b = makeLoop(b, samples(loopSeconds));
        } else {
            fade(b, 0.002, 0.02);
        }
        setLoudness(b, kRate, kVoiceLoudness, kVoicePeak);
        return b;
    });
}

// A spoken line: festival's voice shaped to the pack's one loudness, with a little air before and after.
// The words are noted for the intelligibility check.
void addVoice(Pack& pack, const std::string& m4a, const Speech& speech) {
    const std::string name = oggName(m4a);
    pack.spoken(name, speech.text);
    pack.file(name, [name, speech](std::vector<uint8_t>& out) {
        Buffer raw;
        int rate = 0;
        if (!speak(speech, raw, rate)) return false;
        const Buffer b = shapeVoice(raw, rate, kVoiceRate, 0.05, 0.1);
        return encodeOgg(b, kVoiceRate, serialFor(name), name, out);
    });
}

double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A soft mallet note: sine with a touch of the octave, quick attack, gentle decay.
Buffer mallet(int note, double seconds, double decay) {
    Buffer b = tone(midi(note), midi(note), seconds, 0.006, decay, 0);
    mix(b, tone(midi(note + 12), midi(note + 12), seconds, 0.004, decay * 0.4, 0), 0, 0.25);
    return b;
}

// Back-and-forth rubbing: band-passed noise whose loudness follows strokes of strokeHz.
Buffer rubbing(uint32_t seed, double seconds, double lo, double hi, double q, double strokeHz) {
    Noise n(seed);
    Biquad band = Biquad::bandPass(std::sqrt(lo * hi), q);
    Biquad hp = Biquad::highPass(lo);
    Buffer b(samples(seconds));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double stroke = std::pow(std::fabs(std::sin(M_PI * strokeHz * t)), 0.7);
        b[i] = static_cast<float>(hp.run(band.run(n.next())) * (0.25 + 0.75 * stroke));
    }
    return b;
}

// The monster's lines. Some file names are not English as written; the lines say what was meant.
void registerVoiceLines(Pack& pack) {
    addVoice(pack, "apply the soap.m4a", {"Now apply the soap!"});
    addVoice(pack, "apply the ice its birning.m4a", {"Apply the ice, it's burning!"});
    addVoice(pack, "turn of eyedrop.m4a", {"Use the eye drops!"});
    addVoice(pack, "i need to get my teeth clean.m4a", {"I need my teeth cleaned!"});
    addVoice(pack, "cut the nails.m4a", {"Cut the nails!"});
    addVoice(pack, "you need to remove the arrow.m4a", {"You need to remove the arrows!"});
    addVoice(pack, "time for oxygen.m4a", {"Time for oxygen!"});
    addVoice(pack, "its time for bandage.m4a", {"It's time for the bandage!"});
    addVoice(pack, "check my heartbeat ecg moniter.m4a", {"Check my heart beat on the monitor!"});
    addVoice(pack, "hhhmmmm better.m4a", {"That's much better!"});
    addVoice(pack, "its feel good now.m4a", {"It feels good now!"});
    addVoice(pack, "apply the ointment.m4a", {"Apply the ointment!"});
    addVoice(pack, "injection.m4a", {"Time for the injection!"});
    addVoice(pack, "stetoscop.m4a", {"Listen with the stethoscope!"});
}

void registerMonsterNoises(Pack& pack) {
    addMonsterSound(pack, "Happy (3).m4a", [] {  // a giggle: "hee-hee-hee-hee"
        Buffer b;
        for (int k = 0; k < 5; ++k) {
            const double p = 470 - 22 * k;
            mix(b, voice(p * 1.08, p, kVowelI, kVowelE, 0.13, 0.015, 0.05, 0.35, 0, 0, 11 + k), samples(0.18 * k));
        }
        return b;
    });
    addMonsterSound(pack, "Pain (4).m4a", [] {  // "ow!"
        Buffer b = voice(520, 260, kVowelA, kVowelU, 0.55, 0.01, 0.2, 0.2, 7, 0.02, 21);
        return b;
    });
    addMonsterSound(pack, "Coughing.m4a", [] {  // three small coughs
        Buffer b;
        for (int k = 0; k < 3; ++k) {
            Buffer c = noiseBand(31 + k, 900, 500, 1.2, 0.22, 0.005, 0.18);
            mix(c, voice(300 - 20 * k, 230, kVowelA, kVowelO, 0.16, 0.005, 0.12, 0.6, 0, 0, 41 + k), 0, 0.5);
            mix(b, c, samples(0.32 * k));
        }
        return b;
    });
    auto crying = [] {  // "waaah ... waaah" with a sob between
        Buffer b(samples(2.8));
        mix(b, voice(420, 360, kVowelA, kVowelE, 1.0, 0.08, 0.25, 0.25, 6, 0.05, 51), samples(0.05));
        mix(b, noiseBand(52, 700, 1500, 3.0, 0.18, 0.05, 0.1), samples(1.1), 0.15);  // a breath in
        mix(b, voice(400, 330, kVowelA, kVowelO, 1.0, 0.08, 0.3, 0.25, 6, 0.05, 53), samples(1.3));
        return b;
    };
    addMonsterSound(pack, "Crying 1.m4a", crying, 2.4);
    addMonsterSound(pack, "Curious (1).m4a", [] {  // a rising "hmm?"
        Buffer b = voice(220, 330, kVowelM, kVowelM, 0.75, 0.05, 0.12, 0.05, 0, 0, 61);
        return b;
    });
    addMonsterSound(pack, "Satisfied (4).m4a", [] {  // "mmm-aah"
        Buffer b = voice(300, 250, kVowelM, kVowelM, 0.5, 0.05, 0.08, 0.05, 0, 0, 71);
        mix(b, voice(260, 210, kVowelA, kVowelO, 0.55, 0.06, 0.3, 0.3, 0, 0, 72), samples(0.42), 0.9);
        return b;
    });
}

void registerEffects(Pack& pack) {
    addEffect(pack, "Fezzy_Button.m4a", 0.8, [] {  // a round pop
        Buffer b = tone(950, 480, 0.12, 0.002, 0.04, 0);
        mix(b, noiseBand(81, 3000, 2000, 2, 0.01, 0.001, 0.008), 0, 0.3);
        return b;
    });
    addEffect(pack, "Tool Selection.m4a", 0.8, [] {  // picking a tool up: a rising bloop and a ding
        Buffer b = tone(380, 900, 0.16, 0.005, 0.08, 1);
        mix(b, bell(1760, 0.35), samples(0.09), 0.35);
        return b;
    });
    addEffect(pack, "Shoe Change.m4a", 0.8, [] {  // the star chime: a sparkling arpeggio
        Buffer b;
        const int notes[] = {84, 88, 91, 96, 100};
        for (int k = 0; k < 5; ++k) mix(b, bell(midi(notes[k]), 1.1 - 0.1 * k), samples(0.07 * k), 0.6);
        return b;
    });
    addEffect(pack, "Box _Open.m4a", 0.8, [] {  // a lid creaks open and the box lands softly
        Buffer b = voice(140, 190, kVowelO, kVowelA, 0.35, 0.03, 0.1, 0.5, 9, 0.08, 91);
        mix(b, tone(95, 60, 0.3, 0.003, 0.08, 0), samples(0.38), 1.2);
        mix(b, noiseBand(92, 1500, 800, 1.5, 0.05, 0.001, 0.04), samples(0.38), 0.5);
        mix(b, tone(1400, 1300, 0.06, 0.001, 0.02, 0), samples(0.5), 0.3);  // the latch
        return b;
    });
    addLoop(pack, "01 shope.m4a", 1.6, 0.7, [] {  // soapy squish with popping bubbles
        Buffer b = rubbing(101, 2.0, 700, 2500, 0.8, 2.5);
        Noise n(102);
        for (int k = 0; k < 14; ++k) {
            const double f = n.uniform(1200, 2600);
            mix(b, tone(f, f * 1.6, 0.03, 0.002, 0.012, 0), samples(n.uniform(0.0, 1.9)), 0.6);
        }
        return b;
    });
    addLoop(pack, "02 ice cold enswell.m4a", 1.6, 0.65, [] {  // icy scraping with tinkles
        Buffer b = rubbing(111, 2.0, 2500, 7000, 0.9, 2.5);
        Noise n(112);
        for (int k = 0; k < 10; ++k) mix(b, bell(n.uniform(2600, 4200), 0.25), samples(n.uniform(0.0, 1.9)), 0.25);
        return b;
    });
    addLoop(pack, "04 brush.m4a", 1.2, 0.65, [] { return rubbing(121, 1.5, 2500, 8000, 0.7, 5.0); });
    addLoop(pack, "17.1 Cotton.m4a", 2.0, 0.55, [] { return rubbing(131, 2.5, 500, 1600, 0.8, 2.0); });
    addEffect(pack, "03 drops.m4a", 0.8, [] {  // two drips
        Buffer b = tone(600, 1500, 0.09, 0.002, 0.03, 0);
        mix(b, tone(700, 1700, 0.09, 0.002, 0.03, 0), samples(0.28), 0.8);
        b.resize(samples(0.5), 0.0f);
        return b;
    });
    addEffect(pack, "05 nail cutter.m4a", 0.8, [] {  // a crisp clip
        Buffer b = noiseBand(141, 6000, 4000, 1.0, 0.012, 0.0005, 0.01);
        mix(b, tone(3200, 3100, 0.12, 0.001, 0.03, 0), 0, 0.5);
        mix(b, tone(2100, 2000, 0.1, 0.001, 0.025, 0), samples(0.004), 0.3);
        b.resize(samples(0.25), 0.0f);
        return b;
    });
    addEffect(pack, "06 twizzer.m4a", 0.8, [] {  // tweezers pluck: a pop
        Buffer b = noiseBand(151, 4000, 3000, 1.5, 0.01, 0.0005, 0.008);
        mix(b, tone(750, 180, 0.12, 0.002, 0.05, 0), samples(0.005), 1.0);
        b.resize(samples(0.3), 0.0f);
        return b;
    });
    addLoop(pack, "08 stetoscope.m4a", 0.9, 0.85, [] {  // lub-dub, about 67 beats a minute
        Buffer b(samples(0.9), 0.0f);
        mixCircular(b, tone(62, 45, 0.16, 0.01, 0.05, 0), 0, 1.0);
        mixCircular(b, tone(75, 55, 0.12, 0.008, 0.04, 0), samples(0.26), 0.7);
        return b;
    });
    addEffect(pack, "09 hot bag.m4a", 0.75, [] {  // a warm slosh and a puff of steam
        Buffer b = noiseBand(161, 300, 700, 1.2, 0.5, 0.08, 0.3);
        mix(b, tone(140, 90, 0.25, 0.02, 0.08, 0), samples(0.05), 0.6);
        mix(b, tone(120, 80, 0.2, 0.02, 0.06, 0), samples(0.3), 0.5);
        mix(b, noiseBand(162, 3000, 5000, 0.8, 0.5, 0.1, 0.35), samples(0.35), 0.35);
        return b;
    });
    addLoop(pack, "10 x ray machine.m4a", 2.0, 0.6, [] {  // a soft electric hum with a faint whine
        Buffer b(samples(2.0), 0.0f);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Whole cycles of every partial in the 2 s loop keep the seam invisible.
            const double hum = std::sin(2 * M_PI * 100 * t) + 0.5 * std::sin(2 * M_PI * 200 * t) +
                               0.25 * std::sin(2 * M_PI * 300 * t) + 0.06 * std::sin(2 * M_PI * 1800 * t);
            b[i] = static_cast<float>(hum * (0.85 + 0.15 * std::sin(2 * M_PI * 1.0 * t)));
        }
        return b;
    });
    addEffect(pack, "11 tube.m4a", 0.75, [] {  // squeezing the tube: a squelch
        Buffer b = noiseBand(171, 400, 1400, 3.0, 0.3, 0.02, 0.12);
        mix(b, voice(180, 120, kVowelU, kVowelO, 0.2, 0.01, 0.08, 0.6, 0, 0, 172), samples(0.12), 0.6);
        return b;
    });
    addEffect(pack, "12 syrup.m4a", 0.75, [] {  // gulp, gulp
        Buffer b = voice(160, 110, kVowelO, kVowelU, 0.18, 0.01, 0.08, 0.3, 0, 0, 181);
        mix(b, voice(150, 100, kVowelO, kVowelU, 0.18, 0.01, 0.08, 0.3, 0, 0, 182), samples(0.35));
        mix(b, tone(500, 900, 0.05, 0.002, 0.02, 0), samples(0.6), 0.3);
        return b;
    });
    addEffect(pack, "13 mask.m4a", 0.7, [] {  // breathing in and out through the mask
        Buffer b = noiseBand(191, 900, 1800, 0.9, 0.9, 0.4, 0.35);
        mix(b, noiseBand(192, 1400, 600, 0.9, 1.0, 0.2, 0.6), samples(0.95), 0.8);
        return b;
    });
    addEffect(pack, "14 bottle.m4a", 0.75, [] {  // glass clink and a bubble
        Buffer b = bell(2300, 0.5);
        mix(b, bell(3150, 0.4), samples(0.12), 0.5);
        mix(b, tone(300, 700, 0.08, 0.005, 0.03, 0), samples(0.35), 0.5);
        return b;
    });
    addLoop(pack, "15 ECG monitor.m4a", 1.0, 0.6, [] {  // beep ... beep
        Buffer b(samples(1.0), 0.0f);
        Buffer beep = tone(1000, 1000, 0.14, 0.008, 0.2, 0);
        fade(beep, 0.008, 0.03);
        mixCircular(b, beep, 0, 1.0);
        return b;
    });
    addLoop(pack, "16 electric machine.m4a", 1.0, 0.6, [] {  // buzz with crackles
        Buffer b(samples(1.0), 0.0f);
        Biquad lp = Biquad::lowPass(2500);
        for (size_t i = 0; i < b.size() + samples(0.05); ++i) {
            const double t = static_cast<double>(i % b.size()) / kRate;
            const double saw = 2 * (110 * t - std::floor(110 * t)) - 1;  // 110 whole cycles a loop
            const double wobble = 0.7 + 0.3 * std::sin(2 * M_PI * 8 * t);
            b[i % b.size()] = static_cast<float>(lp.run(static_cast<float>(saw * wobble * 0.6)));
        }
        Noise n(201);
        for (int k = 0; k < 9; ++k)
            mixCircular(b, noiseBand(202 + k, 3500, 2500, 1.0, 0.02, 0.001, 0.015), samples(n.uniform(0, 0.98)),
                        1.2);
        return b;
    });
}

// The background tune: eight bars of a gentle mallet melody over soft chords, rendered around a
// circle so every note's tail flows back into the start and the loop has no seam.
Buffer backgroundTune() {
    const double beat = 60.0 / 96;  // 96 beats a minute
    const int bars = 8;
    Buffer b(samples(beat * 4 * bars), 0.0f);
    const int chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                              {60, 64, 67}, {57, 60, 64}, {50, 53, 57}, {55, 59, 62}};
    for (int bar = 0; bar < bars; ++bar) {
        for (int half = 0; half < 2; ++half) {
            for (int k = 0; k < 3; ++k)
                mixCircular(b, tone(midi(chords[bar][k]), midi(chords[bar][k]), beat * 2.5, 0.08, beat * 1.2, 1),
                            samples((bar * 4 + half * 2) * beat), 0.12);
        }
        mixCircular(b, tone(midi(chords[bar][0] - 12), midi(chords[bar][0] - 12), beat * 2, 0.01, beat * 0.8, 0),
                    samples(bar * 4 * beat), 0.35);
        mixCircular(b, tone(midi(chords[bar][0] - 5), midi(chords[bar][0] - 5), beat * 1.5, 0.01, beat * 0.6, 0),
                    samples((bar * 4 + 2) * beat), 0.25);
    }
    // Melody: (note, start beat, length in beats); 0 ends the list.
    const double melody[][3] = {
        {72, 0, 1},  {76, 1, 1},  {79, 2, 1.5}, {76, 3.5, 0.5}, {72, 4, 1},  {76, 5, 1},  {74, 6, 2},
        {69, 8, 1},  {72, 9, 1},  {77, 10, 1.5}, {76, 11.5, 0.5}, {74, 12, 1}, {71, 13, 1}, {74, 14, 2},
        {72, 16, 1}, {76, 17, 1}, {79, 18, 1},  {81, 19, 1},   {79, 20, 1}, {76, 21, 1}, {72, 22, 2},
        {74, 24, 1}, {77, 25, 1}, {76, 26, 1},  {74, 27, 1},   {71, 28, 1}, {74, 29, 1}, {67, 30, 2},
        {0, 0, 0}};
    for (int k = 0; melody[k][0] != 0; ++k)
        mixCircular(b, mallet(static_cast<int>(melody[k][0]), beat * (melody[k][2] + 1.5), beat * 0.9),
                    samples(melody[k][1] * beat), 0.4);
    startAtZeroCrossing(b);
    normalize(b, 0.7);
    return b;
}

Buffer titleJingle() {  // "ta-da-da-daaa" rising to a sparkle
    Buffer b;
    const int notes[] = {60, 64, 67, 72};
    for (int k = 0; k < 4; ++k) {
        mix(b, mallet(notes[k], k == 3 ? 1.4 : 0.5, k == 3 ? 0.6 : 0.25), samples(0.16 * k), 0.7);
        mix(b, tone(midi(notes[k] - 12), midi(notes[k] - 12), 0.4, 0.01, 0.2, 1), samples(0.16 * k), 0.25);
    }
    const int sparkle[] = {96, 100, 103};
    for (int k = 0; k < 3; ++k) mix(b, bell(midi(sparkle[k]), 0.7), samples(0.55 + 0.06 * k), 0.2);
    return b;
}

}  // namespace

void registerSounds(Pack& pack) {
    registerVoiceLines(pack);
    registerMonsterNoises(pack);
    registerEffects(pack);
    addSynth(pack, "Fezzy_BG.m4a", backgroundTune);
    addEffect(pack, "1Title.m4a", 0.8, titleJingle);
    // The title's own voice: the game's name spoken over a short chime, kept within 1.3 s.
    const Speech title{"Fezzy Doctor!"};
    pack.spoken("title.ogg", title.text);
    pack.file("title.ogg", [title](std::vector<uint8_t>& out) {
        Buffer raw;
        int rate = 0;
        if (!speak(title, raw, rate)) return false;
        Buffer b = bell(midi(91), 1.2);
        normalize(b, 0.06);
        mix(b, shapeVoice(raw, rate, kRate), samples(0.05), 1.0);
        if (b.size() > samples(1.25)) b.resize(samples(1.25));
        fade(b, 0.003, 0.08);
        setLoudness(b, kRate, kVoiceLoudness, kVoicePeak);
        return encodeOgg(b, kRate, serialFor("title.ogg"), "title.ogg", out);
    });
}

}  // namespace assets
