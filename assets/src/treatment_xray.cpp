// The x-ray: the machine and its dark viewing screen, each monster's skeleton (with the crack
// where the fracture marker sits, and healed), the joystick, and the nine plasters.
#include "monsters_parts.h"
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;
using monsters::Part;
using monsters::Point;

namespace {

// The screen's window in the machine; the screen picture is exactly this shape and fully opaque,
// so wherever the screen lies the reveal shows the skeleton.
constexpr double kScreenW = 320, kScreenH = 340, kScreenR = 36;

const Rgb kBone = hex(0xeaf7ff);
const Rgb kBoneLine = hex(0x7fc6ee);

// One monster's measurements in a space where y grows upward, shared by drawSkeleton and the
// picture size in registerXray. Changing a skull radius therefore changes both the drawing and the
// height of its picture.
struct SkeletonLayout {
    Point centre;        // where the picture hangs
    Point fracture;      // the fracture marker's position
    // The skull is two half ellipses about one centre: skullRyTop reaches up from it and
    // skullRyBot reaches down.
    double skullRx, skullRyTop, skullRyBot;
    Point skull;
};

// Row m - 1 belongs to monster m. In the first row the skull runs from y = 541 - 150 = 391 up to
// 541 + 158 = 699.
const SkeletonLayout kSkeletons[4] = {
    {{497, 304}, {589, 618}, 170, 158, 150, {488, 541}},
    {{510, 494}, {539, 840}, 190, 285, 255, {488, 585}},
    {{488, 394}, {562, 608}, 168, 174, 165, {488, 501}},
    {{498, 354}, {556, 642}, 168, 164, 155, {488, 501}},
};

// Draws one straight bone as two strokes over the same line, the edge colour first and 6 wider,
// which leaves a 3-unit rim on each side. The line is built twice because cairo_stroke clears the
// path.
void bonePath(cairo_t* cr, double x0, double y0, double x1, double y1, double w) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, kBoneLine);
    cairo_set_line_width(cr, w + 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    setColor(cr, kBone);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    // The ends are told apart by address, not by value, so a vertical bone with x0 equal to x1
    // still gets a knob at each end. A bone of width 16 gets knobs of radius 12, wider than its
    // half width of 8.
    for (const double* p : {&x0, &x1}) {
        const double x = *p, y = p == &x0 ? y0 : y1;
        circlePath(cr, x, y, w * 0.75);
        flatFill(cr, kBone, 3, 1.0);
    }
}

// Paints from back to front: spine, ribs, hips and arms, then the skull with its face, and last
// the crack or the healed mark. Later parts hide the ends of earlier ones, so the order matters.
// Here m counts from 1 and must be 1 to 4, as it picks a row of kSkeletons.
void drawSkeleton(cairo_t* cr, int m, bool cracked) {
    const SkeletonLayout& S = kSkeletons[m - 1];
    const Point body = monsters::anchor(m, Part::Body);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Spine from under the skull to the hips.
    const double skullBottom = S.skull.y - S.skullRyBot;
    const double hipY = body.y - 120;
    // Blocks 22 high every 30 units leave gaps of 8. The first one starts 6 above the skull's
    // lower edge, and the last may reach up to 22 below hipY; the skull and the hips, drawn later,
    // cover both ends.
    for (double y = skullBottom + 6; y > hipY; y -= 30) {
        roundRectPath(cr, body.x - 16, y - 22, 32, 22, 8);
        flatFill(cr, kBone, 3);
    }
    // Ribs.
    for (int i = 0; i < 4; ++i) {
        // Ribs go from top to bottom and get shorter: y offsets 110, 72, 34 and -4 with widths
        // 130, 116, 102 and 88.
        const double y = body.y + 110 - i * 38, w = 130 - i * 14;
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, body.x + s * 16, y);
            cairo_curve_to(cr, body.x + s * w * 0.6, y + 18, body.x + s * w, y - 4, body.x + s * w * 0.9,
                           y - 34);
            setColor(cr, kBoneLine);
            cairo_set_line_width(cr, 20);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            // The same curve again, since the stroke above used up the path; 14 over 20 leaves the
            // 3-unit rim that bonePath has.
            cairo_move_to(cr, body.x + s * 16, y);
            cairo_curve_to(cr, body.x + s * w * 0.6, y + 18, body.x + s * w, y - 4, body.x + s * w * 0.9,
                           y - 34);
            setColor(cr, kBone);
            cairo_set_line_width(cr, 14);
            cairo_stroke(cr);
        }
    }
    // Hips, arms and shoulders.
    ellipsePath(cr, body.x, hipY, 90, 36);
    flatFill(cr, kBone, 3);
    for (int s = -1; s <= 1; s += 2) {
        // Each bone starts where the last one ended, so their knobs meet as joints: shoulder at
        // 150 from the middle, elbow at 190, wrist at 180. The sign s mirrors the arm.
        const double sx = body.x + s * 150, sy = body.y + 130;
        bonePath(cr, body.x + s * 20, body.y + 150, sx, sy, 16);
        bonePath(cr, sx, sy, sx + s * 40, sy - 140, 18);
        bonePath(cr, sx + s * 40, sy - 140, sx + s * 30, sy - 250, 15);
    }
    // Skull.
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    // The scales apply only while the arcs are added. Restoring keeps the path but undoes the
    // scaling, so the outline below has an even width.
    cairo_save(cr);
    cairo_translate(cr, S.skull.x, S.skull.y);
    cairo_save(cr);
    cairo_scale(cr, S.skullRx, S.skullRyTop);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_save(cr);
    // The jaw is 0.85 as wide as the top. For a skullRx of 170 it starts at 144.5, and cairo_arc
    // joins the 25.5 step with a straight line; closing the path does the same on the other side.
    cairo_scale(cr, S.skullRx * 0.85, S.skullRyBot);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    cairo_restore(cr);
    // The translation is already undone, so the gradient is placed in the same coordinates as the
    // skull's centre, with its bright spot up and to the left.
    cairo_pattern_t* g = cairo_pattern_create_radial(S.skull.x - 40, S.skull.y + 60, 10, S.skull.x,
                                                     S.skull.y, S.skullRx * 1.2);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.80, 0.90, 0.98);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go now.
    cairo_pattern_destroy(g);
    setColor(cr, kBoneLine);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Eye sockets, nose and a toothy grin.
    const Point el = monsters::anchor(m, Part::WhiteLeft), er = monsters::anchor(m, Part::WhiteRight);
    // Monster 1 has a single, larger eye, placed at its left-eye anchor; the right one is drawn
    // for the others only.
    const double eyeR = m == 1 ? 66 : m == 3 ? 38 : 46;
    ellipsePath(cr, el.x, el.y, eyeR, eyeR * 0.95);
    if (m != 1) ellipsePath(cr, er.x, er.y, eyeR, eyeR * 0.95);
    flatFill(cr, hex(0x1b3550), 0);
    const Point lips = monsters::anchor(m, Part::Lips);
    // Monster 1's nose height comes from the midpoint between eye and lips, raised by 10, instead
    // of a nose anchor.
    const double noseY = m == 1 ? (el.y + lips.y) / 2 + 10 : monsters::anchor(m, Part::Nose).y;
    cairo_new_path(cr);
    cairo_move_to(cr, lips.x, noseY + 16);
    cairo_line_to(cr, lips.x - 14, noseY - 12);
    cairo_line_to(cr, lips.x + 14, noseY - 12);
    cairo_close_path(cr);
    flatFill(cr, hex(0x1b3550), 0);
    // Seven teeth, 16 wide at a step of 18, leave gaps of 2 and span 62 to each side of the lips'
    // centre.
    for (int k = -3; k <= 3; ++k) {
        roundRectPath(cr, lips.x + k * 18 - 8, lips.y - 14, 16, 26, 5);
        flatFill(cr, kWhite, 2.5);
    }
    const Point f = S.fracture;
    if (cracked) {
        // A zigzag crack centred on the fracture marker, with little "ouch" marks.
        cairo_move_to(cr, f.x - 46, f.y + 30);
        cairo_line_to(cr, f.x - 18, f.y + 8);
        cairo_line_to(cr, f.x - 24, f.y - 6);
        cairo_line_to(cr, f.x + 6, f.y - 20);
        cairo_line_to(cr, f.x + 2, f.y - 34);
        cairo_line_to(cr, f.x + 34, f.y - 48);
        strokeLine(cr, hex(0x1b3550), 9);
        // A side branch that starts at the zigzag's second point, so the two must move together.
        cairo_move_to(cr, f.x - 18, f.y + 8);
        cairo_line_to(cr, f.x + 14, f.y + 18);
        strokeLine(cr, hex(0x1b3550), 6);
        for (int k = 0; k < 3; ++k) {
            // Angles of 27, 63 and 99 degrees; each mark runs from radius 40 to 58 about a point
            // 20 to the right of the marker.
            const double a = M_PI * (0.15 + k * 0.2);
            cairo_move_to(cr, f.x + 40 * std::cos(a) + 20, f.y + 40 * std::sin(a));
            cairo_line_to(cr, f.x + 58 * std::cos(a) + 20, f.y + 58 * std::sin(a));
        }
        strokeLine(cr, style::kOrange, 5);
    } else {
        // Healed: a faint seam and a little sparkle.
        cairo_move_to(cr, f.x - 40, f.y + 26);
        cairo_curve_to(cr, f.x - 10, f.y + 4, f.x, f.y - 20, f.x + 30, f.y - 42);
        strokeLine(cr, kBoneLine, 4, 0.6);
        cairo_save(cr);
        cairo_translate(cr, f.x + 34, f.y + 30);
        style::starPath(cr, 0, 0, 18, 7, 4, 0.1);
        cairo_restore(cr);
        flatFill(cr, style::kYellow, 2);
    }
}

// Uses the same size and corner radius as the hole cut in drawMachine, so the two shapes match.
// The corners outside the curve stay unpainted.
void drawScreen(cairo_t* cr) {
    roundRectPath(cr, -kScreenW / 2, -kScreenH / 2, kScreenW, kScreenH, kScreenR);
    setColor(cr, hex(0x0b1622), 1.0);
    cairo_fill(cr);
}

void drawMachine(cairo_t* cr) {
    // A frame around the screen's window (left clear), with an arm rising to the lamp head.
    const double fw = kScreenW / 2 + 38, fh = kScreenH / 2 + 38;
    // The stalk begins 10 inside the frame and ends 10 inside the bar above it; both are painted
    // later and hide the joins.
    roundRectPath(cr, -40, fh - 10, 80, 50, 14);
    shadeFill(cr, style::kGrey, -10, fh + 20, 60);
    roundRectPath(cr, -90, fh + 30, 180, 36, 16);
    shadeFill(cr, style::kTeal, -30, fh + 50, 120);
    cairo_new_path(cr);
    roundRectPath(cr, -fw, -fh, 2 * fw, 2 * fh, kScreenR + 30);
    roundRectPath(cr, -kScreenW / 2, -kScreenH / 2, kScreenW, kScreenH, kScreenR);
    // With both rectangles in one path, the even-odd rule fills only the band between them, 38
    // wide, and leaves the window empty.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    shadeFill(cr, lighter(style::kTeal, 0.35), -fw * 0.4, fh * 0.5, fw * 2.2);
    // The fill rule stays set on the context, so it is put back before the next shapes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int s = -1; s <= 1; s += 2) {
        // With fw = 198 the grips end at 206 + 14 = 220, exactly half the 440 registered for the
        // machine, so a wider frame needs a wider picture.
        roundRectPath(cr, s * (fw + 8) - 14, -60, 28, 120, 12);
        shadeFill(cr, style::kOrange, s * (fw + 8) - 4, 20, 60);
    }
    for (int i = 0; i < 3; ++i) {
        // The lamps sit halfway up the lower band: -208 + 19 = -189, between -208 and -170.
        circlePath(cr, -50 + i * 50, -fh + 19, 10);
        shadeFill(cr, i == 1 ? style::kGreen : style::kYellow, -53 + i * 50, -fh + 22, 12, kThin);
    }
}

void drawJoyBase(cairo_t* cr) {
    circlePath(cr, 0, 0, 104);
    shadeFill(cr, hex(0x5f6f86), -30, 30, 140);
    circlePath(cr, 0, 0, 70);
    shadeFill(cr, hex(0x44536a), 10, -10, 90, kThin);
}

// One upward arrow turned by quarter turns. It lies between radius 76 and 98, on the base's rim
// between 70 and 104, and shares the base's picture size so the two line up.
void drawJoyArrows(cairo_t* cr) {
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * M_PI / 2);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 98);
        cairo_line_to(cr, -20, 76);
        cairo_line_to(cr, 20, 76);
        cairo_close_path(cr);
        flatFill(cr, style::kYellow, kThin);
        cairo_restore(cr);
    }
}

void drawJoyKnob(cairo_t* cr) {
    // A shadow 4 lower and 2 larger than the knob; it reaches 54 down, just inside the half height
    // of 55.
    circlePath(cr, 0, -4, 50);
    setColor(cr, kInk, 0.25);
    cairo_fill(cr);
    circlePath(cr, 0, 0, 48);
    shadeFill(cr, style::kRed, -14, 16, 64);
    gloss(cr, -16, 20, 16, 10, 0.8);
}

// All measures follow r, so both sizes look alike: r = 42 gives a cross reaching 17.64 with
// strokes 9.24 wide.
void drawCloseButton(cairo_t* cr, double r) {
    circlePath(cr, 0, 0, r);
    shadeFill(cr, style::kRed, -r * 0.3, r * 0.3, r * 1.4);
    const double a = r * 0.42;
    cairo_move_to(cr, -a, -a);
    cairo_line_to(cr, a, a);
    cairo_move_to(cr, -a, a);
    cairo_line_to(cr, a, -a);
    strokeLine(cr, kWhite, r * 0.22);
    gloss(cr, -r * 0.3, r * 0.45, r * 0.35, r * 0.15, 0.6);
}

// Here i counts from 0. It picks the colour by i % 9 and the pattern by i % 3: plain, dots or
// slanted stripes. So 0 is plain white, 1 pink with dots and 2 sky with stripes; the white marks
// never fall on white tape.
void drawPlaster(cairo_t* cr, int i, double s) {
    // Two crossed strips of tape in one of nine colour patterns.
    const Rgb colors[9] = {kWhite,          style::kPink,  style::kSky,    style::kYellow, style::kGreen,
                           style::kOrange, style::kPurple, style::kTeal, style::kRed};
    const Rgb c = colors[i % 9];
    cairo_save(cr);
    cairo_scale(cr, s, s);
    for (int k = -1; k <= 1; k += 2) {
        cairo_save(cr);
        cairo_rotate(cr, k * 0.45);
        roundRectPath(cr, -72, -17, 144, 34, 14);
        shadeFill(cr, c, -20, 8, 110);
        for (int d = -3; d <= 3; ++d) {
            if (i % 3 == 1) {
                circlePath(cr, d * 18, 0, 3.5);
                setColor(cr, kWhite, 0.8);
                cairo_fill(cr);
            } else if (i % 3 == 2) {
                cairo_move_to(cr, d * 18 - 5, -15);
                cairo_line_to(cr, d * 18 + 5, 15);
                strokeLine(cr, kWhite, 3, 0.7);
            }
        }
        cairo_restore(cr);
    }
    circlePath(cr, 0, 0, 16);
    shadeFill(cr, style::kCream, -4, 4, 20, kThin);
    cairo_restore(cr);
}

}  // namespace

// Registers each picture under its file name with its size and drawing function. A size must leave
// room for the shape drawn about its centre, so change the two together.
void registerXray(Pack& pack) {
    addCentred(pack, "X_Ray-transprent-Black-screen1.png", static_cast<int>(kScreenW),
               static_cast<int>(kScreenH), drawScreen);
    addCentred(pack, "Xray_X_Ray-Machine.png", 440, 560, drawMachine);
    for (int m = 1; m <= 4; ++m) {
        const SkeletonLayout& S = kSkeletons[m - 1];
        // Cut around the skeleton's anchor, big enough for the skull above and the hips below.
        const double up = S.skull.y + S.skullRyTop + 12 - S.centre.y;
        // The hips end 120 + 36 = 156 below the body anchor, so 170 leaves 14 to spare.
        const double down = S.centre.y - (monsters::anchor(m, Part::Body).y - 170);
        // The larger reach is doubled to keep S.centre in the middle of the picture. For monster
        // 1, up is 541 + 158 + 12 - 304 = 407, so the height is at least 814. Both the cracked and
        // healed pictures use it and can be swapped in place.
        const int h = 2 * static_cast<int>(std::ceil(std::max(up, down)));
        for (int cracked = 0; cracked <= 1; ++cracked) {
            const std::string name = "Skeleton_Character_" + std::to_string(m) + (cracked ? "_crk" : "") + ".png";
            // The values are captured by copy, so the function does not depend on the loop
            // variables still being alive.
            pack.picture(name, 440, h, [m, cracked, c = S.centre](cairo_t* cr, int w, int ph) {
                DesignFrame f(cr, w, ph, c.x, c.y);
                drawSkeleton(cr, m, cracked != 0);
            });
        }
    }
    addCentred(pack, "Xray_joy_Back.png", 216, 216, drawJoyBase);
    addCentred(pack, "Xray_joy_Arrow.png", 216, 216, drawJoyArrows);
    addCentred(pack, "Xray_joy_Red.png", 110, 110, drawJoyKnob);
    addCentred(pack, "Xray_joy_Close.png", 96, 96, [](cairo_t* cr) { drawCloseButton(cr, 42); });
    addCentred(pack, "Xray_Close-Button.png", 80, 80, [](cairo_t* cr) { drawCloseButton(cr, 34); });
    for (int i = 1; i <= 9; ++i) {
        addCentred(pack, "plaseter_" + std::to_string(i) + ".png", 176, 120,
                   [i](cairo_t* cr) { drawPlaster(cr, i - 1, 1.0); });
        // The same plaster at 0.85 scale, outlines and pattern included, in a smaller picture.
        addCentred(pack, "1plaseter_" + std::to_string(i) + ".png", 150, 104,
                   [i](cairo_t* cr) { drawPlaster(cr, i - 1, 0.85); });
    }
}

}  // namespace assets::treatment
