// The second treatment scene's pictures: oxygen mask, blood bottle on its hook, ECG monitor with
// its electrode and trace, the electric machine, cotton, the scrape with its blood drops and the
// twelve band-aids.
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;

namespace {

void drawBloodFill(cairo_t* cr) {
    // The 88 by 128 block leaves 2 units free on each side of its 92 by 132 picture, and it is
    // narrower than the glass body, which is at least 100 wide.
    roundRectPath(cr, -44, -64, 88, 128, 16);
    // The gradient runs across the width, with its brightest stop at 0.35, about x = -13, so the
    // liquid looks round and lit from the left.
    cairo_pattern_t* g = cairo_pattern_create_linear(-44, 0, 44, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.80, 0.20, 0.26);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 0.95, 0.36, 0.38);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.78, 0.18, 0.24);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up the one obtained at
    // creation.
    cairo_pattern_destroy(g);
    roundRectPath(cr, -30, -50, 12, 90, 6);
    setColor(cr, kWhite, 0.3);
    cairo_fill(cr);
}

void drawBottle(cairo_t* cr) {
    // The transfusion bottle hangs neck down in the upper right; its line runs to the lower left.
    cairo_move_to(cr, 58, 84);
    cairo_curve_to(cr, 60, -20, -40, 40, -80, -80);
    cairo_curve_to(cr, -100, -140, -120, -200, -150, -240);
    // The line is stroked twice along one curve: 16 wide in ink, then 8 wide in pink, which leaves
    // a 4 unit outline on both sides. The two sets of coordinates have to be changed together.
    strokeLine(cr, kInk, 16);
    cairo_move_to(cr, 58, 84);
    cairo_curve_to(cr, 60, -20, -40, 40, -80, -80);
    cairo_curve_to(cr, -100, -140, -120, -200, -150, -240);
    strokeLine(cr, hex(0xffd6d6), 8);
    // A small plaster holding the end of the line.
    cairo_save(cr);
    // The origin moves to the end of the line, so the plaster turns about that point.
    cairo_translate(cr, -150, -240);
    cairo_rotate(cr, 0.6);
    roundRectPath(cr, -26, -11, 52, 22, 8);
    flatFill(cr, style::kCream, kThin);
    cairo_restore(cr);
    // Drip chamber.
    roundRectPath(cr, 46, 60, 24, 34, 6);
    // Painted after the line to cover its upper end at (58, 84), and before the glass, whose neck
    // begins at the chamber's top edge, y = 94.
    shadeFill(cr, kGlass, 52, 80, 24, kThin, 0.9);
    // Glass body (see-through, so the blood behind shows).
    cairo_new_path(cr);
    cairo_move_to(cr, 38, 100);
    cairo_line_to(cr, 44, 94);
    cairo_line_to(cr, 72, 94);
    cairo_line_to(cr, 78, 100);
    cairo_line_to(cr, 108, 112);
    cairo_line_to(cr, 112, 240);
    cairo_curve_to(cr, 112, 252, 100, 254, 90, 254);
    cairo_line_to(cr, 26, 254);
    cairo_curve_to(cr, 16, 254, 4, 252, 4, 240);
    cairo_line_to(cr, 8, 112);
    cairo_close_path(cr);
    shadeFill(cr, kGlass, 40, 200, 160, kLine, 0.35);
    // Four level marks at y = 140, 166, 192 and 218 gather in one path and share the stroke after
    // the loop.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 86, 140 + i * 26);
        cairo_line_to(cr, 104, 140 + i * 26);
    }
    strokeLine(cr, kInk, 2.5, 0.7);
    gloss(cr, 24, 190, 6, 40, 0.7);
}

void drawBottleHandle(cairo_t* cr) {
    // A band round the bottle's base and the wire loop up to the hook.
    roundRectPath(cr, -60, -38, 120, 16, 6);
    shadeFill(cr, kMetal, -20, -30, 60, kThin);
    // Two wires rise from the band and meet at (66, 22), right of the centre. Both strokes need
    // the same four curve pieces, or the metal core leaves its ink outline.
    cairo_move_to(cr, -50, -26);
    cairo_curve_to(cr, -40, 30, 40, 40, 66, 22);
    cairo_move_to(cr, 50, -26);
    cairo_curve_to(cr, 56, 0, 62, 10, 66, 22);
    strokeLine(cr, kInk, 9);
    cairo_move_to(cr, -50, -26);
    cairo_curve_to(cr, -40, 30, 40, 40, 66, 22);
    cairo_move_to(cr, 50, -26);
    cairo_curve_to(cr, 56, 0, 62, 10, 66, 22);
    strokeLine(cr, kMetal, 4);
}

void drawHook(cairo_t* cr) {
    // The stand's arm coming in from the right with a hook at its end.
    roundRectPath(cr, -6, 20, 76, 20, 8);
    shadeFill(cr, kMetal, 20, 34, 60);
    circlePath(cr, 64, 30, 14);
    shadeFill(cr, style::kGrey, 60, 34, 16, kThin);
    cairo_move_to(cr, 0, 24);
    cairo_line_to(cr, 0, -10);
    // The negative direction takes the arc from (0, -10) under its centre to (-32, -10), so the
    // hook opens upwards. A positive arc would bulge over the top.
    cairo_arc_negative(cr, -16, -10, 16, 0, -M_PI);
    cairo_line_to(cr, -32, 0);
    strokeLine(cr, kInk, 12);
    cairo_move_to(cr, 0, 24);
    cairo_line_to(cr, 0, -10);
    cairo_arc_negative(cr, -16, -10, 16, 0, -M_PI);
    cairo_line_to(cr, -32, 0);
    strokeLine(cr, kMetal, 6);
}

// The screen is painted from the back forwards: glass, grid, trace, dot. The lamps and heart
// follow once the clip is lifted, since they sit on the case below the screen.
void drawEcgMonitor(cairo_t* cr, int frame) {
    // A friendly monitor; frame 1..5 moves the heartbeat across the screen, 0 shows it still.
    roundRectPath(cr, -240, -180, 480, 340, 40);
    shadeFill(cr, style::kSky, -100, 80, 420);
    roundRectPath(cr, -200, -120, 400, 240, 22);
    flatFill(cr, hex(0x12303a), kLine);
    cairo_save(cr);
    // The clip lies 4 units inside the screen's edge, so grid and trace cannot paint over its
    // border.
    roundRectPath(cr, -196, -116, 392, 232, 20);
    cairo_clip(cr);
    for (int x = -200; x <= 200; x += 40) {
        cairo_move_to(cr, x, -120);
        cairo_line_to(cr, x, 120);
    }
    for (int y = -120; y <= 120; y += 40) {
        cairo_move_to(cr, -200, y);
        cairo_line_to(cr, 200, y);
    }
    strokeLine(cr, hex(0x1f5563), 2);
    // Five frames step through one beat period, so the loop joins seamlessly.
    const double shift = frame > 0 ? (frame - 1) * 32.0 : 0;
    cairo_move_to(cr, -200, 0);
    // Beat -1 fills the left part once the trace has moved. In frame 5 the shift is 128, so beat 0
    // starts at -72 and the stretch from -200 up to there belongs to the beat before it. Beat 3
    // ends at 440 or beyond, past the right edge.
    for (int beat = -1; beat < 4; ++beat) {
        // For frames 1 to 5 the shift is 0 to 128, so the remainder changes nothing. A sixth frame
        // would give 160, wrap to 0 and repeat the first.
        const double x0 = -200 + beat * 160 + std::fmod(shift, 160.0);
        cairo_line_to(cr, x0 + 40, 0);
        cairo_line_to(cr, x0 + 52, 24);
        cairo_line_to(cr, x0 + 64, -8);
        cairo_line_to(cr, x0 + 78, 90);
        cairo_line_to(cr, x0 + 94, -70);
        cairo_line_to(cr, x0 + 106, 10);
        cairo_line_to(cr, x0 + 118, 0);
        cairo_line_to(cr, x0 + 160, 0);
    }
    strokeLine(cr, hex(0x6dff8a), 7);
    if (frame > 0) {
        // The bright dot at the head of the trace.
        const double hx = -200 + std::fmod(shift + 120, 400.0);
        // The dot can stay at height 0 because it sits 120 into a beat, on the flat stretch that
        // begins at 118. It moves with the trace from -80 in frame 1 to 48 in frame 5.
        circlePath(cr, hx, 0, 10);
        setColor(cr, hex(0xd8ffd8));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, -150 + i * 50, -150, 14);
        shadeFill(cr, i == 0 ? style::kRed : i == 1 ? style::kYellow : style::kGreen, -154 + i * 50,
                  -146, 16, kThin);
    }
    cairo_save(cr);
    cairo_translate(cr, 150, -148);
    // The vertical flip applies just while the heart's path is built. The path survives the
    // restore, so the fill and outline are done in the normal axes.
    cairo_scale(cr, 1, -1);
    // Odd frames get the larger heart and even ones the smaller, so it pulses through the
    // animation. The still picture, frame 0, has the small one.
    style::heartPath(cr, 0, 0, frame % 2 ? 30 : 26);
    cairo_restore(cr);
    flatFill(cr, style::kRed, kThin);
}

void drawElectrode(cairo_t* cr) {
    // The sticky chest pad at the lower left, its wire held at the upper right corner.
    cairo_move_to(cr, -8, -8);
    cairo_curve_to(cr, 10, 20, 30, 10, 42, 42);
    strokeLine(cr, kInk, 10);
    cairo_move_to(cr, -8, -8);
    cairo_curve_to(cr, 10, 20, 30, 10, 42, 42);
    strokeLine(cr, style::kBlue, 5);
    // The pad is painted over the wire's start at (-8, -8), so the wire seems to come from beneath
    // it.
    circlePath(cr, -10, -10, 32);
    shadeFill(cr, kWhite, -18, -2, 40);
    circlePath(cr, -10, -10, 12);
    shadeFill(cr, kMetal, -13, -7, 14, kThin);
}

void drawShockBody(cairo_t* cr) {
    // The machine's case, drawn large and shown at half size.
    roundRectPath(cr, -170, -130, 340, 250, 40);
    // Outlines are doubled here to keep their weight when the picture is halved.
    shadeFill(cr, style::kYellow, -60, 50, 320, kLine * 2);
    cairo_new_path(cr);
    // The handle's feet stand on the case's top edge at y = 120. The curve peaks at 157.5, and
    // half of the 22 wide stroke brings it to 168.5, just inside the picture's limit of 170.
    cairo_move_to(cr, -70, 120);
    cairo_curve_to(cr, -70, 170, 70, 170, 70, 120);
    strokeLine(cr, kInk, 22);
    cairo_move_to(cr, -70, 120);
    cairo_curve_to(cr, -70, 170, 70, 170, 70, 120);
    strokeLine(cr, style::kOrange, 12);
    roundRectPath(cr, -140, -30, 170, 120, 16);
    flatFill(cr, hex(0x12303a), kLine * 2);
    // The trace's flat level, 30, is the middle of the little screen, which spans -30 to 90, and
    // its ends stay 10 units from the sides.
    cairo_move_to(cr, -130, 30);
    cairo_line_to(cr, -80, 30);
    cairo_line_to(cr, -65, 70);
    cairo_line_to(cr, -45, -10);
    cairo_line_to(cr, -30, 30);
    cairo_line_to(cr, 20, 30);
    strokeLine(cr, hex(0x6dff8a), 8);
    circlePath(cr, 95, 35, 42);
    shadeFill(cr, style::kRed, 85, 45, 50, kLine * 2);
    gloss(cr, 82, 50, 14, 10, 0.8);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, -100 + i * 60, -85, 16);
        shadeFill(cr, kMetal, -104 + i * 60, -81, 18, kLine);
    }
    // Lightning sign on the case.
    cairo_new_path(cr);
    cairo_move_to(cr, 100, -40);
    cairo_line_to(cr, 80, -80);
    cairo_line_to(cr, 98, -76);
    cairo_line_to(cr, 88, -112);
    cairo_line_to(cr, 124, -66);
    cairo_line_to(cr, 106, -70);
    cairo_close_path(cr);
    flatFill(cr, style::kOrange, kLine);
}

void drawShockButton(cairo_t* cr) {
    circlePath(cr, 0, 0, 34);
    shadeFill(cr, style::kRed, -8, 8, 40);
    gloss(cr, -10, 12, 10, 7, 0.8);
}

// The cable from the machine (upper right) to the two paddles (lower left of the centre).
void drawShockCable(cairo_t* cr) {
    // Both cables leave the same point at the upper right. The paddles come out at (-30, -40) and
    // (26, -54), with 8 units between them.
    for (int s = 0; s < 2; ++s) {
        const double px = -30 + s * 56, py = -40 - s * 14;
        cairo_move_to(cr, 73, 67);
        cairo_curve_to(cr, 40, 40, px + 30, py + 70, px, py + 20);
        strokeLine(cr, kInk, 12);
        cairo_move_to(cr, 73, 67);
        cairo_curve_to(cr, 40, 40, px + 30, py + 70, px, py + 20);
        strokeLine(cr, style::kRed, 6);
        // Each cable ends on the paddle's top edge, so the paddle is drawn after it to cover the
        // end. The metal plate then overlaps the lower edge.
        roundRectPath(cr, px - 24, py - 20, 48, 40, 12);
        shadeFill(cr, style::kRed, px - 8, py + 8, 40);
        roundRectPath(cr, px - 20, py - 26, 40, 12, 5);
        shadeFill(cr, kMetal, px - 6, py - 20, 24, kThin);
    }
}

void drawSparks(cairo_t* cr, int variant) {
    // The variant changes the seed, so the two pictures scatter their sparks differently as well
    // as using different yellows.
    PackRandom rnd(300 + variant);
    for (int k = 0; k < 6; ++k) {
        const double a = rnd.uniform(0, 2 * M_PI), r = rnd.uniform(30, 70);
        // The centre (-2, -60) lies midway between the paddles of the cable picture, which has the
        // same size. The factor 0.6 flattens the ring of sparks.
        const double x = -2 + r * std::cos(a), y = -60 + r * 0.6 * std::sin(a);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + 14);
        cairo_line_to(cr, x - 8, y);
        cairo_line_to(cr, x + 2, y + 2);
        cairo_line_to(cr, x - 4, y - 14);
        cairo_line_to(cr, x + 10, y + 4);
        cairo_line_to(cr, x, y + 3);
        cairo_close_path(cr);
        flatFill(cr, variant ? style::kYellow : hex(0xfff3a0), 2);
    }
}

void drawScrape(cairo_t* cr) {
    // A grazed patch: pink with a redder centre and two little scratches.
    ellipsePath(cr, 0, 0, 32, 20);
    shadeFill(cr, hex(0xff9aa0), -6, 6, 36, kThin);
    ellipsePath(cr, 2, -2, 20, 11);
    setColor(cr, hex(0xef5462));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, -18 + i * 16, 6);
        cairo_line_to(cr, -6 + i * 16, -6);
    }
    strokeLine(cr, hex(0xb83040), 2.5);
}

void drawBloodDrop(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 19);
    cairo_curve_to(cr, 5, 9, 13, 2, 13, -6);
    // The first curve arrives at (13, -6), exactly where the arc begins, so no extra line appears.
    // The negative direction rounds the bottom down to y = -19, mirroring the tip at 19.
    cairo_arc_negative(cr, 0, -6, 13, 0, -M_PI);
    cairo_curve_to(cr, -13, 2, -5, 9, 0, 19);
    cairo_close_path(cr);
    shadeFill(cr, kBlood, -4, -2, 20, kThin);
    gloss(cr, -5, -2, 3, 5, 0.8);
}

// Expects i from 0 to 11. Colours repeat after six, but i and i + 6 get different patterns, so no
// two of the twelve are alike: 1 is sky with stars, 7 is sky with stripes.
void drawBandAid(cairo_t* cr, int i) {
    // Twelve cheerful band-aids: four patterns in the palette's colours.
    const Rgb colors[6] = {style::kPink, style::kSky, style::kYellow, style::kGreen, style::kOrange,
                           style::kPurple};
    const Rgb c = colors[i % 6];
    roundRectPath(cr, -70, -24, 140, 48, 24);
    shadeFill(cr, c, -20, 10, 120);
    cairo_save(cr);
    // The band's shape is traced again as a clip, because the stripes reach 26 up and down while
    // the band ends at 24.
    roundRectPath(cr, -70, -24, 140, 48, 24);
    cairo_clip(cr);
    const int pattern = (i / 3) % 4;
    for (int k = 0; k < 8; ++k) {
        const double x = -62 + k * 18, y = (k % 2) ? 10 : -10;
        // Leaves out the four places at -26, -8, 10 and 28, which the pad would cover wholly or
        // partly. The ornaments remain at -62, -44, 46 and 64.
        if (x > -30 && x < 30) continue;
        switch (pattern) {
        case 0: circlePath(cr, x, y, 4); setColor(cr, kWhite, 0.8); cairo_fill(cr); break;
        case 1:
            style::starPath(cr, x, y, 7, 3, 5, 0.2);
            setColor(cr, kWhite, 0.85);
            cairo_fill(cr);
            break;
        case 2:
            cairo_move_to(cr, x - 6, -26);
            cairo_line_to(cr, x + 6, 26);
            strokeLine(cr, kWhite, 4, 0.7);
            break;
        default:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // Flipped for the path alone, as with the monitor's heart, then filled after the
            // restore.
            cairo_scale(cr, 1, -1);
            style::heartPath(cr, 0, 0, 11);
            cairo_restore(cr);
            setColor(cr, kWhite, 0.85);
            cairo_fill(cr);
            break;
        }
    }
    cairo_restore(cr);
    // The pad follows the restore, so it is free of the band's clip and lies over the pattern.
    roundRectPath(cr, -26, -16, 52, 32, 8);
    shadeFill(cr, style::kCream, -8, 6, 40, kThin);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 2; ++r) {
            circlePath(cr, -14 + k * 14, -6 + r * 12, 2);
            setColor(cr, darker(style::kCream, 0.2));
            cairo_fill(cr);
        }
    gloss(cr, -40, 10, 16, 5, 0.6);
}

void addTool(Pack& pack, const std::string& name, const Tool& t) {
    // The casts drop any fraction of the tool's size.
    addCentred(pack, name, static_cast<int>(t.w), static_cast<int>(t.h), t.draw);
}

}  // namespace

void registerPhase2(Pack& pack) {
    addTool(pack, "phase2_mask_Mask.png", maskTool());
    // One row feeds two pictures: the same tool and badge are registered under both names, so a
    // change to a row alters both.
    struct Icon { const char* join; const char* back; Tool tool; Rgb badge; };
    const Icon icons[] = {
        {"phase2_join_Mask.png", "phase2_btn_Mask.png", maskTool(), style::kTeal},
        {"phase2_join_Bottle.png", "phase2_btn_Bottle.png", bloodBottleTool(), style::kRed},
        {"phase2_join_ECG.png", "phase2_btn_ECG.png", ecgTool(), style::kSky},
        {"phase2_join_Electrick Shock Machine.png", "phase2_btn_Electrick Shock Machine.png",
         shockMachineTool(), style::kYellow},
    };
    for (const Icon& ic : icons) {
        addIcon(pack, ic.join, ic.tool, ic.badge);
        addIcon(pack, ic.back, ic.tool, ic.badge);
    }
    // Cotton has a join icon but no back icon, so it stays out of the table.
    addIcon(pack, "phase2_join_Cotton.png", cottonTool(false), style::kPink);
    addTool(pack, "cot_Cotton_2.png", cottonTool(false));
    addTool(pack, "cot_Cotton_blood.png", cottonTool(true));

    addCentred(pack, "phase2_bottle_Blood-in-Bottle.png", 92, 132, drawBloodFill);
    addCentred(pack, "phase2_bottle_Bottle.png", 340, 530, drawBottle);
    addCentred(pack, "phase2_bottle_Handle.png", 150, 90, drawBottleHandle);
    addCentred(pack, "phase2_bottle_Angle.png", 180, 120, drawHook);

    addCentred(pack, "phase2_ecg_Moniter.png", 500, 380, [](cairo_t* cr) { drawEcgMonitor(cr, 0); });
    // The frames have the size of the still monitor, so they can take its place without a jump.
    // Each closure copies its frame number, because the loop variable is gone or changed by the
    // time a later call would read it.
    for (int f = 1; f <= 5; ++f)
        addCentred(pack, "ecg_ani_" + std::to_string(f) + ".png", 500, 380,
                   [f](cairo_t* cr) { drawEcgMonitor(cr, f); });
    addCentred(pack, "phase2_ecg_bit.png", 96, 96, drawElectrode);

    addCentred(pack, "phase2_em_Body.png", 360, 340, drawShockBody);
    addCentred(pack, "phase2_em_Button.png", 80, 80, drawShockButton);
    addCentred(pack, "phase2_em_red-Signe.png", 220, 200, drawShockCable);
    addCentred(pack, "phase2_em_Electron.png", 220, 200, [](cairo_t* cr) { drawSparks(cr, 0); });
    addCentred(pack, "phase2_em_Electron-2.png", 220, 200, [](cairo_t* cr) { drawSparks(cr, 1); });

    addCentred(pack, "injeryView_red1_1.png", 76, 50, drawScrape);
    addCentred(pack, "injeryView_red1_Small-Blood-Drops.png", 34, 44, drawBloodDrop);
    // File names count from 1 while the drawing counts from 0, so number 1 gets pattern 0 and the
    // first colour.
    for (int i = 1; i <= 12; ++i)
        addCentred(pack, "bandaid_inj_1 (" + std::to_string(i) + ").png", 150, 56,
                   [i](cairo_t* cr) { drawBandAid(cr, i - 1); });
}

}  // namespace assets::treatment
