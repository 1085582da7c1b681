// The title screen (background, logo, play button, pointing hand, birds), the alert box, the
// selection shelf and its decorations.
#include "screens.h"

#include <cmath>
#include <string>
#include <tuple>

namespace assets::screens {

namespace {

using namespace style;

// x and y are the centre of the leftmost puff, not of the cloud. At s 1.3 it spans from x - 39 to
// about x + 125.
void cloud(cairo_t* cr, double x, double y, double s, double alpha = 0.95) {
    const double parts[][3] = {{0, 0, 30}, {32, -14, 36}, {66, -2, 30}, {36, 10, 30}};
    // All four puffs go into one path and are filled once, so a translucent cloud has an even tone
    // where they overlap.
    for (const auto& p : parts) circlePath(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
    setColor(cr, kWhite, alpha);
    cairo_fill(cr);
}

// A hill from x0 to x1 whose top runs about y, filled down to bottom.
void hill(cairo_t* cr, double x0, double x1, double y, double amp, double phase, Rgb c, double bottom) {
    cairo_move_to(cr, x0, bottom);
    for (double x = x0; x <= x1 + 8; x += 8) cairo_line_to(cr, x, y - amp * std::sin(x / 150.0 + phase));
    cairo_line_to(cr, x1 + 8, bottom);
    cairo_close_path(cr);
    gradientFill(cr, c, darker(c, 0.2), y - amp, bottom, 0);
}

void flower(cairo_t* cr, double x, double y, double r, Rgb petals) {
    for (int p = 0; p < 5; ++p) {
        circlePath(cr, x + r * std::cos(p * 2 * M_PI / 5), y + r * std::sin(p * 2 * M_PI / 5), r * 0.6);
        setColor(cr, petals);
        cairo_fill(cr);
    }
    circlePath(cr, x, y, r * 0.45);
    setColor(cr, kOrange);
    cairo_fill(cr);
}

// The little clinic on the hill, its door at (x + 70, base).
void clinic(cairo_t* cr, double x, double base) {
    cairo_rectangle(cr, x, base - 100, 140, 100);
    gradientFill(cr, kWhite, kCream, base - 100, base, kLine);
    // The roof overhangs the walls by 14 px on each side, and its lower edge is 4 px below their
    // top, which hides the seam.
    cairo_move_to(cr, x - 14, base - 96);
    cairo_line_to(cr, x + 70, base - 150);
    cairo_line_to(cr, x + 154, base - 96);
    cairo_close_path(cr);
    flatFill(cr, kRed, kLine);
    circlePath(cr, x + 70, base - 116, 17);
    flatFill(cr, kWhite, kThin);
    // Two bars in one fill make the cross, both centred on the disc at (x + 70, base - 116).
    cairo_rectangle(cr, x + 65, base - 128, 10, 24);
    cairo_rectangle(cr, x + 58, base - 121, 24, 10);
    setColor(cr, kRed);
    cairo_fill(cr);
    roundRectPath(cr, x + 52, base - 52, 36, 52, 8);
    flatFill(cr, kBlue, kThin);
    for (double wx : {x + 14.0, x + 100.0}) {
        roundRectPath(cr, wx, base - 78, 26, 26, 5);
        flatFill(cr, kSky, kThin);
    }
}

// The sky, the sun, the clinic on the hills and the flowery grass, painted past the frame (see kBleedW).
void titleBackground(cairo_t* cr, int w, int h) {
    cairo_translate(cr, kBleedX, kBleedY);
    const double l = -kBleedX, r = kFrameW + kBleedX, t = -kBleedY, b = kFrameH + kBleedY;
    const double fh = kFrameH;
    cairo_rectangle(cr, l, t, r - l, b - t);
    {
        // A deeper blue high above the frame, the frame's own sky below.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, t, 0, fh * 0.7);
        const Rgb high = hex(0x4fb2e6), top = hex(0x6cc6f0), low = hex(0xd2f0fb);
        cairo_pattern_add_color_stop_rgb(p, 0, high.r, high.g, high.b);
        cairo_pattern_add_color_stop_rgb(p, -t / (fh * 0.7 - t), top.r, top.g, top.b);
        cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The sun with soft rays.
    for (int k = 0; k < 12; ++k) {
        SaveGuard g(cr);
        cairo_translate(cr, 640, 130);
        cairo_rotate(cr, k * M_PI / 6);
        cairo_move_to(cr, 0, -80);
        cairo_line_to(cr, 16, -125);
        cairo_line_to(cr, -16, -125);
        cairo_close_path(cr);
        setColor(cr, kYellow, 0.55);
        cairo_fill(cr);
    }
    circlePath(cr, 640, 130, 70);
    shadeFill(cr, kYellow, 620, 105, 90, 0);
    cloud(cr, 60, 150, 1.3);
    cloud(cr, 330, 80, 0.9);
    cloud(cr, 420, 300, 1.1, 0.8);
    cloud(cr, 40, 420, 0.8, 0.7);
    // Higher clouds, seen on tall phones.
    cloud(cr, 470, -120, 1.0, 0.9);
    cloud(cr, 110, -200, 0.8, 0.85);
    cloud(cr, 600, -240, 0.7, 0.8);
    hill(cr, l, r, fh * 0.66, 30, 0.5, hex(0x9edb6d), b);
    clinic(cr, 40, 705);
    hill(cr, l, r, fh * 0.76, 24, 2.4, hex(0x7ccf5a), b);
    // Little flowers in the grass; more of them below the frame and beside it.
    PackRandom rnd(11);
    const Rgb petals[] = {kPink, kYellow, kWhite, kOrange};
    for (int k = 0; k < 26; ++k) {
        const double x = rnd.uniform(10, kFrameW - 10), y = rnd.uniform(fh * 0.8, fh - 10), s = rnd.uniform(6, 10);
        flower(cr, x, y, s, petals[k % 4]);
    }
    PackRandom more(12);
    for (int k = 0; k < 60; ++k) {
        const double x = more.uniform(l + 50, r - 50), y = more.uniform(fh * 0.8, b - 50), s = more.uniform(6, 11);
        if (x > 10 && x < kFrameW - 10 && y < fh - 10) continue;  // the frame has its own
        flower(cr, x, y, s, petals[k % 4]);
    }
    cairo_identity_matrix(cr);
    calmEdges(cr, 40);
    (void)w;
    (void)h;
}

// Big outlined text with a vertical gradient, centred on (cx, cy).
void titleText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb top, Rgb bottom) {
    SaveGuard g(cr);
    cairo_select_font_face(cr, "Comic Neue", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box, not the advance width. The bearings lead from the text origin to the
    // box's top left corner: with height 100 and y_bearing -100 the baseline lands at cy + 50.
    // Because the extents are measured from the font in use, a substituted font stays centred too.
    const double x = cx - ext.width / 2 - ext.x_bearing, y = cy - ext.height / 2 - ext.y_bearing;
    // The drop shadow, 6 px right and 8 px down. Filling it consumes the glyph path, so the text
    // is traced again for the layers above.
    cairo_move_to(cr, x + 6, y + 8);
    cairo_text_path(cr, text.c_str());
    setColor(cr, kInk, 0.35);
    cairo_fill(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // Round joins keep sharp glyph corners from growing spikes under the wide strokes.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kInk);
    // Strokes straddle the edge, so half of each shows outside. At size 150 the ink is 24 wide and
    // shows 12 px, the white 10.5 wide and shows 5.25 px on top of it. The final fill covers the
    // inner halves, so the order is wide, narrow, fill, on one preserved path.
    cairo_set_line_width(cr, size * 0.16);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, size * 0.07);
    cairo_stroke_preserve(cr);
    // Stretched over the inked height only, so the letters use the whole range from top to bottom
    // colour.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - ext.height / 2, 0, cy + ext.height / 2);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void logo(cairo_t* cr, int w, int h) {
    // A white cloud-shaped plaque behind the name.
    const double blobs[][3] = {{150, 200, 120}, {280, 150, 140}, {440, 150, 140}, {570, 200, 120},
                               {360, 260, 150}, {230, 280, 110}, {490, 280, 110}};
    // Every circle is filled in ink 6 px too large before any cream goes on. The second pass then
    // leaves one 6 px outline around the joined shape, with no lines where the circles cross.
    for (const auto& b : blobs) circlePath(cr, b[0], b[1], b[2] + 6);
    setColor(cr, kInk);
    cairo_fill(cr);
    for (const auto& b : blobs) circlePath(cr, b[0], b[1], b[2]);
    setColor(cr, kCream);
    cairo_fill(cr);
    titleText(cr, "Fezzy", w / 2.0, 150, 150, hex(0xffd84a), hex(0xff7a2f));
    titleText(cr, "Doctor", w / 2.0 + 20, 295, 118, hex(0x8fe0ff), hex(0x3f7fe0));
    // A red cross badge.
    circlePath(cr, 105, 300, 58);
    shadeFill(cr, kWhite, 90, 280, 70, kLine);
    // The two bars are 76 x 30 and 30 x 76, both centred on the badge at (105, 300).
    cairo_rectangle(cr, 90, 262, 30, 76);
    cairo_rectangle(cr, 67, 285, 76, 30);
    setColor(cr, kRed);
    cairo_fill(cr);
}

void playButton(cairo_t* cr, int w, int h) {
    dropShadow(cr, w / 2.0, h - 20, w * 0.42, 16, 0.35);
    // A radius of half the height turns the ends into half circles: 226 high with a radius of 113
    // at 300 x 260. The inner line below does the same at its smaller size.
    roundRectPath(cr, 12, 10, w - 24, h - 34, (h - 34) / 2.0);
    gradientFill(cr, lighter(kGreen, 0.2), darker(kGreen, 0.15), 10, h - 24, kLine + 1);
    roundRectPath(cr, 26, 22, w - 52, h - 58, (h - 58) / 2.0);
    strokeLine(cr, lighter(kGreen, 0.5), 6, 0.8);
    // The extra 12 px balances the triangle by eye: its centroid lies about 9 px left of cx, so at
    // cx 162 it comes to about 153, near the middle at 150.
    const double cx = w / 2.0 + 12, cy = (h - 24) / 2.0 + 10;
    cairo_move_to(cr, cx - 45, cy - 62);
    cairo_line_to(cr, cx + 62, cy);
    cairo_line_to(cr, cx - 45, cy + 62);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    strokeLine(cr, kInk, kLine);
    gloss(cr, w * 0.38, h * 0.2, w * 0.28, 16, 0.6);
}

void pointingHand(cairo_t* cr, int w, int h) {
    const Rgb skin = hex(0xffd1a6);
    // Index finger up, the fist below it, a cuff at the bottom edge.
    roundRectPath(cr, w / 2.0 - 22, 8, 44, 130, 22);
    shadeFill(cr, skin, w / 2.0 - 8, 40, 80, kLine);
    // Each part hides the end of the one before: the fist starts at y 100 over a finger that
    // reaches 138, and the cuff starts at 196 over a fist that reaches 210.
    roundRectPath(cr, w / 2.0 - 62, 100, 124, 110, 40);
    shadeFill(cr, skin, w / 2.0 - 20, 130, 120, kLine);
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, w / 2.0 - 50 + k * 30, 118);
        cairo_line_to(cr, w / 2.0 - 50 + k * 30, 150);
        strokeLine(cr, darker(skin, 0.35), kThin);
    }
    roundRectPath(cr, w / 2.0 - 22, 8, 44, 50, 22);
    cairo_new_path(cr);
    ellipsePath(cr, w / 2.0, 26, 12, 9);  // the fingernail
    setColor(cr, lighter(skin, 0.5));
    cairo_fill(cr);
    roundRectPath(cr, w / 2.0 - 70, 196, 140, 54, 12);
    flatFill(cr, kBlue, kLine);
}

// A bird seen from the side, flying to the right; frame 1 wings up, 2 level, 3 down.
void sideBird(cairo_t* cr, int w, int h, int frame, Rgb body) {
    const double cx = w / 2.0, cy = h / 2.0 + 6;
    const double wingAngle[] = {-0.25, -1.45, -2.5};  // up, back, down
    // The frame must be 1 to 3; it indexes the table without a check. The wing is modelled
    // pointing up, and negative angles swing it back over the tail: -1.45 is about 83 degrees,
    // nearly level, and -2.5 about 143, down and back.
    const double a = wingAngle[frame - 1];
    ellipsePath(cr, cx - 4, cy, 36, 26);
    shadeFill(cr, body, cx - 12, cy - 12, 46, kLine);
    cairo_move_to(cr, cx - 36, cy - 4);  // tail
    cairo_line_to(cr, cx - 56, cy - 16);
    cairo_line_to(cr, cx - 54, cy + 10);
    cairo_close_path(cr);
    flatFill(cr, darker(body, 0.15), kThin);
    circlePath(cr, cx + 30, cy - 14, 20);
    shadeFill(cr, body, cx + 24, cy - 22, 26, kLine);
    cairo_move_to(cr, cx + 46, cy - 18);
    cairo_line_to(cr, cx + 62, cy - 12);
    cairo_line_to(cr, cx + 46, cy - 6);
    cairo_close_path(cr);
    flatFill(cr, kOrange, kThin);
    circlePath(cr, cx + 36, cy - 18, 5);
    setColor(cr, kInk);
    cairo_fill(cr);
    SaveGuard g(cr);
    // The origin moves to the shoulder so the wing turns about its root. The wing comes last, on
    // top of the body, and the guard can wait until here because nothing before it changes the
    // transform.
    cairo_translate(cr, cx - 4, cy - 6);
    cairo_rotate(cr, a);
    cairo_move_to(cr, -14, 0);
    cairo_curve_to(cr, -22, -30, -8, -52, 4, -54);
    cairo_curve_to(cr, 14, -40, 16, -14, 14, 0);
    cairo_close_path(cr);
    flatFill(cr, lighter(body, 0.35), kThin + 1);
}

// A bird flying up the screen, seen from above; frame 1 wings up, 2 level, 3 down.
void risingBird(cairo_t* cr, int w, int h, int frame, Rgb body) {
    const double cx = w / 2.0, cy = h / 2.0;
    const double lift[] = {-34, 0, 26};
    // Negative values lift the wing, as y points down. As in sideBird, the frame must be 1 to 3.
    const double dy = lift[frame - 1];
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 12, cy - 4);
        // The tip takes the whole lift and the control points part of it, while both root points
        // stay put, so the wing bends instead of sliding. In frame 1 the tip is at cy - 34, in
        // frame 3 at cy + 26. The roots, 12 px out, vanish under the body drawn later.
        cairo_curve_to(cr, cx + side * 40, cy - 16 + dy * 0.6, cx + side * 60, cy - 10 + dy, cx + side * 62,
                       cy + dy);
        cairo_curve_to(cr, cx + side * 44, cy + 8 + dy * 0.5, cx + side * 28, cy + 12, cx + side * 12, cy + 14);
        cairo_close_path(cr);
        flatFill(cr, lighter(body, 0.3), kThin + 1);
    }
    cairo_move_to(cr, cx - 10, cy + 26);  // tail
    cairo_line_to(cr, cx, cy + 50);
    cairo_line_to(cr, cx + 10, cy + 26);
    cairo_close_path(cr);
    flatFill(cr, darker(body, 0.15), kThin);
    ellipsePath(cr, cx, cy + 6, 20, 28);
    shadeFill(cr, body, cx - 6, cy - 4, 34, kLine);
    circlePath(cr, cx, cy - 26, 17);
    shadeFill(cr, body, cx - 5, cy - 32, 22, kLine);
    cairo_move_to(cr, cx - 6, cy - 40);
    cairo_line_to(cr, cx, cy - 54);
    cairo_line_to(cr, cx + 6, cy - 40);
    cairo_close_path(cr);
    flatFill(cr, kOrange, kThin);
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * 8, cy - 30, 4);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
}

void registerBirds(Pack& pack) {
    // All three frames of a bird share one sheet size and one centre, so only the wings move
    // between them. The second and third birds differ in colour alone.
    for (int f = 1; f <= 3; ++f) {
        pack.picture("Bird1_" + std::to_string(f) + ".png", 130, 100,
                     [f](cairo_t* cr, int w, int h) { sideBird(cr, w, h, f, kBlue); });
        pack.picture("Bird2_" + std::to_string(f) + ".png", 130, 120,
                     [f](cairo_t* cr, int w, int h) { risingBird(cr, w, h, f, kYellow); });
        pack.picture("Bird3_" + std::to_string(f) + ".png", 130, 120,
                     [f](cairo_t* cr, int w, int h) { risingBird(cr, w, h, f, kPink); });
    }
}

void registerAlert(Pack& pack) {
    // The backdrop is tinted red by the alert and shown at half scale: a soft grey that covers the
    // whole window even at that scale.
    pack.picture("alertbg.png", 768, 1024, [](cairo_t* cr, int w, int h) {
        // The gradient ends at 0.7 * h, about 717 px, while the corners are 640 px from the
        // centre, so they come close to the darkest stop without reaching it. cairo_paint fills
        // the sheet without a path.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 100, w / 2.0, h / 2.0, h * 0.7);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.55, 0.55, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.3, 0.3, 0.8);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    // The alert's title and message are white labels, so the card is a deep, friendly blue with a
    // lighter band behind the title.
    pack.picture("alert_body.png", 600, 420, [](cairo_t* cr, int w, int h) {
        dropShadow(cr, w / 2.0, h - 14, w * 0.46, 14, 0.3);
        roundRectPath(cr, 8, 8, w - 16, h - 26, 36);
        gradientFill(cr, hex(0x4f8fe0), hex(0x3a63b8), 8, h - 18, kLine + 1);
        roundRectPath(cr, 8, 8, w - 16, 78, 36);
        // The rounded band ends at y 86 and its lower corners start to curve at 50. This rectangle
        // covers exactly 50 to 86 and squares them off, while the upper corners keep the card's
        // rounding. Both shapes are filled together, so the translucent purple has one tone.
        cairo_rectangle(cr, 8, 50, w - 16, 36);
        setColor(cr, kPurple, 0.85);
        cairo_fill(cr);
        // The band has painted over the inner half of the card's edge, so the outline is drawn
        // again on top.
        roundRectPath(cr, 8, 8, w - 16, h - 26, 36);
        strokeLine(cr, kInk, kLine + 1);
        roundRectPath(cr, 22, 22, w - 44, h - 54, 26);
        strokeLine(cr, kWhite, 3, 0.5);
        // Mirrored 52 px from either side, at the middle of the band: (8 + 86) / 2 = 47.
        for (double x : {52.0, w - 52.0}) starPath(cr, x, 47, 18, 8, 5, 0.15);
        setColor(cr, kYellow);
        cairo_fill(cr);
    });
    pack.picture("alert_button1.png", 220, 80, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 6, 6, w - 12, h - 14, (h - 14) / 2.0);
        gradientFill(cr, lighter(kYellow, 0.2), kGold, 6, h - 8, kLine);
        gloss(cr, w / 2.0, 22, w * 0.35, 8, 0.6);
    });
}

// The counter of the frame is 768 x 224 with its top edge 80 px down; the picture is grown by the bleed on
// every side (kBleedX, kBleedY), so it keeps its centre where the scene puts it, and the counter runs on
// past the frame's sides and down to the bottom of the tallest screen.
void shelf(cairo_t* cr, int w, int h) {
    // A clinic counter the patient stands behind: a deep top (from 80 px, design y 144, down to
    // 150 px) where the decorations stand, and a front with drawers.
    cairo_translate(cr, kBleedX, kBleedY);
    const double fw = kFrameW, l = -kBleedX - 30, r = fw + kBleedX + 30, b = 224 + kBleedY + 10;
    cairo_move_to(cr, l + 30, 80);
    cairo_line_to(cr, r - 30, 80);
    cairo_line_to(cr, r, 150);
    cairo_line_to(cr, l, 150);
    cairo_close_path(cr);
    gradientFill(cr, lighter(kWood, 0.35), lighter(kWood, 0.1), 80, 150, kLine);
    cairo_rectangle(cr, l, 150, r - l, b - 150);
    gradientFill(cr, kWood, darker(kWood, 0.2), 150, 224, kLine);
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 3; ++k) {
            const double x = 40 + k * (fw - 80) / 3.0, y = 166 + row * 64;
            roundRectPath(cr, x + 8, y, (fw - 80) / 3.0 - 16, 44, 10);
            flatFill(cr, lighter(kWood, 0.15), kThin);
            roundRectPath(cr, x + (fw - 80) / 6.0 - 20, y + 16, 40, 10, 5);
            flatFill(cr, kGold, kThin);
        }
    cairo_move_to(cr, l + 34, 88);
    cairo_line_to(cr, r - 34, 88);
    strokeLine(cr, kWhite, 3, 0.4);
    (void)w;
    (void)h;
}

void bottle(cairo_t* cr, int w, int h) {
    roundRectPath(cr, w / 2.0 - 22, 6, 44, 30, 8);
    flatFill(cr, kWhite, kLine);
    // The glass starts at y 30 and overlaps the cap, which ends at 36, so the two join without a
    // gap.
    roundRectPath(cr, w / 2.0 - 46, 30, 92, h - 38, 26);
    shadeFill(cr, hex(0xc06a3a), w / 2.0 - 20, 60, 120, kLine);
    roundRectPath(cr, w / 2.0 - 36, 66, 72, 64, 10);
    flatFill(cr, kCream, kThin);
    // Both bars of the cross are centred at y 98, the middle of the label (66 to 130).
    cairo_rectangle(cr, w / 2.0 - 8, 78, 16, 40);
    cairo_rectangle(cr, w / 2.0 - 20, 90, 40, 16);
    setColor(cr, kRed);
    cairo_fill(cr);
    gloss(cr, w / 2.0 - 28, 80, 8, 30, 0.5);
}

void stethoscopeCoil(cairo_t* cr, int w, int h) {
    cairo_move_to(cr, 40, 20);
    cairo_curve_to(cr, 10, 90, 40, 130, 75, 120);
    cairo_curve_to(cr, 110, 110, 130, 60, 110, 20);
    strokeLine(cr, kInk, 16);
    // The tube is traced a second time with the same points, as the ink stroke used up the first
    // path. Teal 8 wide over ink 16 wide leaves a 4 px edge; the two copies must stay identical.
    cairo_move_to(cr, 40, 20);
    cairo_curve_to(cr, 10, 90, 40, 130, 75, 120);
    cairo_curve_to(cr, 110, 110, 130, 60, 110, 20);
    strokeLine(cr, kTeal, 8);
    for (double x : {40.0, 110.0}) {
        circlePath(cr, x, 18, 8);
        flatFill(cr, kGrey, kThin);
    }
    cairo_move_to(cr, 75, 120);
    cairo_line_to(cr, 75, 134);
    strokeLine(cr, kInk, 10);
    // The chest piece covers the lower end of the short stem, which stops at y 134.
    circlePath(cr, 75, 140, 16);
    shadeFill(cr, kGrey, 70, 134, 22, kLine);
}

void candyJar(cairo_t* cr, int w, int h) {
    roundRectPath(cr, 22, 30, w - 44, h - 38, 30);
    setColor(cr, kSky, 0.35);
    cairo_fill_preserve(cr);
    strokeLine(cr, kInk, kLine);
    const Rgb sweets[] = {kRed, kYellow, kGreen, kPink, kPurple, kOrange};
    PackRandom rnd(21);
    for (int k = 0; k < 9; ++k) {
        // The ranges keep each 13 px sweet inside the glass: sideways it stays within 32 to 118
        // between walls at 22 and 138, and it ends at y 133 or higher above a floor at 142.
        circlePath(cr, rnd.uniform(45, w - 45), rnd.uniform(70, h - 30), 13);
        flatFill(cr, sweets[k % 6], kThin);
    }
    // The lid reaches y 38 and so hides the jar's upper edge at y 30.
    roundRectPath(cr, 30, 14, w - 60, 24, 8);
    flatFill(cr, kRed, kLine);
    gloss(cr, 40, 80, 7, 30, 0.6);
}

void thermometerCup(cairo_t* cr, int w, int h) {
    for (int k = 0; k < 2; ++k) {
        SaveGuard g(cr);
        // The pair leans apart, the left one by -0.2 and the right one by 0.25, each turned about
        // its own point at y 80 under its own guard.
        cairo_translate(cr, w / 2.0 + (k ? 16 : -14), 80);
        cairo_rotate(cr, k ? 0.25 : -0.2);
        roundRectPath(cr, -9, -70, 18, 110, 9);
        flatFill(cr, kWhite, kThin + 1);
        roundRectPath(cr, -4, -20, 8, 60, 4);
        setColor(cr, kRed);
        cairo_fill(cr);
        // The bulb ends up near y 121, below the cup's rim at 92, so it is hidden once the cup is
        // painted; only the upper stems show.
        circlePath(cr, 0, 42, 12);
        flatFill(cr, kRed, kThin + 1);
    }
    cairo_move_to(cr, 28, 92);
    cairo_line_to(cr, w - 28, 92);
    cairo_line_to(cr, w - 40, h - 6);
    cairo_line_to(cr, 40, h - 6);
    cairo_close_path(cr);
    gradientFill(cr, kPurple, darker(kPurple, 0.2), 92, h - 6, kLine);
    // The stripe stops short of the tapering sides, which are about 31 px in at y 112.
    cairo_move_to(cr, 36, 112);
    cairo_line_to(cr, w - 36, 112);
    strokeLine(cr, kWhite, 5, 0.6);
}

}  // namespace

void registerTitle(Pack& pack) {
    pack.picture("mainscreen_main_bg.png", kBleedW, kBleedH, titleBackground);
    pack.picture("mainscreen_fezzy-doctor.png", 720, 420, logo);
    // 300 x 260: at rest its top (design y 348) stays below the bottom of the hidden jump marker
    // (a 100 px menu button at y 470, bottom at 420); its 100-unit jump lifts the top to about 442.
    pack.picture("mainscreen_play.png", 300, 260, playButton);
    pack.picture("main_screen_hand.png", 180, 250, pointingHand);
    // The sleeve below the hand's cuff (its top under the cuff, 120 px wide like it), long enough to reach past
    // the bottom of the tallest screen from where the hand rests.
    pack.picture("main_screen_hand_sleeve.png", 124, 260, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 4, -10, w - 8, h + 20);
        gradientFill(cr, darker(kBlue, 0.05), darker(kBlue, 0.3), 0, h, kLine);
    });
    registerBirds(pack);
    registerAlert(pack);
    pack.picture("select_shelf.png", kBleedW, 224 + 2 * kBleedY, shelf);
    pack.picture("sel_tool-1.png", 150, 170, bottle);
    pack.picture("sel_tool-2.png", 150, 160, stethoscopeCoil);
    pack.picture("sel_tool-3.png", 160, 150, candyJar);
    pack.picture("sel_tool-4.png", 150, 170, thermometerCup);
}

}  // namespace assets::screens
