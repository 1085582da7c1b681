// The grown-up gate over the game (game/toolkit/ZavParentalGate): its card, close button, the two hold
// circles with their rings, the digits and signs of the sum, the answer button, its spoken words and its
// little effects.
#include "SoundKit.h"
#include "screens.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace assets::screens {

namespace {

using namespace style;
using namespace sound;

constexpr double kIconLine = 0.13;
constexpr int kDigitW = 110, kDigitH = 150;

// The card: a cream board with a teal band along the top for the title, a gold padlock at the band's
// left end and room at its right end for the close button.
void card(cairo_t* cr, int w, int h) {
    dropShadow(cr, w / 2.0, h - 14, w * 0.46, 14, 0.3);
    roundRectPath(cr, 8, 8, w - 16, h - 26, 40);
    gradientFill(cr, kCream, mix(kCream, kGold, 0.25), 8, h - 18, kLine + 1);
    {
        SaveGuard g(cr);
        roundRectPath(cr, 8, 8, w - 16, h - 26, 40);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 0, w, 120);
        gradientFill(cr, lighter(kTeal, 0.15), darker(kTeal, 0.1), 0, 120, 0);
        cairo_move_to(cr, 8, 120);
        cairo_line_to(cr, w - 8, 120);
        strokeLine(cr, kInk, kLine);
    }
    roundRectPath(cr, 8, 8, w - 16, h - 26, 40);
    strokeLine(cr, kInk, kLine + 1);
    roundRectPath(cr, 24, 136, w - 48, h - 178, 28);
    strokeLine(cr, kWood, 3, 0.35);
    // The padlock.
    const double lx = 64, ly = 66;
    cairo_arc(cr, lx, ly - 8, 17, M_PI, 2 * M_PI);
    strokeLine(cr, kInk, 15);
    cairo_arc(cr, lx, ly - 8, 17, M_PI, 2 * M_PI);
    strokeLine(cr, kGrey, 8);
    roundRectPath(cr, lx - 27, ly - 8, 54, 42, 9);
    shadeFill(cr, kGold, lx - 12, ly, 50, kLine);
    circlePath(cr, lx, ly + 8, 6);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, lx - 2.5, ly + 8, 5, 14);
    cairo_fill(cr);
}

void crossIcon(cairo_t* cr) {
    for (double s : {1.0, -1.0}) {
        cairo_move_to(cr, -0.62, -0.62 * s);
        cairo_line_to(cr, 0.62, 0.62 * s);
    }
    strokeLine(cr, kInk, 0.5);
    for (double s : {1.0, -1.0}) {
        cairo_move_to(cr, -0.62, -0.62 * s);
        cairo_line_to(cr, 0.62, 0.62 * s);
    }
    strokeLine(cr, kWhite, 0.26);
}

// A fingertip's whorl: the place to put a finger.
void fingerprintIcon(cairo_t* cr) {
    ellipsePath(cr, 0, 0, 0.72, 0.9);
    iconFill(cr, kIconLine);
    for (int k = 1; k <= 3; ++k) {
        const double r = 0.16 * k;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0.08, r, M_PI * 1.05, M_PI * 1.95 + 0.5 * k);
        strokeLine(cr, kSky, 0.08);
    }
}

void ring(cairo_t* cr, int w, int h, Rgb c, double alpha, bool outline) {
    const double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 14;
    if (outline) {
        circlePath(cr, cx, cy, r);
        strokeLine(cr, kInk, 22);
    }
    circlePath(cr, cx, cy, r);
    strokeLine(cr, c, 14, alpha);
    if (outline) {
        cairo_arc(cr, cx, cy, r, M_PI * 1.15, M_PI * 1.45);
        strokeLine(cr, kWhite, 4, 0.7);
    }
}

// A digit or sign in the pack's rounded font, ink-outlined, filling a kDigitW x kDigitH picture.
void glyph(Pack& pack, const std::string& name, const std::string& text, Rgb colour) {
    pack.picture(name, kDigitW, kDigitH, [text, colour](cairo_t* cr, int w, int h) {
        label(cr, text, w / 2.0, h / 2.0 + 2, 150, colour, 14);
        label(cr, text, w / 2.0 - 3, h / 2.0 - 2, 150, lighter(colour, 0.25), 0);
    });
}

// The plus and equals signs: thick rounded bars (x0, y0, x1, y1 around the centre) to match the digits.
void bars(cairo_t* cr, double cx, double cy, std::initializer_list<std::array<double, 4>> lines) {
    for (double width : {34.0, 20.0}) {
        for (const auto& l : lines) {
            cairo_move_to(cr, cx + l[0], cy + l[1]);
            cairo_line_to(cr, cx + l[2], cy + l[3]);
        }
        strokeLine(cr, width > 30 ? kInk : kOrange, width);
    }
    for (const auto& l : lines) {
        cairo_move_to(cr, cx + l[0] + 2, cy + l[1] - 4);
        cairo_line_to(cr, cx + (l[0] + l[2]) / 2, cy + (l[1] + l[3]) / 2 - 4);
    }
    strokeLine(cr, kWhite, 5, 0.5);
}

// ---- sounds -----------------------------------------------------------------------------------------

// A fixed, distinct Ogg stream serial for each of the gate's sounds.
uint32_t gateSerial(int index) {
    return 0x67a7e000u + static_cast<uint32_t>(index);
}

// A spoken part of the gate, meant to fit in `slot` seconds (the gate starts the next part a short pause
// after this one ends, or after the slot where it cannot read the part's length); a longer one is kept
// whole and reported.
void addSpoken(Pack& pack, int index, const std::string& stem, const Speech& speech, double slot) {
    const std::string name = stem + ".ogg";
    pack.spoken(name, speech.text);
    pack.file(name, [index, name, speech, slot](std::vector<uint8_t>& out) {
        Buffer raw;
        int rate = 0;
        if (!speak(speech, raw, rate)) return false;
        const Buffer b = shapeVoice(raw, rate, kVoiceRate, 0.02, 0);
        const double seconds = static_cast<double>(b.size()) / kVoiceRate - 0.02;
        if (slot > 0 && seconds > slot)
            std::fprintf(stderr, "SOUNDS: %s runs %.2f s, over its %.2f s slot\n", name.c_str(), seconds,
                         slot);
        return encodeOgg(b, kVoiceRate, gateSerial(index), name, out);
    });
}

void addGateEffect(Pack& pack, int index, const std::string& stem, Buffer (*make)()) {
    const std::string name = stem + ".ogg";
    pack.file(name, [index, name, make](std::vector<uint8_t>& out) {
        Buffer b = make();
        normalize(b, 0.75);
        fade(b, 0.002, 0.02);
        return encodeOgg(b, kRate, gateSerial(index), name, out);
    });
}

double note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Buffer pressSound() {
    return tone(520, 820, 0.09, 0.004, 0.05, 0);
}

Buffer stepSound() {
    Buffer b = tone(note(76), note(76), 0.25, 0.004, 0.12, 1);
    mix(b, tone(note(83), note(83), 0.35, 0.004, 0.16, 1), samples(0.1));
    return b;
}

Buffer passSound() {
    Buffer b;
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) mix(b, bell(note(notes[k]), 0.8), samples(0.08 * k), 0.6);
    return b;
}

Buffer wrongSound() {
    Buffer b = tone(240, 200, 0.18, 0.005, 0.08, 1);
    mix(b, tone(200, 160, 0.25, 0.005, 0.1, 1), samples(0.2));
    return b;
}

}  // namespace

void registerGate(Pack& pack) {
    pack.picture("gate_card.png", 680, 860, [](cairo_t* cr, int w, int h) { card(cr, w, h); });
    pack.picture("gate_close.png", 100, 100,
                 [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kRed, crossIcon); });
    pack.picture("gate_pad.png", 160, 160,
                 [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kBlue, fingerprintIcon); });
    pack.picture("gate_pad_held.png", 160, 160,
                 [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kGreen, fingerprintIcon); });
    pack.picture("gate_ring.png", 200, 200,
                 [](cairo_t* cr, int w, int h) { ring(cr, w, h, kGold, 1, true); });
    pack.picture("gate_ring_track.png", 200, 200,
                 [](cairo_t* cr, int w, int h) { ring(cr, w, h, kWood, 0.3, false); });
    pack.picture("gate_answer.png", 190, 170, [](cairo_t* cr, int w, int h) {
        dropShadow(cr, w / 2.0, h - 10, w * 0.42, 8, 0.3);
        roundRectPath(cr, 8, 8, w - 16, h - 20, 30);
        gradientFill(cr, lighter(kYellow, 0.25), kGold, 8, h - 12, kLine);
        gloss(cr, w / 2.0, 30, w * 0.32, 10, 0.6);
    });
    for (int d = 0; d <= 9; ++d)
        glyph(pack, "gate_digit_" + std::to_string(d) + ".png", std::to_string(d), kBlue);
    pack.picture("gate_plus.png", kDigitW, kDigitH, [](cairo_t* cr, int w, int h) {
        bars(cr, w / 2.0, h / 2.0, {{-34, 0, 34, 0}, {0, -34, 0, 34}});
    });
    pack.picture("gate_equals.png", kDigitW, kDigitH, [](cairo_t* cr, int w, int h) {
        bars(cr, w / 2.0, h / 2.0, {{-34, -16, 34, -16}, {-34, 16, 34, 16}});
    });
    glyph(pack, "gate_question.png", "?", kPurple);

    // The sum's parts are said in the flow of a question ("What is four plus five?") and cut out of it,
    // so they run on like one sentence when the gate plays them one after another. "eight" is said on
    // its own: before "plus" festival leaves its final t unreleased and it sounds like "a".
    int index = 0;
    addSpoken(pack, index++, "gate_ask", {"Please, ask a grown-up!"}, 0);
    addSpoken(pack, index++, "gate_say_what_is", {"What is", "What is five plus five?"}, 0.9);
    addSpoken(pack, index++, "gate_say_plus", {"plus", "What is five plus five?"}, 0.6);
    const char* const words[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (int n = 2; n <= 9; ++n) {
        const std::string word = words[n - 2];
        const std::string question = n == 8 ? "" : "What is " + word + " plus five?";
        addSpoken(pack, index++, "gate_say_" + std::to_string(n), {word, question}, 0.85);
    }
    addGateEffect(pack, index++, "gate_press", pressSound);
    addGateEffect(pack, index++, "gate_step", stepSound);
    addGateEffect(pack, index++, "gate_pass", passSound);
    addGateEffect(pack, index++, "gate_wrong", wrongSound);
}

}  // namespace assets::screens
