// The third treatment scene's tools: the syringe in its parts, the stethoscope with its heart
// monitor, the hot bag, the ointment tube with the bruise it treats, and the medicine with its
// spoon.
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;

namespace {

// All syringe parts share one 130 x 360 frame centred on the same point: needle up, plunger down.
constexpr int kSyringeW = 130, kSyringeH = 360;
// drawSyringeIcon writes the same 0x8fe0a0 out by hand, so a change here has to be made there too,
// or the icon and the large syringe stop matching.
const Rgb kSyringeFluid = hex(0x8fe0a0);

// The flange is drawn before the barrel, whose bottom edge at y -100 then overlaps the flange's
// -108 to -92 and makes the two look joined.
void syringeFlange(cairo_t* cr) {
    roundRectPath(cr, -58, -108, 116, 16, 8);
    shadeFill(cr, kWhite, -20, -100, 60, kThin);
}

void drawSyringeGlass(cairo_t* cr) {
    syringeFlange(cr);
    roundRectPath(cr, -34, -100, 68, 182, 12);
    shadeFill(cr, kGlass, -12, 20, 120, kLine, 0.35);
    // The ticks sit 26 apart, from y -70 up to 60, the odd ones 4 longer. They gather in one path
    // that is stroked once after the loop.
    for (int i = 0; i < 6; ++i) {
        const double y = -70 + i * 26;
        cairo_move_to(cr, 14, y);
        cairo_line_to(cr, i % 2 ? 26 : 22, y);
    }
    strokeLine(cr, kInk, 2.5, 0.8);
    gloss(cr, -20, 0, 5, 60, 0.7);
}

// The fluid keeps 6 clear of the barrel at the sides and the top (x 28 against 34, y 76 against
// 82). That holds because both pictures share one frame and origin.
void drawSyringeFluid(cairo_t* cr) {
    roundRectPath(cr, -28, -68, 56, 144, 8);
    setColor(cr, kSyringeFluid, 0.9);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        circlePath(cr, -10 + (i % 2) * 16, -40 + i * 30, 4);
        setColor(cr, kWhite, 0.6);
        cairo_fill(cr);
    }
}

void drawSyringeRod(cairo_t* cr) {
    // Plunger rod with its rubber piston (inside the barrel) and the thumb rest.
    roundRectPath(cr, -9, -170, 18, 104, 4);
    shadeFill(cr, kWhite, -3, -120, 40, kThin);
    // The piston spans y -76 to -62 and so overlaps the fluid's lower edge at -68, which leaves no
    // gap when the pictures are stacked.
    roundRectPath(cr, -30, -76, 60, 14, 5);
    shadeFill(cr, hex(0x5a5a6a), -10, -70, 40, kThin);
    roundRectPath(cr, -36, -178, 72, 14, 7);
    shadeFill(cr, style::kBlue, -12, -170, 50, kThin);
}

void drawSyringeNeedle(cairo_t* cr) {
    roundRectPath(cr, -12, 80, 24, 20, 4);
    shadeFill(cr, style::kBlue, -4, 90, 20, kThin);
    cairo_move_to(cr, 0, 98);
    cairo_line_to(cr, 0, 168);
    strokeLine(cr, kInk, 6);
    cairo_move_to(cr, 0, 100);
    cairo_line_to(cr, 0, 166);
    strokeLine(cr, kMetal, 3);
}

// Shares its left edge, bottom and width with the thumb rest in drawSyringeRod but is 30 high
// instead of 14, and half transparent. Move the two together.
void drawSyringeThumb(cairo_t* cr) {
    roundRectPath(cr, -36, -178, 72, 30, 7);
    setColor(cr, style::kBlue, 0.5);
    cairo_fill(cr);
}

void drawSyringeCap(cairo_t* cr) {
    roundRectPath(cr, -10, 96, 20, 76, 8);
    shadeFill(cr, style::kOrange, -3, 130, 40, kThin, 0.9);
}

void drawSyringeLabel(cairo_t* cr) {
    roundRectPath(cr, -30, -30, 36, 70, 6);
    flatFill(cr, style::kCream, kThin, 0.9);
    cairo_move_to(cr, -12, 10);
    cairo_line_to(cr, -12, -10);
    cairo_move_to(cr, -22, 0);
    cairo_line_to(cr, -2, 0);
    strokeLine(cr, style::kRed, 5);
}

void drawHeartMonitor(cairo_t* cr) {
    roundRectPath(cr, -104, -76, 208, 152, 30);
    shadeFill(cr, style::kPink, -40, 30, 200);
    roundRectPath(cr, -86, -58, 172, 116, 18);
    flatFill(cr, hex(0x2a1830), kThin);
}

void drawHeartBeat(cairo_t* cr, int frame) {
    // Frames 1..4: the heart beats (small, big, middle, small) with sound rings on the big beat.
    static const double sizes[4] = {50, 74, 62, 54};
    // Frames count from 1, so frame 2 reads sizes[1], which is 74. The remainder wraps 5 back to
    // the first size but does not bring a number below 1 into range.
    const double s = sizes[(frame - 1) % 4];
    cairo_save(cr);
    cairo_scale(cr, 1, -1);
    style::heartPath(cr, 0, 0, s);
    // Restoring drops the flip but keeps the finished path, so the heart stands upright while its
    // shading and gloss are still placed with y up.
    cairo_restore(cr);
    shadeFill(cr, style::kRed, -s * 0.2, s * 0.2, s * 0.8);
    gloss(cr, -s * 0.2, s * 0.15, s * 0.1, s * 0.07, 0.8);
    if (frame == 2 || frame == 3) {
        // The ring widens from 48 to 56 while its opacity halves, so it seems to travel outwards
        // and fade.
        const double r = frame == 2 ? 48 : 56;
        for (int side = -1; side <= 1; side += 2) {
            cairo_arc(cr, 0, 0, r, side < 0 ? M_PI * 0.8 : -M_PI * 0.2, side < 0 ? M_PI * 1.2 : M_PI * 0.2);
            // Without a new sub-path cairo would join the end of the left arc to the start of the
            // right one with a straight line across the heart.
            cairo_new_sub_path(cr);
        }
        strokeLine(cr, style::kPink, 4, frame == 2 ? 1.0 : 0.5);
    }
}

void drawBruise(cairo_t* cr) {
    // A purple-blue bruise, soft at its edges.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 46);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.52, 0.36, 0.80, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0.62, 0.45, 0.85, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.75, 0.55, 0.9, 0.0);
    // The context takes its own reference to the pattern, so the destroy below gives up just this
    // function's one. The colour reaches zero opacity at radius 46, inside the ellipse's half
    // width of 50.
    cairo_set_source(cr, g);
    ellipsePath(cr, 0, 0, 50, 40);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipsePath(cr, -6, 4, 18, 13);
    setColor(cr, hex(0x7a4cc0), 0.5);
    cairo_fill(cr);
}

void drawSpoon(cairo_t* cr) {
    // Bowl at (123, 55) of the 300 x 110 picture (y up from its bottom left), handle to the right.
    cairo_move_to(cr, 180, 58);
    cairo_curve_to(cr, 220, 62, 260, 72, 290, 86);
    strokeLine(cr, kInk, 22);
    cairo_move_to(cr, 180, 58);
    cairo_curve_to(cr, 220, 62, 260, 72, 290, 86);
    strokeLine(cr, kMetal, 12);
    ellipsePath(cr, 123, 55, 68, 34);
    shadeFill(cr, kMetal, 110, 66, 80);
    ellipsePath(cr, 123, 57, 56, 24);
    shadeFill(cr, lighter(kMetal, 0.3), 112, 62, 60, kThin);
    gloss(cr, 100, 66, 16, 6, 0.8);
}

void drawSyrup(cairo_t* cr) {
    // At 52 x 20 the syrup stays inside the spoon's inner ellipse of 56 x 24. It is centred on its
    // own origin, so it has to be placed over the bowl.
    ellipsePath(cr, 0, 0, 52, 20);
    shadeFill(cr, hex(0xff6f9a), -12, 6, 60, 0);
    gloss(cr, -16, 6, 12, 4, 0.7);
}

void addTool(Pack& pack, const std::string& name, const Tool& t) {
    addCentred(pack, name, static_cast<int>(t.w), static_cast<int>(t.h), t.draw);
}

}  // namespace

void registerPhase3(Pack& pack) {
    addCentred(pack, "phase1_injection_1.png", kSyringeW, kSyringeH, drawSyringeThumb);
    addCentred(pack, "phase1_injection_2.png", kSyringeW, kSyringeH, drawSyringeRod);
    addCentred(pack, "phase1_injection_3.png", kSyringeW, kSyringeH, drawSyringeCap);
    addCentred(pack, "phase1_injection_Waterfor.png", kSyringeW, kSyringeH, drawSyringeFluid);
    addCentred(pack, "phase1_injection_Glass.png", kSyringeW, kSyringeH, drawSyringeGlass);
    addCentred(pack, "phase1_injection_Lavel.png", kSyringeW, kSyringeH, drawSyringeLabel);
    addCentred(pack, "phase1_injection_needle.png", kSyringeW, kSyringeH, drawSyringeNeedle);

    struct Icon { const char* join; const char* back; Tool tool; Rgb badge; };
    const Icon icons[] = {
        {"phase1_btn_join_Injection.png", "phase1_btn_Injection.png", syringeTool(), style::kGreen},
        {"phase1_btn_join_Stethoscope.png", "phase1_btn_Stethoscope.png", stethoscopeTool(), style::kPurple},
        {"phase1_btn_join_Hot Bag.png", "phase1_btn_Hot bag.png", hotBagTool(), style::kRed},
        {"phase1_btn_join_Tube.png", "phase1_btn_Tube.png", ointmentTool(), style::kGreen},
        {"phase1_btn_join_Medicine.png", "phase1_btn_Medicine.png", medicineTool(), style::kOrange},
    };
    // Both names of a row get the same drawing and badge, so the button looks alike in either
    // place.
    for (const Icon& ic : icons) {
        addIcon(pack, ic.join, ic.tool, ic.badge);
        addIcon(pack, ic.back, ic.tool, ic.badge);
    }
    addIcon(pack, "phase1_btn_join_X_Ray.png", xrayTool(), style::kGrey);

    addTool(pack, "phase1_sethoscope_Stethoscope.png", stethoscopeTool());
    addCentred(pack, "phase1_sethoscope_Back.png", 220, 164, drawHeartMonitor);
    // The frame number is captured by value, so each picture keeps its own f after the loop moves
    // on.
    for (int f = 1; f <= 4; ++f)
        addCentred(pack, "phase1_sethoscope_" + std::to_string(f) + ".png", 150, 110,
                   [f](cairo_t* cr) { drawHeartBeat(cr, f); });
    addTool(pack, "phase1_Hot bag.png", hotBagTool());
    addTool(pack, "phase1_injery_Tube.png", ointmentTool());
    addTool(pack, "phase1_medicine_Both.png", medicineTool());
    pack.picture("phase1_medicine_Spoon.png", 300, 110, [](cairo_t* cr, int, int h) {
        // drawSpoon measures from the bottom left, not the centre, so the flip is done here: the
        // handle's end at y 86 lands 24 below the top of the 110 high picture.
        cairo_save(cr);
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        drawSpoon(cr);
        cairo_restore(cr);
    });
    addCentred(pack, "phase1_medicine_Medicine.png", 112, 46, drawSyrup);
    addCentred(pack, "injeryView_Injury.png", 110, 90, drawBruise);
}

}  // namespace assets::treatment
