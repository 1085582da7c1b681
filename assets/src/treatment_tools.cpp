// The treatment tools as drawings centred at the origin (y up). The carried pictures use them at
// full size; the tool-box icons fit the same drawings onto a badge, so a tool always looks the
// same in the box and in the hand.
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;

namespace {

const Rgb kPinkSoap = hex(0xff9ec4);
const Rgb kIce = hex(0x9fdcff);
const Rgb kRubber = style::kRed;
const Rgb kHandle = style::kTeal;

// A heart standing upright in this y-up frame (the shared path is drawn y-down).
void upHeart(cairo_t* cr, double cx, double cy, double size) {
    // Only the path is built here; the caller fills it. The mirroring ends with the restore while
    // the path stays, so the caller's shading is not turned upside down.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, -1);
    style::heartPath(cr, 0, 0, size);
    cairo_restore(cr);
}

void bubble(cairo_t* cr, double x, double y, double r) {
    circlePath(cr, x, y, r);
    setColor(cr, kWhite, 0.55);
    // The path is kept after the fill so that the outline can follow the same circle.
    cairo_fill_preserve(cr);
    strokeLine(cr, hex(0x7fc8ee), 2.5);
    gloss(cr, x - r * 0.35, y + r * 0.35, r * 0.3, r * 0.3, 0.9);
}

// A rod of width w from (x0, y0) to (x1, y1) with rounded ends, shaded and outlined.
void rod(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    // The ink is 1.6 kLine wider than the rod, which leaves a border of 0.8 kLine on either side
    // once the coloured line is drawn over it.
    strokeLine(cr, kInk, w + 2 * kLine * 0.8);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, c, w);
    // The highlight covers the middle 80 percent of the rod and is raised by a fifth of its width.
    // For the toothbrush handle it starts at (-108, -61): a tenth of the way along, then 6 up. The
    // shift is straight up, not square to the rod, so it suits rods that lie fairly flat.
    cairo_move_to(cr, x0 + (x1 - x0) * 0.1, y0 + (y1 - y0) * 0.1 + w * 0.2);
    cairo_line_to(cr, x0 + (x1 - x0) * 0.9, y0 + (y1 - y0) * 0.9 + w * 0.2);
    strokeLine(cr, lighter(c, 0.45), w * 0.25, 0.8);
}

void snowflake(cairo_t* cr, double x, double y, double r) {
    // Three lines through the centre, at 0, 60 and 120 degrees, give the six arms; the other three
    // directions would repeat them.
    for (int i = 0; i < 3; ++i) {
        const double a = i * M_PI / 3;
        cairo_move_to(cr, x - r * std::cos(a), y - r * std::sin(a));
        cairo_line_to(cr, x + r * std::cos(a), y + r * std::sin(a));
    }
    strokeLine(cr, kWhite, 4);
}

void drawSoap(cairo_t* cr) {
    // The shadow goes first so that the soap covers its upper part, and the bubbles go last so
    // that they sit on the rim.
    dropShadow(cr, 0, -42, 70, 10, 0.2);
    roundRectPath(cr, -72, -40, 144, 78, 30);
    shadeFill(cr, kPinkSoap, -30, 20, 110);
    roundRectPath(cr, -50, -20, 100, 40, 16);
    setColor(cr, lighter(kPinkSoap, 0.4));
    cairo_fill(cr);
    gloss(cr, -30, 22, 28, 8, 0.8);
    bubble(cr, 50, 38, 13);
    bubble(cr, 70, 20, 8);
    bubble(cr, -60, 40, 10);
}

void drawIcePack(cairo_t* cr) {
    // Held by the screw cap at the top left; the cold bag hangs towards the bottom right.
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    cairo_new_path(cr);
    cairo_move_to(cr, -95, 160);
    cairo_curve_to(cr, -40, 120, 20, 40, 60, -20);
    cairo_curve_to(cr, 150, -80, 140, -200, 60, -205);
    cairo_curve_to(cr, -20, -210, -80, -150, -70, -40);
    cairo_curve_to(cr, -75, 40, -110, 110, -125, 130);
    cairo_close_path(cr);
    shadeFill(cr, kIce, 0, -60, 220);
    // The flakes zigzag down the bag at (-10, -40), (60, -78), (-10, -116) and (60, -154).
    for (int i = 0; i < 4; ++i) snowflake(cr, -10 + (i % 2) * 70, -40 - i * 38, 14);
    gloss(cr, -30, -40, 20, 60, 0.4);
    cairo_restore(cr);
    // Cap.
    cairo_save(cr);
    // The cap is drawn after the bag to hide the open neck edge, which runs from (-125, 130) to
    // (-95, 160). Its turn of 0.7, about 40 degrees, nearly follows that 45 degree edge, so moving
    // the neck means moving and turning the cap as well.
    cairo_translate(cr, -112, 150);
    cairo_rotate(cr, 0.7);
    roundRectPath(cr, -34, -14, 68, 44, 10);
    shadeFill(cr, style::kBlue, -10, 20, 60);
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, i * 12, -10);
        cairo_line_to(cr, i * 12, 26);
    }
    strokeLine(cr, darker(style::kBlue, 0.3), 2.5);
    cairo_restore(cr);
}

void drawDropperBottle(cairo_t* cr) {
    // Small medicine bottle with its dropper, for the icon.
    roundRectPath(cr, -32, -60, 64, 80, 16);
    shadeFill(cr, kGlass, -10, -10, 70);
    // The liquid stops at y -12 while the glass goes on to 20, so the bottle looks partly filled.
    roundRectPath(cr, -26, -54, 52, 42, 12);
    setColor(cr, hex(0x7fd0ff), 0.9);
    cairo_fill(cr);
    roundRectPath(cr, -12, 18, 24, 20, 4);
    shadeFill(cr, kWhite, -4, 30, 20);
    ellipsePath(cr, 0, 50, 20, 18);
    shadeFill(cr, kRubber, -6, 56, 26);
    gloss(cr, -16, -20, 6, 22, 0.7);
}

void drawToothBrush(cairo_t* cr) {
    // Handle from the lower left (where it is held) up to the head at the upper right.
    rod(cr, -130, -80, 90, 50, 30, kHandle);
    cairo_save(cr);
    cairo_translate(cr, 110, 62);
    // These are the handle's own run and rise, 90 + 130 and 50 + 80, so the head lies in line with
    // it at about 31 degrees. Changing the rod's ends means changing this angle and the head's
    // position too.
    cairo_rotate(cr, std::atan2(130.0, 220.0));
    roundRectPath(cr, -34, -12, 68, 24, 10);
    shadeFill(cr, kHandle, -10, 4, 40);
    for (int i = 0; i < 6; ++i) {
        // The tufts are 9 wide and 11 apart, so the last one ends at x 34, flush with the head.
        // They start at y 10, just under its top edge at 12, so no gap shows.
        roundRectPath(cr, -30 + i * 11, 10, 9, 30, 3);
        flatFill(cr, i % 2 ? kWhite : hex(0x9fe0ff), 2);
    }
    cairo_restore(cr);
}

void drawNailCutter(cairo_t* cr, bool pressed) {
    // A nail clipper standing up: two springy jaws meeting at the top, held at the bottom, the
    // lever swung out to the side on its pin (pressed flat when it cuts).
    const double gap = pressed ? 3 : 16;
    // One outline drawn twice, mirrored by the sign of s. At the top the jaws stand gap apart: 8
    // to either side when open, 1.5 when pressed.
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, s * 4, -140);
        cairo_curve_to(cr, s * 34, -120, s * 36, 60, s * (gap / 2 + 18), 128);
        cairo_line_to(cr, s * gap / 2, 140);
        cairo_curve_to(cr, s * (gap / 2 + 4), 80, s * 6, -60, s * 4, -140);
        cairo_close_path(cr);
        shadeFill(cr, kMetal, s * 16, 20, 140);
    }
    circlePath(cr, 0, -128, 14);
    shadeFill(cr, style::kGrey, -4, -124, 16, kThin);
    // Lever on its pin near the jaws.
    const double a = pressed ? 0.04 : 0.3;
    cairo_save(cr);
    cairo_translate(cr, 0, 100);
    // The lever hangs down from the pin at (0, 100), so a turn of -0.3 swings its lower end about
    // 59 to the left; pressed, 0.04 moves it just 8.
    cairo_rotate(cr, -a);
    cairo_new_path(cr);
    cairo_move_to(cr, -12, 0);
    cairo_line_to(cr, -16, -200);
    cairo_curve_to(cr, -16, -226, 22, -226, 22, -200);
    cairo_line_to(cr, 12, 0);
    cairo_close_path(cr);
    shadeFill(cr, style::kOrange, 0, -80, 160);
    ellipsePath(cr, 3, -196, 9, 14);
    setColor(cr, lighter(style::kOrange, 0.4));
    cairo_fill(cr);
    // Drawn last and at the turning point, so the pin stays put and covers the lever's top in both
    // positions.
    circlePath(cr, 0, 0, 11);
    shadeFill(cr, kMetal, -3, 3, 13, kThin);
    cairo_restore(cr);
    gloss(cr, -16, -20, 5, 50, 0.6);
}

void drawPlucker(cairo_t* cr, bool closed) {
    // Tweezers, held at the lower left, tips at the upper right.
    const double open = closed ? 0.0 : 0.13;
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, -95, -45);
        // Both arms turn about the held end. The base angle is about 37 degrees and each arm leans
        // 0.13 away from it, which parts the tips by roughly 55. Closed, the two coincide and the
        // second simply covers the first.
        cairo_rotate(cr, std::atan2(150.0, 200.0) + s * open);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -10);
        cairo_line_to(cr, 212, -3);
        cairo_line_to(cr, 216, 3);
        cairo_line_to(cr, 0, 10);
        cairo_close_path(cr);
        shadeFill(cr, kMetal, 60, 4, 200);
        roundRectPath(cr, 40, -11, 70, 22, 8);
        flatFill(cr, style::kPurple, kThin);
        cairo_restore(cr);
    }
    // Covers the place where the arms cross, so it must come after the loop and keep the same
    // centre as their turning point.
    circlePath(cr, -95, -45, 14);
    shadeFill(cr, kMetal, -100, -40, 16);
}

void drawMask(cairo_t* cr) {
    // Cup over the mouth in the upper right, the hose curling to the lower left.
    cairo_move_to(cr, 30, 20);
    cairo_curve_to(cr, -20, -40, -60, 10, -80, -60);
    cairo_curve_to(cr, -92, -96, -104, -104, -112, -112);
    strokeLine(cr, kInk, 26);
    cairo_move_to(cr, 30, 20);
    cairo_curve_to(cr, -20, -40, -60, 10, -80, -60);
    cairo_curve_to(cr, -92, -96, -104, -104, -112, -112);
    strokeLine(cr, hex(0x9fe7d8), 16);
    // Elastic strap.
    cairo_move_to(cr, -10, 70);
    cairo_curve_to(cr, 40, 130, 110, 120, 125, 60);
    strokeLine(cr, style::kGreen, 7);
    // The cup comes after the hose and the strap because their ends lie inside this ellipse and
    // would otherwise show as loose ends on top of it.
    ellipsePath(cr, 52, 52, 74, 64);
    shadeFill(cr, hex(0xcff6ee), 30, 70, 100, kLine, 0.92);
    ellipsePath(cr, 52, 52, 48, 40);
    strokeLine(cr, hex(0x77cbb9), kThin);
    gloss(cr, 22, 78, 20, 12, 0.8);
}

void drawBloodBottle(cairo_t* cr) {
    roundRectPath(cr, -38, -55, 76, 100, 20);
    shadeFill(cr, kGlass, -10, 0, 80);
    // The blood reaches y 21 in a bottle that ends at 45, which leaves an empty space under the
    // cap.
    roundRectPath(cr, -32, -49, 64, 70, 14);
    setColor(cr, kBlood);
    cairo_fill(cr);
    ellipsePath(cr, -8, -10, 10, 14);  // a heart-ish shine on the blood
    setColor(cr, kWhite, 0.35);
    cairo_fill(cr);
    roundRectPath(cr, -14, 45, 28, 16, 4);
    shadeFill(cr, kMetal, -4, 52, 20);
    cairo_move_to(cr, -22, 60);
    cairo_curve_to(cr, -22, 85, 22, 85, 22, 60);
    strokeLine(cr, kInk, kLine);
    cairo_move_to(cr, 0, -55);
    cairo_curve_to(cr, 0, -65, 20, -68, 30, -62);
    strokeLine(cr, hex(0xffb0b0), 6);
}

void drawEcg(cairo_t* cr) {
    roundRectPath(cr, -58, -44, 116, 88, 16);
    shadeFill(cr, style::kSky, -20, 20, 100);
    roundRectPath(cr, -46, -32, 92, 60, 8);
    flatFill(cr, hex(0x16333a), kThin);
    // The trace rests at y -4, jumps to 18, dips to -24 and returns. It ends at x 40 on either
    // side, 6 short of the screen's edge.
    cairo_move_to(cr, -40, -4);
    cairo_line_to(cr, -16, -4);
    cairo_line_to(cr, -8, 18);
    cairo_line_to(cr, 2, -24);
    cairo_line_to(cr, 10, -4);
    cairo_line_to(cr, 40, -4);
    strokeLine(cr, hex(0x6dff8a), 5);
}

void drawShockMachine(cairo_t* cr) {
    roundRectPath(cr, -60, -40, 120, 80, 16);
    shadeFill(cr, style::kYellow, -20, 20, 110);
    roundRectPath(cr, -44, -4, 50, 30, 6);
    flatFill(cr, hex(0x16333a), kThin);
    cairo_move_to(cr, -32, 12);
    cairo_line_to(cr, -22, 20);
    cairo_line_to(cr, -22, 6);
    cairo_line_to(cr, -10, 16);
    strokeLine(cr, style::kYellow, 3);
    circlePath(cr, 30, 12, 12);
    shadeFill(cr, style::kRed, 26, 16, 14, kThin);
    for (int s = -1; s <= 1; s += 2) {
        // The paddles cover x 18 to 50 on either side and reach from y -58 to -32, so they overlap
        // the casing's bottom edge at -40 and look attached.
        roundRectPath(cr, s * 34 - 16, -58, 32, 26, 8);
        shadeFill(cr, style::kRed, s * 34 - 4, -40, 30, kThin);
    }
    // Lightning bolt.
    cairo_new_path(cr);
    cairo_move_to(cr, 14, -10);
    cairo_line_to(cr, 4, -28);
    cairo_line_to(cr, 14, -26);
    cairo_line_to(cr, 8, -38);
    cairo_line_to(cr, 26, -20);
    cairo_line_to(cr, 16, -22);
    cairo_close_path(cr);
    flatFill(cr, style::kOrange, 2);
}

// The two cases are layers, not two complete pictures: the bloody one draws the stain alone, with
// nothing behind it, and has to lie over the clean cotton.
void drawCotton(cairo_t* cr, bool bloody) {
    if (!bloody) {
        cairo_new_path(cr);
        static const double puffs[][3] = {{-22, 4, 28}, {14, 10, 30}, {-2, 24, 26}, {26, -12, 22},
                                          {-26, -16, 22}, {0, -14, 26}};
        // All circles are inked as one path first, at twice the outline width. The white fill then
        // hides the inner half and the lines where puffs overlap, so an outline remains just
        // around the whole ball.
        for (const auto& p : puffs) circlePath(cr, p[0], p[1], p[2]);
        setColor(cr, kInk);
        cairo_set_line_width(cr, kLine * 2);
        cairo_stroke(cr);
        for (const auto& p : puffs) circlePath(cr, p[0], p[1], p[2]);
        shadeFill(cr, kWhite, -10, 18, 60, 0);
        for (const auto& p : puffs) {
            // A short arc at each puff's lower left suggests a fold. Each is stroked on its own,
            // since arcs added to one path would be joined by straight lines.
            cairo_arc(cr, p[0] - 4, p[1] - 4, p[2] * 0.6, M_PI * 1.1, M_PI * 1.6);
            strokeLine(cr, hex(0xd9dde6), 2.5);
        }
    } else {
        // The stain the cleaning soaks up, faded in over the clean cotton.
        static const double spots[][3] = {{-6, 0, 22}, {10, 6, 16}, {-2, -12, 14}, {-18, 10, 10}};
        for (const auto& p : spots) {
            // The gradient fades to nothing exactly at the spot's radius, so the spots show no rim
            // and darken where they overlap.
            cairo_pattern_t* g = cairo_pattern_create_radial(p[0], p[1], 0, p[0], p[1], p[2]);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.93, 0.3, 0.33, 0.85);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.93, 0.3, 0.33, 0.0);
            cairo_set_source(cr, g);
            circlePath(cr, p[0], p[1], p[2]);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    }
}

void drawSyringeIcon(cairo_t* cr) {
    cairo_save(cr);
    // The syringe is drawn upright and then turned about 34 degrees clockwise, so the needle
    // points to the upper right. It is a simpler drawing than the separate large parts.
    cairo_rotate(cr, -0.6);
    roundRectPath(cr, -16, -40, 32, 80, 8);
    shadeFill(cr, kGlass, -6, 0, 50);
    roundRectPath(cr, -12, -36, 24, 46, 5);
    setColor(cr, hex(0x8fe0a0));
    cairo_fill(cr);
    roundRectPath(cr, -5, 40, 10, 22, 2);
    flatFill(cr, kMetal, kThin);
    cairo_move_to(cr, 0, 62);
    cairo_line_to(cr, 0, 92);
    strokeLine(cr, kInk, 4);
    roundRectPath(cr, -6, -70, 12, 30, 3);
    flatFill(cr, kWhite, kThin);
    roundRectPath(cr, -22, -78, 44, 10, 4);
    flatFill(cr, style::kBlue, kThin);
    cairo_restore(cr);
}

void drawStethoscope(cairo_t* cr) {
    // Chest piece under the finger at the upper right; the tubes fork to the ear pieces at the
    // lower left.
    const double cx = 108, cy = 72;
    // The tube starts about 32 from the chest piece's centre, inside its radius of 40, so the disc
    // drawn later hides the end.
    cairo_move_to(cr, cx - 10, cy - 30);
    cairo_curve_to(cr, 60, -60, -30, 10, -60, -40);
    strokeLine(cr, kInk, 20);
    cairo_move_to(cr, cx - 10, cy - 30);
    cairo_curve_to(cr, 60, -60, -30, 10, -60, -40);
    strokeLine(cr, style::kPurple, 11);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, -60, -40);
        // The sign of s spreads the branches from the shared fork at (-60, -40) to ear pieces at x
        // -140 and -80. The position is repeated in the circle below.
        cairo_curve_to(cr, -80 + s * 30, -60, -100 + s * 40, -90, -110 + s * 30, -120);
        strokeLine(cr, kInk, 14);
        cairo_move_to(cr, -60, -40);
        cairo_curve_to(cr, -80 + s * 30, -60, -100 + s * 40, -90, -110 + s * 30, -120);
        strokeLine(cr, kMetal, 7);
        circlePath(cr, -110 + s * 30, -122, 9);
        shadeFill(cr, style::kPurple, -112 + s * 30, -118, 10, kThin);
    }
    circlePath(cr, cx, cy, 40);
    shadeFill(cr, kMetal, cx - 12, cy + 12, 50);
    circlePath(cr, cx, cy, 27);
    shadeFill(cr, lighter(kMetal, 0.3), cx - 8, cy + 8, 30, kThin);
    gloss(cr, cx - 14, cy + 14, 10, 7, 0.9);
}

void drawHotBag(cairo_t* cr) {
    // A plump hot water bottle in a knitted cover, cap at the top, a wisp of warmth above it.
    roundRectPath(cr, -24, 66, 48, 50, 10);
    shadeFill(cr, kMetal, -8, 96, 40);
    cairo_new_path(cr);
    cairo_move_to(cr, -40, 76);
    cairo_curve_to(cr, -70, 66, -136, 60, -136, 0);
    cairo_line_to(cr, -136, -80);
    cairo_curve_to(cr, -136, -118, -110, -120, -70, -120);
    cairo_line_to(cr, 70, -120);
    cairo_curve_to(cr, 110, -120, 136, -118, 136, -80);
    cairo_line_to(cr, 136, 0);
    cairo_curve_to(cr, 136, 60, 70, 66, 40, 76);
    cairo_close_path(cr);
    // The outline is needed twice, for the fill and then as the clip for the knitting, so a copy
    // is kept before the fill uses it up. The copy belongs to this function and must be destroyed.
    cairo_path_t* p = cairo_copy_path(cr);
    shadeFill(cr, style::kRed, -40, 20, 220);
    cairo_save(cr);
    cairo_append_path(cr, p);
    cairo_clip(cr);
    for (int i = 0; i < 5; ++i) {
        const double y = 40 - i * 36;
        cairo_move_to(cr, -140, y);
        // Fourteen steps of 20 carry the zigzag from x -140 to 140, beyond the body's 136, and the
        // clip trims it to the curved sides.
        for (int k = 0; k < 14; ++k) cairo_rel_line_to(cr, 20, (k % 2) ? 10 : -10);
    }
    strokeLine(cr, lighter(style::kRed, 0.35), 4);
    // Ends the clip; the wisps of warmth lie above the body and would be cut away if it were still
    // in force.
    cairo_restore(cr);
    cairo_path_destroy(p);
    upHeart(cr, 0, -24, 80);
    shadeFill(cr, style::kCream, -10, -10, 60, kThin);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 30, 122);
        cairo_curve_to(cr, s * 45, 134, s * 15, 140, s * 30, 146);
        strokeLine(cr, kWhite, 6, 0.8);
    }
}

void drawXrayIcon(cairo_t* cr) {
    roundRectPath(cr, -55, -45, 110, 90, 14);
    shadeFill(cr, style::kGrey, -20, 20, 100);
    roundRectPath(cr, -42, -32, 84, 64, 8);
    flatFill(cr, hex(0x102030), kThin);
    // A little bone on the screen.
    cairo_move_to(cr, -20, -10);
    cairo_line_to(cr, 20, 10);
    strokeLine(cr, kWhite, 8);
    for (int s = -1; s <= 1; s += 2) {
        // Two knobs sit across either end of the shaft; at the right they are at (20, 15) and (26,
        // 5).
        circlePath(cr, s * 22 - 2, s * 10 + 5, 6);
        circlePath(cr, s * 22 + 4, s * 10 - 5, 6);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }
}

void drawOintment(cairo_t* cr) {
    // Tube lying along the picture, the crimped end at the left, the nozzle at the lower right.
    cairo_save(cr);
    // The tube is laid out level and tilted about 17 degrees as a whole, which brings the nozzle
    // down at the right.
    cairo_rotate(cr, -0.3);
    cairo_new_path(cr);
    cairo_move_to(cr, -130, 34);
    cairo_line_to(cr, -130, -34);
    cairo_line_to(cr, 70, -30);
    cairo_curve_to(cr, 90, -30, 96, -18, 96, 0);
    cairo_curve_to(cr, 96, 18, 90, 30, 70, 30);
    cairo_close_path(cr);
    shadeFill(cr, kWhite, -30, 16, 200);
    roundRectPath(cr, -60, -24, 90, 48, 10);
    flatFill(cr, style::kGreen, kThin);
    cairo_move_to(cr, -24, 0);
    cairo_line_to(cr, -6, 0);
    cairo_move_to(cr, -15, -9);
    cairo_line_to(cr, -15, 9);
    strokeLine(cr, kWhite, 5);
    // The crimp and the nozzle are drawn after the body because they overlap its ends at x -130
    // and 96 and hide the joins.
    roundRectPath(cr, -140, -38, 22, 76, 4);
    shadeFill(cr, kMetal, -132, 10, 40, kThin);
    roundRectPath(cr, 94, -12, 36, 24, 6);
    shadeFill(cr, style::kOrange, 104, 4, 30, kThin);
    cairo_restore(cr);
}

void drawMedicine(cairo_t* cr) {
    // The syrup bottle at the right, the spoon ready in front of it at the lower left.
    roundRectPath(cr, 10, -60, 90, 120, 22);
    shadeFill(cr, hex(0xd9784a), 30, 20, 120, kLine, 0.95);
    roundRectPath(cr, 22, -32, 66, 50, 8);
    flatFill(cr, style::kCream, kThin);
    upHeart(cr, 55, -7, 26);
    flatFill(cr, style::kRed, 0);
    roundRectPath(cr, 36, 60, 38, 18, 4);
    flatFill(cr, kWhite, kThin);
    // The cap starts at y 76, 2 below the top of the neck, so the two meet without a gap.
    roundRectPath(cr, 32, 76, 46, 26, 8);
    shadeFill(cr, style::kBlue, 44, 90, 30, kThin);
    gloss(cr, 26, 10, 6, 30, 0.6);
    // Spoon: a long handle ending in an oval bowl full of pink syrup.
    cairo_save(cr);
    cairo_translate(cr, -40, -52);
    cairo_rotate(cr, 0.35);
    rod(cr, -100, 0, -40, 0, 10, kMetal);
    cairo_new_path(cr);
    cairo_move_to(cr, -44, 0);
    cairo_curve_to(cr, -30, 22, 30, 26, 46, 0);
    cairo_curve_to(cr, 30, -26, -30, -22, -44, 0);
    cairo_close_path(cr);
    shadeFill(cr, kMetal, -10, 8, 50);
    ellipsePath(cr, 2, 0, 34, 13);
    // Matches the colour in drawSyrup, so the spoon looks the same here as in the separate syrup
    // picture; keep the two equal.
    setColor(cr, hex(0xff6f9a));
    cairo_fill(cr);
    gloss(cr, -6, 5, 10, 3, 0.7);
    cairo_restore(cr);
}

}  // namespace

void addIcon(Pack& pack, const std::string& name, const Tool& tool, Rgb badge) {
    // The tool and the badge are captured by value, so the callback does not depend on the
    // caller's table row or temporary.
    pack.picture(name, kIconSize, kIconSize, [tool, badge](cairo_t* cr, int w, int h) {
        UpFrame f(cr, w, h);
        const double r = w / 2.0 - 5;
        circlePath(cr, 0, 0, r);
        shadeFill(cr, lighter(badge, 0.55), -r * 0.3, r * 0.3, r * 1.3);
        circlePath(cr, 0, 0, r - 7);
        strokeLine(cr, lighter(badge, 0.2), 3);
        // The longer side is fitted to the badge less a margin. In a picture 200 wide r is 95, so
        // the 300 x 420 ice pack is scaled by 168 / 420 = 0.4. At least one side must be above
        // zero. Line widths shrink with the drawing.
        const double s = (2 * r - 22) / std::max(tool.w, tool.h);
        cairo_save(cr);
        cairo_scale(cr, s, s);
        tool.draw(cr);
        // Back to the badge's own units, so the gloss has the same size whatever the tool's scale
        // was.
        cairo_restore(cr);
        gloss(cr, -r * 0.35, r * 0.5, r * 0.4, r * 0.18, 0.5);
    });
}

// The two numbers are the box around the origin. addIcon scales by the larger one, so a bigger box
// makes the tool smaller in its icon.
Tool soapTool() { return {170, 120, drawSoap}; }
Tool icePackTool() { return {300, 420, drawIcePack}; }
Tool eyeDropperTool() { return {80, 140, drawDropperBottle}; }
Tool toothBrushTool() { return {330, 220, drawToothBrush}; }
// Both states use one box, so swapping the pressed and the open picture changes neither scale nor
// centre.
Tool nailCutterTool(bool pressed) { return {170, 300, [pressed](cairo_t* cr) { drawNailCutter(cr, pressed); }}; }
Tool pluckerTool(bool closed) { return {240, 240, [closed](cairo_t* cr) { drawPlucker(cr, closed); }}; }
Tool maskTool() { return {260, 260, drawMask}; }
Tool bloodBottleTool() { return {90, 160, drawBloodBottle}; }
Tool ecgTool() { return {120, 100, drawEcg}; }
Tool shockMachineTool() { return {130, 130, drawShockMachine}; }
// The stain and the clean cotton need this same box, or the spots would not line up with the
// puffs.
Tool cottonTool(bool bloody) { return {110, 90, [bloody](cairo_t* cr) { drawCotton(cr, bloody); }}; }
Tool syringeTool() { return {150, 150, drawSyringeIcon}; }
Tool stethoscopeTool() { return {300, 280, drawStethoscope}; }
Tool hotBagTool() { return {300, 300, drawHotBag}; }
Tool xrayTool() { return {120, 100, drawXrayIcon}; }
Tool ointmentTool() { return {300, 200, drawOintment}; }
Tool medicineTool() { return {220, 220, drawMedicine}; }

}  // namespace assets::treatment
