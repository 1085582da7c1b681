// The drawing studio: its panels and tabs, the brush tips (white, so the brush colour tints them),
// the eraser, the multicolour item, the pencil body (light grey, tinted to each palette colour) and
// its overlay, the lock, the twenty stickers and the default drawing.
#include "screens.h"

#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace assets::screens {

namespace {

using namespace style;

// ---- panels and tabs -------------------------------------------------------------------------

void panel(cairo_t* cr, int w, int h, Rgb c) {
    // The body sits 4 px inside the picture on each side, which leaves room for its outline. At
    // 760 x 110 it spans y 4 to 106, and the gradient below uses those same ends. The pale rim is
    // inset further, 14 px at the sides and 12 px at top and bottom.
    roundRectPath(cr, 4, 4, w - 8, h - 8, 22);
    gradientFill(cr, lighter(c, 0.15), darker(c, 0.2), 4, h - 4, kLine);
    roundRectPath(cr, 14, 12, w - 28, h - 24, 16);
    strokeLine(cr, lighter(c, 0.45), 3, 0.6);
}

// Leaves a closed path and paints nothing, so the caller chooses to fill, clip or stroke it. At 64
// x 120 the tip is at (32, 4), the shoulders are at y 40 on x 10 and 54, and the sides end at y
// 108, where a curve rounds the base down to about y 114.
void pencilShape(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w / 2, 4);
    cairo_line_to(cr, w - 10, 40);
    cairo_line_to(cr, w - 10, h - 12);
    cairo_curve_to(cr, w - 10, h - 4, 10, h - 4, 10, h - 12);
    cairo_line_to(cr, 10, 40);
    cairo_close_path(cr);
}

// Draws around the origin in units of about 1, not in pixels. registerPanels scales by 32 first,
// so an outline of 0.09 comes out about 2.9 px wide. Called without that scale, the icon would be
// a dot.
void tabIcon(cairo_t* cr, int n) {
    switch (n) {
    case 1: {  // pencils
        const Rgb cs[] = {kRed, kYellow, kBlue};
        for (int k = 0; k < 3; ++k) {
            // The guard lives for one pass, so each pencil starts from the caller's transform.
            // Otherwise the shifts and turns would add up. With k = 0 the pencil moves 0.45 left
            // and leans 0.25 rad left, k = 1 stands upright, and k = 2 mirrors the first.
            SaveGuard g(cr);
            cairo_translate(cr, -0.45 + 0.45 * k, 0);
            cairo_rotate(cr, (k - 1) * 0.25);
            cairo_move_to(cr, 0, -0.9);
            cairo_line_to(cr, 0.18, -0.5);
            cairo_line_to(cr, 0.18, 0.85);
            cairo_line_to(cr, -0.18, 0.85);
            cairo_line_to(cr, -0.18, -0.5);
            cairo_close_path(cr);
            flatFill(cr, cs[k], 0.09);
        }
        break;
    }
    case 2: {  // a paint brush
        SaveGuard g(cr);
        cairo_rotate(cr, 0.6);
        roundRectPath(cr, -0.12, -0.1, 0.24, 1.05, 0.1);
        flatFill(cr, kWood, 0.09);
        // The metal band runs from y -0.32 to -0.08 and the handle starts at -0.1, so the two
        // overlap by 0.02 and no gap shows between them.
        cairo_rectangle(cr, -0.17, -0.32, 0.34, 0.24);
        flatFill(cr, kGrey, 0.09);
        cairo_move_to(cr, -0.17, -0.32);
        // Both bristle curves use the control point (0, -0.95), straight below the tip at (0, -1),
        // so each reaches the tip vertically and they meet in a fine point.
        cairo_curve_to(cr, -0.2, -0.7, 0, -0.95, 0, -1.0);
        cairo_curve_to(cr, 0, -0.95, 0.2, -0.7, 0.17, -0.32);
        cairo_close_path(cr);
        flatFill(cr, kRed, 0.09);
        break;
    }
    case 3:
        starPath(cr, 0, 0.05, 0.9, 0.42, 5, 0.15);
        flatFill(cr, kYellow, 0.1);
        break;
    case 4:
        heartPath(cr, 0, 0.05, 1.6);
        flatFill(cr, kPink, 0.1);
        break;
    // Tab 5 lands here, as would any number outside 1 to 4.
    default: {  // clear the page: a sweeping eraser with sparkles
        SaveGuard g(cr);
        cairo_rotate(cr, -0.5);
        roundRectPath(cr, -0.55, -0.3, 1.1, 0.6, 0.15);
        flatFill(cr, kPink, 0.1);
        // Covers the right end from x 0.1 to 0.55 at full height, which also squares off the
        // rounded corners on that side.
        cairo_rectangle(cr, 0.1, -0.3, 0.45, 0.6);
        flatFill(cr, kSky, 0.1);
        break;
    }
    }
}

void registerPanels(Pack& pack) {
    // Both panels are stretched by 1.2 x 1.15 across the bottom of the studio: 760 px cover 912 units,
    // past the sides of the widest screen (864 units at 3:4), so their rounded ends never show.
    // The lower panel sits at the bottom of the window (design y 64); below its 112 px face it goes on for
    // kPanelSkirt px more, past the bottom of the tallest screen, and the picture grows as much above (clear)
    // so it keeps its centre.
    constexpr int kPanelSkirt = 260;
    pack.picture("Mainpanel.png", 760, 112 + 2 * kPanelSkirt, [](cairo_t* cr, int w, int h) {
        // The lambda needs no capture for kPanelSkirt, because it is a constexpr local read only
        // for its value. After this shift y 0 is the top of the visible face, not of the picture.
        cairo_translate(cr, 0, kPanelSkirt);
        // h is the full 632 px here, so this shape runs well past the picture's bottom edge. Its
        // lower rounded corners and lower outline are cut off, and the skirt reaches the edge as a
        // plain block.
        roundRectPath(cr, 4, 4, w - 8, h + 40, 22);
        gradientFill(cr, lighter(kOrange, 0.15), darker(kOrange, 0.2), 4, 108, kLine);
        // The height is a fixed 88 because h includes both skirts. It is what panel() would give a
        // 112 px face: 112 - 24.
        roundRectPath(cr, 14, 12, w - 28, 88, 16);
        strokeLine(cr, lighter(kOrange, 0.45), 3, 0.6);
    });
    pack.picture("panel_down.png", 760, 110, [](cairo_t* cr, int w, int h) { panel(cr, w, h, hex(0x3a7fa8)); });
    // Indexed by n - 1, so it must hold at least as many colours as the loop below has tabs. A
    // sixth tab would need a colour here and its own case in tabIcon.
    const Rgb tabColours[] = {kYellow, kGreen, kSky, kPink, kPurple};
    for (int n = 1; n <= 5; ++n) {
        // The lambda copies both the number and the colour, so the drawing does not depend on the
        // loop counter or on tabColours.
        pack.picture("Mainpanel_" + std::to_string(n) + "_paint.png", 110, 100,
                     [n, c = tabColours[n - 1]](cairo_t* cr, int w, int h) {
                         roundRectPath(cr, 6, 6, w - 12, h - 14, 20);
                         gradientFill(cr, lighter(c, 0.3), c, 6, h - 8, kLine);
                         gloss(cr, w / 2.0, 20, w * 0.32, 7, 0.55);
                         SaveGuard g(cr);
                         // Shift first, then scale, so the shift is still in pixels. The icon's
                         // origin lands at (55, 48), close to the middle of the tab body (y 6 to
                         // 92), and one icon unit becomes 32 px.
                         cairo_translate(cr, w / 2.0, h / 2.0 - 2);
                         cairo_scale(cr, 32, 32);
                         tabIcon(cr, n);
                     });
    }
    pack.picture("lock.png", 60, 72, [](cairo_t* cr, int w, int h) {
        // With y pointing down, the arc from pi to 2 pi goes over the top, from (14, 28) to (46,
        // 28). It is stroked twice, 12 px in ink and then 6 px in grey, which leaves a 3 px dark
        // edge on both sides of the grey.
        cairo_arc(cr, w / 2.0, 28, 16, M_PI, 2 * M_PI);
        cairo_line_to(cr, w / 2.0 + 16, 34);
        strokeLine(cr, kInk, 12);
        cairo_arc(cr, w / 2.0, 28, 16, M_PI, 2 * M_PI);
        cairo_line_to(cr, w / 2.0 + 16, 34);
        cairo_move_to(cr, w / 2.0 - 16, 28);
        cairo_line_to(cr, w / 2.0 - 16, 34);
        strokeLine(cr, kGrey, 6);
        // Painted after the shackle so that it hides the leg ends: the legs stop at y 34 and the
        // body begins at y 32.
        roundRectPath(cr, 8, 32, w - 16, h - 38, 8);
        gradientFill(cr, kYellow, kGold, 32, h - 6, kLine);
        circlePath(cr, w / 2.0, 48, 5);
        setColor(cr, kInk);
        cairo_fill(cr);
        cairo_move_to(cr, w / 2.0, 50);
        cairo_line_to(cr, w / 2.0, 58);
        strokeLine(cr, kInk, 4);
    });
}

// ---- paint items -----------------------------------------------------------------------------

void registerPaints(Pack& pack) {
    // The pencil body: light grey with its own soft shading, so a tint gives the palette colour.
    pack.picture("pencil-icon01.png", 64, 120, [](cairo_t* cr, int w, int h) {
        pencilShape(cr, w, h);
        // The shading runs across the body's own width, x 10 to 54. Its white stop at 0.35 falls
        // at x 25.4, under the right edge of the overlay's shine stripe (x 18 to 26).
        cairo_pattern_t* p = cairo_pattern_create_linear(10, 0, w - 10, 0);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.86, 0.86);
        cairo_pattern_add_color_stop_rgb(p, 0.35, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.8, 0.8, 0.8);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // Cairo holds its own reference to a pattern set as source, so this only gives up ours.
        // Leaving it out would leak the pattern.
        cairo_pattern_destroy(p);
    });
    // The overlay that takes the taps: outline, bare wood of the sharpened end (the lead stays
    // clear so the tinted body shows there), a shine stripe and the end cap.
    pack.picture("pencil-icon02.png", 64, 120, [](cairo_t* cr, int w, int h) {
        // The wood starts at y 18, where the pencil is about 8.6 px wide on each side of the
        // centre, so an offset of 8 stays just inside the outline. The region above, up to the
        // tip, is left unpainted.
        cairo_move_to(cr, w / 2.0 - 8, 18);
        cairo_line_to(cr, 10, 40);
        // The wavy lower edge has control points at fixed x values, 20 and 28 mirrored by 44 and
        // 36, which are symmetric only for a width of 64. A new width means changing them too,
        // here and in multicolor.png.
        cairo_curve_to(cr, 20, 46, 28, 36, w / 2.0, 44);
        cairo_curve_to(cr, 36, 36, 44, 46, w - 10, 40);
        cairo_line_to(cr, w / 2.0 + 8, 18);
        cairo_close_path(cr);
        flatFill(cr, hex(0xf3cf9a), kThin);
        roundRectPath(cr, 18, 52, 8, h - 74, 4);
        setColor(cr, kWhite, 0.55);
        cairo_fill(cr);
        cairo_rectangle(cr, 10, h - 26, w - 20, 8);
        setColor(cr, kInk, 0.25);
        cairo_fill(cr);
        // The outline goes on last, over the edges of the wood and the end band. It uses the same
        // path and picture size as pencil-icon01.png, and must keep doing so for the outline to
        // fit the tinted body.
        pencilShape(cr, w, h);
        strokeLine(cr, kInk, kThin + 1);
    });
    pack.picture("eraser.png", 80, 120, [](cairo_t* cr, int w, int h) {
        SaveGuard g(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_rotate(cr, 0.12);
        roundRectPath(cr, -26, -50, 52, 100, 12);
        gradientFill(cr, lighter(kPink, 0.2), kPink, -50, 50, kLine);
        // The sleeve is laid over the lower 42 px of the rubber, y 8 to 50, and ends at the same
        // bottom edge.
        roundRectPath(cr, -26, 8, 52, 42, 10);
        gradientFill(cr, kSky, kBlue, 8, 50, kLine);
        gloss(cr, -10, -30, 8, 14, 0.6);
    });
    pack.picture("multicolor.png", 64, 120, [](cairo_t* cr, int w, int h) {
        // A rainbow pencil: every colour at once.
        const Rgb bands[] = {kRed, kOrange, kYellow, kGreen, kBlue, kPurple};
        SaveGuard g(cr);
        pencilShape(cr, w, h);
        // Clipping to the pencil lets the stripes below be plain full-height rectangles.
        cairo_clip(cr);
        for (int k = 0; k < 6; ++k) {
            // Each band is 44 / 6, about 7.33 px, plus 0.5 px that the next band paints over, so
            // no pale seam shows between neighbours. The last band's extra half pixel falls
            // outside the clip.
            cairo_rectangle(cr, 10 + k * (w - 20) / 6.0, 0, (w - 20) / 6.0 + 0.5, h);
            setColor(cr, bands[k]);
            cairo_fill(cr);
        }
        // The clip must go before the outline is stroked, because half of that stroke lies outside
        // the pencil path and would be cut away.
        cairo_reset_clip(cr);
        cairo_move_to(cr, w / 2.0 - 8, 18);
        cairo_line_to(cr, 10, 40);
        cairo_curve_to(cr, 20, 46, 28, 36, w / 2.0, 44);
        cairo_curve_to(cr, 36, 36, 44, 46, w - 10, 40);
        cairo_line_to(cr, w / 2.0 + 8, 18);
        cairo_close_path(cr);
        flatFill(cr, hex(0xf3cf9a), kThin);
        pencilShape(cr, w, h);
        strokeLine(cr, kInk, kThin + 1);
    });
}

// ---- brush tips ------------------------------------------------------------------------------

void softRound(cairo_t* cr, double cx, double cy, double r, double hardness) {
    // The tip is solid out to hardness * r and then fades to nothing at r. With r = 16 and
    // hardness 0.7 the solid core is 11.2 px; the airbrush, 36 and 0.1, has only 3.6 px. The outer
    // stop stays white at zero alpha, so the fade does not turn grey.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, hardness, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    circlePath(cr, cx, cy, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void brushTip(cairo_t* cr, int w, int h, int n) {
    const double cx = w / 2.0, cy = h / 2.0;
    // The shapes that fill directly rely on this white source. softRound, the chalk and the
    // bubbles set their own.
    setColor(cr, {1, 1, 1});
    switch (n) {
    case 1: softRound(cr, cx, cy, 16, 0.7); break;        // the default: a medium round
    case 2: softRound(cr, cx, cy, 8, 0.75); break;        // fine
    case 3: softRound(cr, cx, cy, 26, 0.75); break;       // fat
    case 4: softRound(cr, cx, cy, 36, 0.1); break;        // airbrush
    case 5: {                                              // chalk: a rough speckled round
        // A generator made here with a constant seed keeps the speckles independent of what was
        // drawn before.
        PackRandom rnd(5);
        for (int k = 0; k < 260; ++k) {
            // The square root spreads the dots evenly over the disc; a plain random radius would
            // crowd them at the centre. For example 0.25 gives a distance of 11, so a quarter of
            // the dots fall within half the radius, which is a quarter of the area.
            const double a = rnd.uniform(0, 2 * M_PI), d = std::sqrt(rnd.uniform(0, 1)) * 22;
            // Keep to one random draw per call: C++ does not fix the order in which arguments are
            // evaluated, so two draws could swap values between compilers.
            circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), rnd.uniform(0.8, 2.2));
            cairo_set_source_rgba(cr, 1, 1, 1, rnd.uniform(0.4, 1.0));
            cairo_fill(cr);
        }
        break;
    }
    case 6: {  // calligraphy nib
        SaveGuard g(cr);
        cairo_translate(cr, cx, cy);
        // The long axis runs from lower left to upper right, so a stroke along that diagonal is
        // about 12 px wide and one across it about 48.
        cairo_rotate(cr, -M_PI / 4);
        ellipsePath(cr, 0, 0, 24, 6);
        cairo_fill(cr);
        break;
    }
    case 7: roundRectPath(cr, cx - 16, cy - 16, 32, 32, 4); cairo_fill(cr); break;  // square marker
    case 8: starPath(cr, cx, cy + 2, 24, 11, 5, 0.1); cairo_fill(cr); break;
    case 9: heartPath(cr, cx, cy, 44); cairo_fill(cr); break;
    case 10: {  // spray: scattered dots
        PackRandom rnd(10);
        // Fewer, larger dots over a wider disc than the chalk. They reach at most 32 + 2.6 = 34.6
        // px from the centre, inside the 40 px half-width of the tip.
        for (int k = 0; k < 40; ++k) {
            const double a = rnd.uniform(0, 2 * M_PI), d = std::sqrt(rnd.uniform(0, 1)) * 32;
            circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), rnd.uniform(1.0, 2.6));
            cairo_fill(cr);
        }
        break;
    }
    case 11: {  // flower
        // Petal centres are 14 px apart with a radius of 10, so neighbours overlap. Everything is
        // opaque white, so the overlaps leave no marks and the flower is one silhouette.
        for (int p = 0; p < 6; ++p) {
            circlePath(cr, cx + 14 * std::cos(p * M_PI / 3), cy + 14 * std::sin(p * M_PI / 3), 10);
            cairo_fill(cr);
        }
        circlePath(cr, cx, cy, 9);
        cairo_fill(cr);
        break;
    }
    default: {  // bubbles: rings
        for (int k = 0; k < 3; ++k) {
            // Each row is an x offset, a y offset and a radius. The rings are stroked, not filled,
            // so their middles stay clear.
            const double xy[][3] = {{-12, -8, 12}, {12, -2, 9}, {-2, 14, 7}};
            circlePath(cr, cx + xy[k][0], cy + xy[k][1], xy[k][2]);
            cairo_set_line_width(cr, 3.5);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_stroke(cr);
        }
        break;
    }
    }
}

// ---- stickers --------------------------------------------------------------------------------

void face(cairo_t* cr, double cx, double cy, double s) {
    // All offsets and sizes are multiplied by s, so one number resizes the whole face: at 1.3 the
    // eyes sit 15.6 px from the centre line instead of 12.
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * 12 * s, cy - 6 * s, 5 * s);
        setColor(cr, kInk);
        cairo_fill(cr);
        // The glint is shifted left on both eyes, not mirrored by side, so both seem lit from the
        // same upper left.
        circlePath(cr, cx + side * 12 * s - 1.5 * s, cy - 7.5 * s, 1.6 * s);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }
    // Angles grow clockwise on screen, so 0.15 pi to 0.85 pi passes through the bottom of the
    // circle and gives a smile. Swapping the ends would draw the long way over the top.
    cairo_arc(cr, cx, cy + 4 * s, 11 * s, 0.15 * M_PI, 0.85 * M_PI);
    strokeLine(cr, kInk, 3.5 * s);
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * 22 * s, cy + 6 * s, 5 * s);
        setColor(cr, kPink, 0.6);
        cairo_fill(cr);
    }
}

// Category 1 has its own switch and returns after it; any other category uses the second switch.
// In both, sticker 10 is the default branch, so an unknown number draws that one.
void sticker(cairo_t* cr, int w, int h, int category, int n) {
    const double cx = w / 2.0, cy = h / 2.0;
    if (category == 1) {
        switch (n) {
        case 1: starPath(cr, cx, cy + 4, 52, 25, 5, 0.15); shadeFill(cr, kYellow, cx - 15, cy - 15, 70); face(cr, cx, cy + 4, 0.9); break;
        case 2: heartPath(cr, cx, cy + 2, 100); shadeFill(cr, kRed, cx - 20, cy - 20, 70); gloss(cr, cx - 22, cy - 22, 12, 8); break;
        case 3:  // sun
            // The rays come first so that the disc hides their bases: the base corners are about
            // 37 px from the centre and the disc's radius is 38.
            for (int k = 0; k < 10; ++k) {
                SaveGuard g(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, k * M_PI / 5);
                cairo_move_to(cr, -9, -36);
                cairo_line_to(cr, 0, -56);
                cairo_line_to(cr, 9, -36);
                cairo_close_path(cr);
                flatFill(cr, kOrange, kThin);
            }
            circlePath(cr, cx, cy, 38);
            shadeFill(cr, kYellow, cx - 12, cy - 12, 50);
            face(cr, cx, cy, 0.9);
            break;
        case 4:  // flower
            // The stem is drawn in 9 px ink and then 5 px green, leaving a 2 px edge on each side.
            // The petals painted later reach down to about cy + 21 on the centre line and cover
            // its top at cy + 20.
            cairo_move_to(cr, cx, cy + 20);
            cairo_line_to(cr, cx, h - 6);
            strokeLine(cr, kInk, 9);
            cairo_move_to(cr, cx, cy + 20);
            cairo_line_to(cr, cx, h - 6);
            strokeLine(cr, kGreen, 5);
            for (int p = 0; p < 6; ++p) {
                circlePath(cr, cx + 24 * std::cos(p * M_PI / 3), cy - 10 + 24 * std::sin(p * M_PI / 3), 16);
                flatFill(cr, kPink, kThin);
            }
            circlePath(cr, cx, cy - 10, 16);
            flatFill(cr, kYellow, kThin);
            break;
        case 5: {  // rainbow
            const Rgb bands[] = {kRed, kOrange, kYellow, kGreen, kBlue};
            for (int k = 0; k < 5; ++k) {
                // The radii step by the stroke width, 52, 44, 36, 28 and 20, so the bands touch
                // without gaps: the first covers 48 to 56 and the second 40 to 48.
                cairo_arc(cr, cx, cy + 30, 52 - k * 8, M_PI, 2 * M_PI);
                strokeLine(cr, bands[k], 8);
            }
            for (double x : {cx - 44, cx + 44}) {
                circlePath(cr, x, cy + 32, 14);
                circlePath(cr, x + 10, cy + 26, 12);
                circlePath(cr, x - 10, cy + 28, 10);
                setColor(cr, kWhite);
                cairo_fill(cr);
            }
            break;
        }
        case 6:  // balloon
            cairo_move_to(cr, cx, cy + 36);
            // The control points lie on opposite sides of the centre, which gives the string its
            // S-bend. It starts at cy + 36, exactly the bottom of the balloon.
            cairo_curve_to(cr, cx - 10, cy + 50, cx + 10, cy + 56, cx, h - 4);
            strokeLine(cr, kInk, 3);
            ellipsePath(cr, cx, cy - 8, 36, 44);
            shadeFill(cr, kBlue, cx - 12, cy - 24, 56);
            gloss(cr, cx - 14, cy - 26, 9, 13, 0.7);
            break;
        case 7:  // crown
            cairo_move_to(cr, cx - 48, cy + 30);
            cairo_line_to(cr, cx - 52, cy - 26);
            cairo_line_to(cr, cx - 24, cy);
            cairo_line_to(cr, cx, cy - 38);
            cairo_line_to(cr, cx + 24, cy);
            cairo_line_to(cr, cx + 52, cy - 26);
            cairo_line_to(cr, cx + 48, cy + 30);
            cairo_close_path(cr);
            shadeFill(cr, kGold, cx - 14, cy - 10, 70);
            for (int k = -1; k <= 1; ++k) {
                circlePath(cr, cx + k * 26, cy + 16, 7);
                flatFill(cr, k == 0 ? kRed : kBlue, kThin);
            }
            break;
        case 8: circlePath(cr, cx, cy, 50); shadeFill(cr, kYellow, cx - 16, cy - 18, 66); face(cr, cx, cy + 2, 1.3); break;
        case 9: {  // rocket
            SaveGuard g(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, 0.5);
            cairo_move_to(cr, -16, 30);
            cairo_line_to(cr, 0, 56);
            cairo_line_to(cr, 16, 30);
            cairo_close_path(cr);
            flatFill(cr, kOrange, kThin);
            for (int side : {-1, 1}) {
                cairo_move_to(cr, side * 18, 8);
                cairo_line_to(cr, side * 34, 36);
                cairo_line_to(cr, side * 16, 30);
                cairo_close_path(cr);
                flatFill(cr, kRed, kThin);
            }
            // The hull is painted after the flame and fins to cover their inner edges. It ends at
            // y 32, just below the flame's base at y 30.
            cairo_move_to(cr, 0, -54);
            cairo_curve_to(cr, 30, -30, 22, 20, 18, 32);
            cairo_line_to(cr, -18, 32);
            cairo_curve_to(cr, -22, 20, -30, -30, 0, -54);
            cairo_close_path(cr);
            shadeFill(cr, kWhite, -6, -20, 60);
            circlePath(cr, 0, -12, 10);
            flatFill(cr, kSky, kThin);
            break;
        }
        default:  // cupcake
            cairo_move_to(cr, cx - 36, cy + 6);
            cairo_line_to(cr, cx + 36, cy + 6);
            cairo_line_to(cr, cx + 26, cy + 50);
            cairo_line_to(cr, cx - 26, cy + 50);
            cairo_close_path(cr);
            flatFill(cr, kPink, kLine);
            // The frosting: one outline around three scoops.
            for (int pass = 0; pass < 2; ++pass) {
                for (int k = 0; k < 3; ++k) circlePath(cr, cx - 22 + k * 22, cy - 4 - (k == 1 ? 12 : 0), 22);
                // The first pass strokes all three circles at double width; the second fills them,
                // hiding the inner half of the strokes and the lines where scoops cross. What
                // remains is a single kLine-wide edge around the joined shape.
                if (pass == 0) {
                    strokeLine(cr, kInk, kLine * 2);
                } else {
                    setColor(cr, kCream);
                    cairo_fill(cr);
                }
            }
            gloss(cr, cx - 12, cy - 20, 12, 7, 0.7);
            circlePath(cr, cx, cy - 38, 9);
            flatFill(cr, kRed, kThin);
            break;
        }
        return;
    }
    switch (n) {
    case 1:  // cat
        // The ears go before the head because their lower corners lie inside its ellipse and are
        // hidden by it.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * 42, cy - 10);
            cairo_line_to(cr, cx + side * 40, cy - 52);
            cairo_line_to(cr, cx + side * 12, cy - 34);
            cairo_close_path(cr);
            flatFill(cr, kOrange, kLine);
        }
        ellipsePath(cr, cx, cy + 4, 46, 40);
        shadeFill(cr, kOrange, cx - 14, cy - 10, 60);
        face(cr, cx, cy + 6, 1.0);
        break;
    case 2:  // fish
        // The tail starts 8 px inside the body, whose right edge is at cx + 38, so the two join
        // without a gap.
        cairo_move_to(cr, cx + 30, cy);
        cairo_line_to(cr, cx + 56, cy - 24);
        cairo_line_to(cr, cx + 56, cy + 24);
        cairo_close_path(cr);
        flatFill(cr, kOrange, kLine);
        ellipsePath(cr, cx - 6, cy, 44, 30);
        shadeFill(cr, kTeal, cx - 20, cy - 10, 56);
        circlePath(cr, cx - 26, cy - 6, 6);
        setColor(cr, kInk);
        cairo_fill(cr);
        break;
    case 3:  // butterfly
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * 26, cy - 16, 26, 24);
            shadeFill(cr, kPurple, cx + side * 20, cy - 24, 34);
            ellipsePath(cr, cx + side * 22, cy + 22, 18, 16);
            shadeFill(cr, kPink, cx + side * 18, cy + 16, 24);
        }
        // The upper wings meet on the centre line and the lower ones start 4 px from it. The 8 px
        // half-width of the body covers both joins, so it must be drawn last.
        ellipsePath(cr, cx, cy, 8, 34);
        flatFill(cr, kInk, 0);
        break;
    case 4:  // ladybug
        circlePath(cr, cx, cy - 34, 16);
        flatFill(cr, kInk, 0);
        circlePath(cr, cx, cy + 6, 44);
        shadeFill(cr, kRed, cx - 14, cy - 10, 60);
        cairo_move_to(cr, cx, cy - 38);
        cairo_line_to(cr, cx, cy + 50);
        strokeLine(cr, kInk, 4);
        for (auto [dx, dy] : {std::pair{-22.0, -8.0}, std::pair{20.0, -6.0}, std::pair{-18.0, 24.0},
                              std::pair{22.0, 22.0}}) {
            circlePath(cr, cx + dx, cy + dy, 8);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        break;
    case 5:  // frog
        for (int side : {-1, 1}) {
            // The eye bulges are drawn before the face, which covers their lower part. At that x
            // the face's edge is near cy - 19.8 and the pupils end at cy - 21, so they stay
            // visible.
            circlePath(cr, cx + side * 24, cy - 28, 16);
            shadeFill(cr, kGreen, cx + side * 20, cy - 34, 20);
            circlePath(cr, cx + side * 24, cy - 28, 7);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        ellipsePath(cr, cx, cy + 10, 50, 34);
        shadeFill(cr, kGreen, cx - 16, cy, 60);
        cairo_arc(cr, cx, cy + 4, 24, 0.2 * M_PI, 0.8 * M_PI);
        strokeLine(cr, kInk, 4);
        break;
    case 6:  // bee
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * 16, cy - 30, 16, 20);
            setColor(cr, kWhite, 0.9);
            // Preserving the path lets the same ellipse be outlined next; a plain fill would clear
            // it.
            cairo_fill_preserve(cr);
            strokeLine(cr, kInk, kThin);
        }
        ellipsePath(cr, cx, cy + 8, 44, 32);
        shadeFill(cr, kYellow, cx - 14, cy, 56);
        for (double x : {cx - 10, cx + 14}) {
            // The stripes are sized to stay within the body: at cx + 14 its edge is about 30.3 px
            // from its middle, cy + 8, and the stripe runs 30 px each way.
            cairo_move_to(cr, x, cy - 22);
            cairo_line_to(cr, x, cy + 38);
            strokeLine(cr, kInk, 8);
        }
        circlePath(cr, cx - 28, cy + 2, 5);
        setColor(cr, kInk);
        cairo_fill(cr);
        break;
    case 7:  // owl
        ellipsePath(cr, cx, cy + 6, 42, 50);
        shadeFill(cr, kBrown, cx - 12, cy - 10, 60);
        for (int side : {-1, 1}) {
            circlePath(cr, cx + side * 18, cy - 10, 16);
            flatFill(cr, kWhite, kThin);
            circlePath(cr, cx + side * 18, cy - 10, 7);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - 7, cy + 6);
        cairo_line_to(cr, cx + 7, cy + 6);
        cairo_line_to(cr, cx, cy + 18);
        cairo_close_path(cr);
        flatFill(cr, kOrange, kThin);
        break;
    case 8:  // snail
        ellipsePath(cr, cx, cy + 36, 52, 12);
        shadeFill(cr, kGreen, cx - 10, cy + 32, 50);
        circlePath(cr, cx + 4, cy + 2, 34);
        shadeFill(cr, kOrange, cx - 6, cy - 8, 44);
        cairo_arc(cr, cx + 4, cy + 2, 20, 0, 1.5 * M_PI);
        // With no move between the arcs, cairo joins them by a 4 px line from (cx + 4, cy - 18) to
        // (cx + 4, cy - 14). The smaller arc then makes three quarters of a turn and ends on its
        // left, so the pair reads as one spiral.
        cairo_arc(cr, cx + 4, cy - 4, 10, 1.5 * M_PI, 3 * M_PI);
        strokeLine(cr, kInk, 4);
        break;
    case 9:  // apple
        cairo_move_to(cr, cx, cy - 30);
        cairo_curve_to(cr, cx + 2, cy - 44, cx + 6, cy - 50, cx + 10, cy - 54);
        strokeLine(cr, kBrown, 6);
        ellipsePath(cr, cx + 18, cy - 44, 14, 7);
        flatFill(cr, kGreen, kThin);
        cairo_move_to(cr, cx, cy - 28);
        // The control points at cy - 50 sit above the start at cy - 28, so the outline rises
        // before it falls and leaves a dip for the stalk. The second curve mirrors the first. The
        // sides bulge to about 43 px, not to the control points' 60.
        cairo_curve_to(cr, cx + 60, cy - 50, cx + 56, cy + 50, cx, cy + 44);
        cairo_curve_to(cr, cx - 56, cy + 50, cx - 60, cy - 50, cx, cy - 28);
        cairo_close_path(cr);
        shadeFill(cr, kRed, cx - 18, cy - 14, 60);
        gloss(cr, cx - 20, cy - 10, 8, 14, 0.6);
        break;
    default: {  // a plaster with a heart
        SaveGuard g(cr);
        cairo_translate(cr, cx, cy);
        // Tilted this way, the 112 px strip needs less than 58 px on each side of the centre, so
        // it fits the 120 px picture.
        cairo_rotate(cr, -0.6);
        roundRectPath(cr, -56, -20, 112, 40, 18);
        flatFill(cr, hex(0xf5c89a), kLine);
        roundRectPath(cr, -20, -16, 40, 32, 6);
        flatFill(cr, kCream, kThin);
        heartPath(cr, 0, 0, 22);
        flatFill(cr, kRed, 0);
        break;
    }
    }
}

}  // namespace

void registerStudio(Pack& pack) {
    registerPanels(pack);
    registerPaints(pack);
    // Number 12 has no case of its own and gets the bubbles. A further tip needs both a higher
    // bound here and a new case in brushTip.
    for (int n = 1; n <= 12; ++n)
        pack.picture("Main_Brush_" + std::to_string(n) + ".png", 80, 80,
                     [n](cairo_t* cr, int w, int h) { brushTip(cr, w, h, n); });
    for (int category = 1; category <= 2; ++category)
        for (int n = 1; n <= 10; ++n)
            pack.picture("Category" + std::to_string(category) + "_Clip_Art_" + std::to_string(n) + ".png", 120, 120,
                         [category, n](cairo_t* cr, int w, int h) { sticker(cr, w, h, category, n); });
    // The default drawing: the studio shows it unscaled in the 320 x 480 point window, the same
    // size as the snapshot the last treatment saves.
    pack.picture("Background_Drawing.png", 320, 480, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        gradientFill(cr, hex(0xfffaf0), kCream, 0, h, 0);
        // The rules run from y 24 to 456; 480 is the picture's edge and is left out. They gather
        // in one path and are stroked together after the loop.
        for (int y = 24; y < h; y += 24) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        strokeLine(cr, kSky, 1, 0.35);
        // A 6 px stroke centred 6 px in covers 3 to 9 px from the edge, so the border is not cut
        // off.
        roundRectPath(cr, 6, 6, w - 12, h - 12, 14);
        strokeLine(cr, kOrange, 6, 0.7);
        for (auto [x, y, r] : {std::tuple{40.0, 70.0, 16.0}, std::tuple{60.0, 62.0, 20.0}, std::tuple{80.0, 72.0, 15.0}}) {
            // Each puff is filled separately at 0.35 alpha, so where two overlap the cover builds
            // up to about 0.58 and the cloud looks layered. One joint fill would make it flat.
            circlePath(cr, x, y, r);
            setColor(cr, kSky, 0.35);
            cairo_fill(cr);
        }
    });
}

}  // namespace assets::screens
