// The first treatment scene's pictures: the room, the blanket, the plate, the injuries on the
// face (dust, boil, sore eyes, arrows), the six tools and their icons, and the three close-up
// views (skin with its swelling, the nails on the hand, the dirty teeth with germs).
#include "monsters_parts.h"
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;

namespace {

// A rounded bar of width w from (x0, y0) to (x1, y1), outlined.
void rod(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, kInk, w + 2 * kLine * 0.8);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeLine(cr, c, w);
}

// The room behind every treatment scene (y down), painted past the frame (kBleedW x kBleedH): the striped
// wall goes on above, the floor below, both on either side.
void drawRoom(cairo_t* cr, int w, int h) {
    using style::kBleedX, style::kBleedY, style::kFrameW, style::kFrameH, style::calmEdges;
    cairo_translate(cr, kBleedX, kBleedY);
    const double fw = kFrameW, fh = kFrameH;
    const double l = -kBleedX, r = fw + kBleedX, t = -kBleedY, b = fh + kBleedY;
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, fh);
    cairo_pattern_add_color_stop_rgb(wall, 0, 0.99, 0.93, 0.80);
    cairo_pattern_add_color_stop_rgb(wall, 1, 0.98, 0.85, 0.70);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    const double floorY = fh * 0.74;
    for (int x = -64; x < r; x += 64) {
        cairo_rectangle(cr, x, t, 32, floorY - t);
        setColor(cr, kWhite, 0.18);
        cairo_fill(cr);
    }
    // Window with sky and a cloud, upper right.
    roundRectPath(cr, 470, 40, 250, 210, 22);
    flatFill(cr, style::kWood, kLine);
    roundRectPath(cr, 486, 56, 218, 178, 14);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 56, 0, 234);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.56, 0.84, 0.96);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.95, 1.0);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    circlePath(cr, 660, 100, 30);
    flatFill(cr, style::kYellow, 0);
    static const double cloud[][3] = {{540, 150, 26}, {570, 138, 32}, {602, 152, 24}};
    for (const auto& c : cloud) circlePath(cr, c[0], c[1], c[2]);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_move_to(cr, 595, 56);
    cairo_line_to(cr, 595, 234);
    cairo_move_to(cr, 486, 145);
    cairo_line_to(cr, 704, 145);
    strokeLine(cr, style::kWood, 10);
    // A friendly red-cross sign, upper middle.
    roundRectPath(cr, 300, 60, 120, 120, 24);
    shadeFill(cr, kWhite, 340, 90, 110);
    cairo_rectangle(cr, 345, 80, 30, 80);
    cairo_rectangle(cr, 320, 105, 80, 30);
    setColor(cr, style::kRed);
    cairo_fill(cr);
    // Skirting and floor.
    cairo_rectangle(cr, l, floorY, r - l, b - floorY);
    cairo_pattern_t* fl = cairo_pattern_create_linear(0, floorY, 0, b);
    cairo_pattern_add_color_stop_rgb(fl, 0, 0.80, 0.58, 0.38);
    cairo_pattern_add_color_stop_rgb(fl, (fh - floorY) / (b - floorY), 0.70, 0.48, 0.30);
    cairo_pattern_add_color_stop_rgb(fl, 1, 0.64, 0.43, 0.27);
    cairo_set_source(cr, fl);
    cairo_fill(cr);
    cairo_pattern_destroy(fl);
    for (double y = floorY + 24; y < b; y += 46) {
        cairo_move_to(cr, l, y);
        cairo_line_to(cr, r, y);
    }
    strokeLine(cr, hex(0x9a6a3e), 2, 0.6);
    cairo_rectangle(cr, l - 10, floorY - 14, r - l + 20, 18);
    flatFill(cr, kWhite, kThin);
    cairo_identity_matrix(cr);
    calmEdges(cr, 40);
    (void)w;
    (void)h;
}

// The quilt's top is 110 above its centre; it hangs down past the bottom of the tallest screen (the scenes
// put its centre 90 units up, at design scale 1 in phase 2 and larger in phases 1 and 3) and past the frame's
// right side, where the bed stands.
constexpr int kBlanketW = 750, kBlanketH = 750;
void drawBlanket(cairo_t* cr) {
    // A patchwork quilt with a folded hem along the top (y up, centred).
    const double hw = 370, top = 110, hem = -120, bottom = -kBlanketH / 2.0 - 10;
    cairo_new_path(cr);
    cairo_move_to(cr, -hw, bottom);
    cairo_line_to(cr, -hw, hem);
    cairo_line_to(cr, -hw + 10, top - 20);
    cairo_curve_to(cr, -hw / 2, top + 6, hw / 2, top + 6, hw - 10, top - 20);
    cairo_line_to(cr, hw, hem);
    cairo_line_to(cr, hw, bottom);
    cairo_close_path(cr);
    cairo_path_t* outline = cairo_copy_path(cr);
    shadeFill(cr, style::kSky, -100, 40, 500);
    cairo_save(cr);
    cairo_append_path(cr, outline);
    cairo_clip(cr);
    const Rgb patches[4] = {style::kSky, style::kYellow, style::kPink, style::kGreen};
    auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    // The patches keep the frame's grid (from x -355); one more column each side reaches the wider edges.
    const double gx = -355;
    const int firstRow = -5;  // rows below the frame's four, down past the bottom
    for (int row = firstRow; row < 4; ++row)
        for (int col = -1; col < 11; ++col) {
            if (mod(row + col, 2)) continue;
            cairo_rectangle(cr, gx + col * 72, hem + row * 60, 72, 60);
            setColor(cr, lighter(patches[mod(row + mod(col, 10) / 2, 4)], 0.15));
            cairo_fill(cr);
        }
    for (int col = 0; col < 11; ++col) {
        cairo_move_to(cr, gx + col * 72, bottom);
        cairo_line_to(cr, gx + col * 72, top);
    }
    for (int row = firstRow + 1; row < 4; ++row) {
        cairo_move_to(cr, -hw, hem + row * 60);
        cairo_line_to(cr, hw, hem + row * 60);
    }
    const double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    strokeLine(cr, kWhite, 3, 0.9);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Folded hem.
    cairo_new_path(cr);
    cairo_move_to(cr, -hw, top - 60);
    cairo_curve_to(cr, -hw / 2, top - 34, hw / 2, top - 34, hw, top - 60);
    cairo_line_to(cr, hw, top + 20);
    cairo_line_to(cr, -hw, top + 20);
    cairo_close_path(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, -hw + 4, top - 58);
    cairo_curve_to(cr, -hw / 2, top - 32, hw / 2, top - 32, hw - 4, top - 58);
    strokeLine(cr, kInk, kThin);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    strokeLine(cr, kInk, kLine);
}

void drawPlate(cairo_t* cr) {
    // A kidney dish.
    cairo_new_path(cr);
    cairo_move_to(cr, -100, 10);
    cairo_curve_to(cr, -110, 50, -50, 55, 0, 32);
    cairo_curve_to(cr, 50, 55, 110, 50, 100, 10);
    cairo_curve_to(cr, 90, -40, -90, -40, -100, 10);
    cairo_close_path(cr);
    shadeFill(cr, kMetal, -30, 20, 140);
    cairo_new_path(cr);
    cairo_move_to(cr, -80, 12);
    cairo_curve_to(cr, -85, 36, -45, 38, 0, 22);
    cairo_curve_to(cr, 45, 38, 85, 36, 80, 12);
    cairo_curve_to(cr, 70, -22, -70, -22, -80, 12);
    cairo_close_path(cr);
    shadeFill(cr, lighter(kMetal, 0.3), 20, 0, 100, kThin);
    gloss(cr, -50, 20, 20, 6, 0.8);
}

// A toy arrow standing on its tip: the tip is at (0, -len/2) and the feathers at the top.
void drawArrow(cairo_t* cr, double len, bool withTip) {
    const double top = len / 2 - 6, bottom = -len / 2 + (withTip ? 28 : 4);
    rod(cr, 0, bottom, 0, top - 20, 9, style::kWood);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, top - 44);
        cairo_line_to(cr, s * 22, top - 30);
        cairo_line_to(cr, s * 22, top + 2);
        cairo_line_to(cr, 0, top - 12);
        cairo_close_path(cr);
        flatFill(cr, s < 0 ? style::kRed : style::kYellow, kThin);
    }
    if (withTip) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -len / 2 + 2);
        cairo_line_to(cr, -14, bottom + 4);
        cairo_line_to(cr, 14, bottom + 4);
        cairo_close_path(cr);
        shadeFill(cr, kMetal, -4, bottom, 30, kThin);
    } else {
        // The tip is in the skin: a round rubber stopper shows where it went in.
        ellipsePath(cr, 0, bottom, 14, 8);
        shadeFill(cr, style::kRed, -4, bottom + 2, 16, kThin);
    }
}

void drawSmallWound(cairo_t* cr) {
    // A small sore spot with a plaster-pink rim and a single tiny drop.
    ellipsePath(cr, 0, 0, 26, 20);
    shadeFill(cr, hex(0xff9a9a), -6, 6, 30, kThin);
    ellipsePath(cr, 0, 0, 14, 10);
    flatFill(cr, hex(0xf06070), 0);
    ellipsePath(cr, 10, -16, 5, 7);
    flatFill(cr, kBlood, 2);
}

void drawDust(cairo_t* cr, int i) {
    // A soft grey-brown smudge with a few specks.
    PackRandom rnd(700 + i);
    const int puffs = 5 + i % 3;
    for (int k = 0; k < puffs; ++k) {
        const double x = rnd.uniform(-40, 40), y = rnd.uniform(-22, 22), r = rnd.uniform(18, 30);
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.55, 0.45, 0.38, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.45, 0.38, 0.0);
        cairo_set_source(cr, g);
        circlePath(cr, x, y, r);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    for (int k = 0; k < 14; ++k) {
        circlePath(cr, rnd.uniform(-50, 50), rnd.uniform(-28, 28), rnd.uniform(1.5, 3.5));
        setColor(cr, hex(0x6b5444), 0.8);
        cairo_fill(cr);
    }
}

void drawBoil(cairo_t* cr, double s) {
    ellipsePath(cr, 0, 0, 40 * s, 32 * s);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 44 * s);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.45, 0.45, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.55, 0.55, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipsePath(cr, 0, 2 * s, 22 * s, 18 * s);
    shadeFill(cr, hex(0xff7b7b), -6 * s, 8 * s, 26 * s, kThin * std::min(1.0, s));
    gloss(cr, -6 * s, 10 * s, 7 * s, 5 * s, 0.9);
}

void drawSoreEye(cairo_t* cr) {
    // Red, itchy redness over the eye with a few thin veins.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 20, 0, 0, 66);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.35, 0.4, 0.15);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 1.0, 0.35, 0.4, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.35, 0.4, 0.0);
    cairo_set_source(cr, g);
    circlePath(cr, 0, 0, 66);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    PackRandom rnd(77);
    for (int k = 0; k < 9; ++k) {
        const double a = k * 2 * M_PI / 9 + rnd.uniform(-0.2, 0.2);
        const double r0 = 56, r1 = 36;
        cairo_move_to(cr, r0 * std::cos(a), r0 * std::sin(a));
        cairo_curve_to(cr, (r0 - 8) * std::cos(a + 0.15), (r0 - 8) * std::sin(a + 0.15),
                       (r1 + 6) * std::cos(a - 0.1), (r1 + 6) * std::sin(a - 0.1), r1 * std::cos(a),
                       r1 * std::sin(a));
    }
    strokeLine(cr, hex(0xe03a4a), 2.2, 0.7);
}

// The eye dropper carried in the scene hangs below the finger: bulb at the top (y 0), tip at y -64.
void drawDropperGlass(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -24, -22);
    cairo_line_to(cr, 24, -22);
    cairo_line_to(cr, 24, -40);
    cairo_line_to(cr, 6, -60);
    cairo_line_to(cr, -6, -60);
    cairo_line_to(cr, -24, -40);
    cairo_close_path(cr);
    shadeFill(cr, kGlass, -8, -32, 40, kThin, 0.9);
    cairo_new_path(cr);
    cairo_move_to(cr, -19, -32);
    cairo_line_to(cr, 19, -32);
    cairo_line_to(cr, 19, -40);
    cairo_line_to(cr, 4, -56);
    cairo_line_to(cr, -4, -56);
    cairo_line_to(cr, -19, -40);
    cairo_close_path(cr);
    setColor(cr, hex(0x7fd0ff), 0.9);
    cairo_fill(cr);
    gloss(cr, -12, -30, 4, 7, 0.8);
}

void drawDropperBulb(cairo_t* cr, bool pushed) {
    roundRectPath(cr, -28, -30, 56, 12, 4);
    shadeFill(cr, kWhite, -8, -24, 28, kThin);
    if (pushed)
        ellipsePath(cr, 0, -17, 32, 8);
    else
        ellipsePath(cr, 0, -16, 22, 13);
    shadeFill(cr, style::kRed, -6, -10, 30);
    gloss(cr, -8, -11, 7, 4, 0.7);
}

void drawDrop(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 16);
    cairo_curve_to(cr, 4, 8, 11, 2, 11, -5);
    cairo_arc_negative(cr, 0, -5, 11, 0, -M_PI);
    cairo_curve_to(cr, -11, 2, -4, 8, 0, 16);
    cairo_close_path(cr);
    shadeFill(cr, hex(0x8fdcff), -3, -2, 16, kThin);
    gloss(cr, -4, -2, 3, 4, 0.9);
}

void drawEyeMedicine(cairo_t* cr) {
    // Soothing drops landing on the eye with a sparkle (picture anchored at its bottom edge).
    for (int i = 0; i < 3; ++i) {
        const double x = -30 + i * 30, y = -10 + (i % 2) * 12;
        ellipsePath(cr, x, y, 8, 10);
        shadeFill(cr, hex(0x8fdcff), x - 2, y + 2, 12, 2.5);
    }
    cairo_new_path(cr);
    ellipsePath(cr, 0, -24, 44, 8);
    setColor(cr, hex(0x8fdcff), 0.6);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 46, 6);
        cairo_line_to(cr, s * 46, 22);
        cairo_move_to(cr, s * 38, 14);
        cairo_line_to(cr, s * 54, 14);
    }
    strokeLine(cr, style::kYellow, 3);
}

void drawSkinRound(cairo_t* cr) {
    circlePath(cr, 0, 0, 212);
    shadeFill(cr, hex(0xffc9a0), -60, 60, 280);
    PackRandom rnd(31);
    cairo_save(cr);
    circlePath(cr, 0, 0, 206);
    cairo_clip(cr);
    for (int k = 0; k < 90; ++k) {
        circlePath(cr, rnd.uniform(-200, 200), rnd.uniform(-200, 200), rnd.uniform(1.5, 3.5));
        setColor(cr, hex(0xe8a37c), 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawMagnifier(cairo_t* cr, double lx, double ly) {
    // Lens ring centred at (lx, ly) of the picture, handle to the lower right.
    const double r = 222;
    const double a = -M_PI / 4;
    const double x0 = lx + (r + 6) * std::cos(a), y0 = ly + (r + 6) * std::sin(a);
    const double x1 = x0 + 120 * std::cos(a), y1 = y0 + 120 * std::sin(a);
    rod(cr, x0, y0, x1, y1, 44, style::kWood);
    cairo_move_to(cr, x0 + 10, y0 - 4);
    cairo_line_to(cr, x1 - 6, y1 + 12);
    strokeLine(cr, lighter(style::kWood, 0.4), 8);
    cairo_new_path(cr);
    circlePath(cr, lx, ly, r + 14);
    circlePath(cr, lx, ly, r - 10);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    shadeFill(cr, style::kGold, lx - r * 0.5, ly + r * 0.5, r * 1.6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A glint on the glass.
    cairo_arc(cr, lx, ly, r - 40, M_PI * 0.6, M_PI * 0.9);
    strokeLine(cr, kWhite, 12, 0.45);
}

void drawBlanketRound(cairo_t* cr) {
    circlePath(cr, 0, 0, 228);
    shadeFill(cr, style::kSky, -60, 60, 300);
    cairo_save(cr);
    circlePath(cr, 0, 0, 224);
    cairo_clip(cr);
    for (int row = -4; row < 4; ++row)
        for (int col = -4; col < 4; ++col) {
            if ((row + col) % 2) continue;
            cairo_rectangle(cr, col * 60, row * 60, 60, 60);
            setColor(cr, lighter(style::kYellow, 0.2), 0.8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// The close-up hand of the nail view, fingers reaching to the nail points (design units, y up).
const monsters::Point kNails[4] = {{319, 597}, {335, 418}, {442, 355}, {544, 449}};
const monsters::Point kPalm = {505, 610};

void drawCloseHand(cairo_t* cr, Rgb skin) {
    // The hand is seen through the round close-up: clip to the backdrop's circle.
    circlePath(cr, 415, 545, 224);
    cairo_clip(cr);
    rod(cr, kPalm.x + 60, kPalm.y + 60, 700, 800, 130, skin);
    for (const auto& n : kNails) {
        const double dx = n.x - kPalm.x, dy = n.y - kPalm.y, len = std::hypot(dx, dy);
        rod(cr, kPalm.x, kPalm.y, n.x - dx / len * 6, n.y - dy / len * 6, 58, skin);
    }
    ellipsePath(cr, kPalm.x, kPalm.y, 125, 112);
    shadeFill(cr, skin, kPalm.x - 40, kPalm.y + 40, 170);
    for (const auto& n : kNails) {
        const double dx = n.x - kPalm.x, dy = n.y - kPalm.y, len = std::hypot(dx, dy);
        const double kx = kPalm.x + dx / len * (len - 70), ky = kPalm.y + dy / len * (len - 70);
        cairo_move_to(cr, kx - dy / len * 16, ky + dx / len * 16);
        cairo_line_to(cr, kx + dy / len * 16, ky - dx / len * 16);
        strokeLine(cr, darker(skin, 0.25), kThin);
    }
}

void nailFrame(cairo_t* cr, int i, double& ux, double& uy) {
    const auto& n = kNails[i];
    const double dx = n.x - kPalm.x, dy = n.y - kPalm.y, len = std::hypot(dx, dy);
    ux = dx / len;
    uy = dy / len;
    cairo_translate(cr, n.x, n.y);
    cairo_rotate(cr, std::atan2(uy, ux) - M_PI / 2);  // local +y points out of the finger
}

void drawNail(cairo_t* cr, int i) {
    double ux, uy;
    cairo_save(cr);
    nailFrame(cr, i, ux, uy);
    roundRectPath(cr, -18, -20, 36, 30, 12);
    shadeFill(cr, hex(0xfff1ea), -6, -4, 30, kThin);
    cairo_restore(cr);
}

void drawNailTip(cairo_t* cr, int i) {
    double ux, uy;
    cairo_save(cr);
    nailFrame(cr, i, ux, uy);
    cairo_new_path(cr);
    cairo_move_to(cr, -17, 4);
    cairo_curve_to(cr, -18, 26, -8, 38, 0, 40);
    cairo_curve_to(cr, 8, 38, 18, 26, 17, 4);
    cairo_close_path(cr);
    shadeFill(cr, hex(0xe8d58a), -4, 16, 30, kThin);
    PackRandom rnd(900 + i);
    for (int k = 0; k < 5; ++k) {
        circlePath(cr, rnd.uniform(-10, 10), rnd.uniform(10, 32), rnd.uniform(1.5, 3));
        setColor(cr, hex(0x6b5444), 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawDirtyTeeth(cairo_t* cr) {
    // A wide-open mouth in close-up: upper and lower teeth with brown stains.
    ellipsePath(cr, 0, 0, 180, 125);
    shadeFill(cr, hex(0xe26a7a), -40, 40, 220);
    ellipsePath(cr, 0, -4, 150, 96);
    flatFill(cr, hex(0x7a2434), kThin);
    ellipsePath(cr, 0, -60, 90, 34);
    flatFill(cr, hex(0xff8a99), 0);
    PackRandom rnd(55);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 6; ++k) {
            const double x = -105 + k * 42, y = row == 0 ? 52 : -40;
            const double hgt = 46 - std::fabs(k - 2.5) * 6;
            roundRectPath(cr, x - 18, row == 0 ? y - hgt / 2 + 10 : y - hgt / 2, 36, hgt, 10);
            shadeFill(cr, hex(0xfff6da), x - 6, y + 8, 36, kThin);
            ellipsePath(cr, x + rnd.uniform(-6, 6), y + rnd.uniform(-6, 6), rnd.uniform(6, 10),
                        rnd.uniform(4, 8));
            setColor(cr, hex(0xb58a3c), 0.7);
            cairo_fill(cr);
        }
}

void drawGerms(cairo_t* cr) {
    // Cheeky little germs sitting on the teeth.
    static const double g[][3] = {{-110, 60, 24}, {-30, 70, 20}, {60, 58, 24}, {120, 40, 18},
                                  {-80, -40, 22}, {20, -46, 24}, {100, -36, 18}};
    const Rgb colors[3] = {hex(0x8fd35a), style::kPurple, hex(0x6fd6b0)};
    for (int i = 0; i < 7; ++i) {
        const double x = g[i][0], y = g[i][1], r = g[i][2];
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            cairo_move_to(cr, x + r * 0.9 * std::cos(a), y + r * 0.9 * std::sin(a));
            cairo_line_to(cr, x + r * 1.35 * std::cos(a), y + r * 1.35 * std::sin(a));
        }
        strokeLine(cr, kInk, 4);
        circlePath(cr, x, y, r);
        shadeFill(cr, colors[i % 3], x - r * 0.3, y + r * 0.3, r * 1.3, kThin);
        for (int s = -1; s <= 1; s += 2) {
            circlePath(cr, x + s * r * 0.35, y + r * 0.15, r * 0.22);
            setColor(cr, kWhite);
            cairo_fill(cr);
            circlePath(cr, x + s * r * 0.35, y + r * 0.12, r * 0.1);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        cairo_arc_negative(cr, x, y - r * 0.15, r * 0.35, -0.3, -M_PI + 0.3);
        strokeLine(cr, kInk, 2.5);
    }
}

void drawTakenSlot(cairo_t* cr) {
    // The empty place a taken tool leaves in the box.
    circlePath(cr, 0, 0, 48);
    setColor(cr, style::kCream, 0.6);
    cairo_fill_preserve(cr);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    strokeLine(cr, style::kWood, 4);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Registers a picture drawn in design units around the design point a.
void addAt(Pack& pack, const std::string& name, int w, int h, monsters::Point a,
           std::function<void(cairo_t*)> fn) {
    pack.picture(name, w, h, [a, fn = std::move(fn)](cairo_t* cr, int pw, int ph) {
        DesignFrame f(cr, pw, ph, a.x, a.y);
        fn(cr);
    });
}

void addTool(Pack& pack, const std::string& name, const Tool& t) {
    addCentred(pack, name, static_cast<int>(t.w), static_cast<int>(t.h), t.draw);
}

}  // namespace

void registerPhase1(Pack& pack) {
    pack.picture("ipad_bg_phase1.png", style::kBleedW, style::kBleedH, drawRoom);
    addCentred(pack, "phase1_blanket.png", kBlanketW, kBlanketH, drawBlanket);
    addCentred(pack, "phase1_Plate.png", 230, 110, drawPlate);
    addCentred(pack, "whole_arrow.png", 56, 190, [](cairo_t* cr) { drawArrow(cr, 184, true); });
    addCentred(pack, "injeryView_Arrow.png", 56, 150, [](cairo_t* cr) { drawArrow(cr, 144, false); });
    addCentred(pack, "injeryView_Arrow-injury.png", 64, 56, drawSmallWound);
    for (int i = 1; i <= 5; ++i)
        addCentred(pack, "injeryView_dust_" + std::to_string(i) + ".png", 140, 90,
                   [i](cairo_t* cr) { drawDust(cr, i); });
    addCentred(pack, "injeryView_Injury_Fodo.png", 96, 80, [](cairo_t* cr) { drawBoil(cr, 1.0); });
    addCentred(pack, "injeryview_Character_1.png", 140, 140, drawSoreEye);

    // Tools carried by the finger.
    addTool(pack, "phase1_Soap.png", soapTool());
    addTool(pack, "phase1_ice-cold-enswell.png", icePackTool());
    addTool(pack, "phase1_Brush.png", toothBrushTool());
    addTool(pack, "phase1_nailcutterUp.png", nailCutterTool(false));
    addTool(pack, "phase1_nailcutter_Down.png", nailCutterTool(true));
    addTool(pack, "phase1_plucker_Open.png", pluckerTool(false));
    addTool(pack, "phase1_plucker_Close.png", pluckerTool(true));
    // The eye dropper hangs from the finger: bulb and glass are anchored at their top edge.
    auto topAnchored = [&](const std::string& name, int w, int h, std::function<void(cairo_t*)> fn) {
        pack.picture(name, w, h, [fn = std::move(fn)](cairo_t* cr, int pw, int) {
            cairo_save(cr);
            cairo_translate(cr, pw / 2.0, 0);
            cairo_scale(cr, 1, -1);
            fn(cr);
            cairo_restore(cr);
        });
    };
    topAnchored("phase1_dorps_Glass.png", 84, 66, drawDropperGlass);
    topAnchored("phase1_dorps_Normal.png", 84, 66, [](cairo_t* cr) { drawDropperBulb(cr, false); });
    topAnchored("phase1_dorps_Push.png", 84, 66, [](cairo_t* cr) { drawDropperBulb(cr, true); });
    addCentred(pack, "phase1_dorps_Drops.png", 28, 36, drawDrop);
    pack.picture("phase1_dorps_Medicine.png", 120, 64, [](cairo_t* cr, int pw, int ph) {
        cairo_save(cr);
        cairo_translate(cr, pw / 2.0, ph - 32.0);
        cairo_scale(cr, 1, -1);
        drawEyeMedicine(cr);
        cairo_restore(cr);
    });

    // Tool-box icons and the pictures that fly back into the box.
    struct Icon { const char* join; const char* back; Tool tool; Rgb badge; };
    const Icon icons[] = {
        {"phase1_btn_join_Soap.png", "phase1_btn_Soap.png", soapTool(), style::kPink},
        {"phase1_btn_join_ice-cold-enswell.png", "phase1_btn_ice-cold-enswell.png", icePackTool(), style::kSky},
        {"phase1_btn_join_Eye Droper.png", "phase1_btn_Eye Droper.png", eyeDropperTool(), style::kBlue},
        {"phase1_btn_join_Brush.png", "phase1_btn_Brush.png", toothBrushTool(), style::kTeal},
        {"phase1_btn_join_Nail Cutrter.png", "phase1_btn_Nail Cutter.png", nailCutterTool(false), style::kOrange},
        {"phase1_btn_join_Plucker.png", "phase1_btn_Plucker.png", pluckerTool(false), style::kPurple},
    };
    for (const Icon& ic : icons) {
        addIcon(pack, ic.join, ic.tool, ic.badge);
        addIcon(pack, ic.back, ic.tool, ic.badge);
    }
    addCentred(pack, "phase1_btn_Back.png", kIconSize, kIconSize, drawTakenSlot);

    // Close-up views.
    addCentred(pack, "zoom_Skin-Round.png", 440, 440, drawSkinRound);
    addCentred(pack, "zoom_Fodo.png", 170, 150, [](cairo_t* cr) { drawBoil(cr, 1.9); });
    addAt(pack, "zoom_Magnifyglass.png", 570, 680, {475, 440},
          [](cairo_t* cr) { drawMagnifier(cr, 435, 535); });
    addCentred(pack, "nail_Blancket-Round.png", 470, 470, drawBlanketRound);
    const char* hands[3] = {"nailcutter_Hand1.png", "nailcutter_Hand2.png", "nailcutter_Hand4.png"};
    const Rgb handSkin[3] = {monsters::skinColor(1), monsters::skinColor(2), hex(0xffc9a0)};
    for (int k = 0; k < 3; ++k)
        addAt(pack, hands[k], 440, 540, {450, 585}, [c = handSkin[k]](cairo_t* cr) { drawCloseHand(cr, c); });
    for (int i = 0; i < 4; ++i) {
        addAt(pack, "cut_nail_" + std::to_string(i + 1) + ".png", 84, 84, kNails[i],
              [i](cairo_t* cr) { drawNail(cr, i); });
        addAt(pack, "cut_nail_Cut_" + std::to_string(i + 1) + ".png", 84, 84, kNails[i],
              [i](cairo_t* cr) { drawNailTip(cr, i); });
    }
    addCentred(pack, "teethview_Dirty-Teeth.png", 380, 270, drawDirtyTeeth);
    addCentred(pack, "teethview_Germs.png", 340, 240, drawGerms);
}

}  // namespace assets::treatment
