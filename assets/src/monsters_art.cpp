// The monsters' looks and anchors, and every part drawn at the place where it hangs on the assembled
// monster, so the pictures fit together at their anchors by construction.
#include "monsters_art.h"

#include "monsters_faces.h"

#include <cassert>
#include <cmath>

namespace assets::monsters::art {

using namespace kit;

namespace {

// Rows are filled by position, so the values must stay in the field order of Look. Row 0 belongs
// to monster 1, because look() subtracts one.
const Look kLooks[4] = {
    // 1: green, one big eye, one horn
    {hex(0x8fd35a), hex(0xdcf5b0), hex(0x6fbf45), hex(0x000000), hex(0xfff0c8), hex(0x000000),
     hex(0x3aa3e8), hex(0xff9fb4), 80, 78, 40, 66},
    // 2: lilac, two horns, orange mane, big nose, moustache
    {hex(0xc792ea), hex(0xf1dcff), hex(0xb27ddb), hex(0xff9a3c), hex(0xfff0c4), hex(0xff7f9c),
     hex(0x5fbf4a), hex(0xff9fc0), 54, 58, 28, 58},
    // 3: orange, eyebrows, raspberry fringe, round ears
    {hex(0xffae57), hex(0xffe2b8), hex(0xf08f3a), hex(0xe8505b), hex(0x000000), hex(0xff7a5c),
     hex(0x8a5cd6), hex(0xffd0a0), 42, 42, 22, 54},
    // 4: sky blue, nose, bald and hornless
    {hex(0x6ec6f2), hex(0xd6f1ff), hex(0x53acd9), hex(0x000000), hex(0x000000), hex(0xff8fa3),
     hex(0xf0a030), hex(0xffb3c6), 58, 58, 29, 58},
};

// Points are in the coordinates of the whole assembled monster, with y growing upwards; the face
// of monster 1 is centred at (488, 541). Parts are drawn around their anchor, so one drawn from a
// {0, 0} pair would land at the origin, far from the head. Fixed outlines such as facePath() do
// not follow these values and have to be changed along with them.
const AnchorSet kAnchors[4] = {
    {{498, 160}, {488, 541}, {491, 603}, {305, 510}, {665, 510}, {483, 590}, {512, 625},
     {483, 592}, {512, 625}, {484, 591}, {512, 625}, {445, 640}, {515, 652}, {493, 580},
     {473, 785}, {0, 0}, {485, 465}, {0, 0}, {501, 320}},
    {{488, 260}, {488, 551}, {505, 630}, {386, 864}, {615, 864}, {436, 755}, {560, 755},
     {436, 755}, {558, 755}, {436, 756}, {560, 756}, {439, 630}, {559, 632}, {496, 785},
     {353, 775}, {653, 775}, {505, 418}, {505, 480}, {501, 320}},
    {{488, 260}, {488, 501}, {505, 470}, {350, 420}, {651, 468}, {436, 495}, {540, 515},
     {436, 495}, {540, 515}, {436, 496}, {540, 516}, {419, 550}, {539, 572}, {473, 695},
     {353, 735}, {653, 735}, {505, 408}, {505, 440}, {501, 320}},
    {{488, 260}, {488, 501}, {485, 450}, {355, 640}, {621, 640}, {418, 545}, {560, 545},
     {418, 545}, {560, 545}, {418, 546}, {560, 546}, {419, 550}, {539, 572}, {473, 695},
     {353, 735}, {653, 735}, {485, 398}, {505, 440}, {501, 320}},
};

}  // namespace

// m counts from 1, so look(3) gives kLooks[2]. Callers must keep to 1 to 4, and the assertion
// checks this only in builds without NDEBUG. The reference is to static data and stays valid for
// the whole run.
const Look& look(int m) {
    assert(m >= 1 && m <= 4);
    return kLooks[m - 1];
}

// Same numbering and range rule as look().
const AnchorSet& anchorsOf(int m) {
    assert(m >= 1 && m <= 4);
    return kAnchors[m - 1];
}

namespace {

// An egg: the width eases from rxBot at the bottom to rxTop at the top, and the upper and lower
// halves have their own heights.
void eggPath(cairo_t* cr, double cx, double cy, double rxTop, double rxBot, double ryTop,
             double ryBot) {
    // Appends to the current path without painting, so callers can fill, clip or combine the shape
    // with others.
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 180; ++i) {
        const double t = i * 2 * M_PI / 180;
        const double s = std::sin(t);
        // The half width follows the height: for monster 2 it goes from 218 at the bottom through
        // 209 at the middle to 200 at the top. The two vertical radii meet without a step because
        // s is 0 where they change over; with cy 585, 295 and 285 give a top at 880 and a bottom
        // at 300.
        const double rx = rxBot + (rxTop - rxBot) * (1 + s) / 2;
        const double x = cx + rx * std::cos(t), y = cy + (s > 0 ? ryTop : ryBot) * s;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A rounded square (superellipse of exponent n).
void squirclePath(cairo_t* cr, double cx, double cy, double rx, double ry, double n) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 180; ++i) {
        const double t = i * 2 * M_PI / 180;
        const double c = std::cos(t), s = std::sin(t);
        // An n of 2 gives a plain ellipse and larger values push the corners out: at 45 degrees,
        // 2.6 reaches about 0.77 of the radius instead of 0.71. The power is taken of the absolute
        // value, since a negative base with a fractional exponent gives NaN, and copysign puts the
        // point back in its quadrant.
        const double x = cx + rx * std::copysign(std::pow(std::fabs(c), 2 / n), c);
        const double y = cy + ry * std::copysign(std::pow(std::fabs(s), 2 / n), s);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// The outline is in fixed coordinates and does not read the face anchor, while drawFace() places
// its shading and sheen from that anchor. Moving a face means changing both. Monster 4 takes the
// default case.
void facePath(cairo_t* cr, int m) {
    switch (m) {
    case 1: ellipsePath(cr, 488, 541, 190, 178); break;
    case 2: eggPath(cr, 488, 585, 200, 218, 295, 285); break;
    case 3: ellipsePath(cr, 488, 501, 186, 192); break;
    default: squirclePath(cr, 488, 501, 186, 180, 2.6); break;
    }
}

// Fills a union of sub-paths (built by build) with one outline around the whole: the ink is
// stroked at double width first and the fill covers the inner half.
template <typename F>
void unionFill(cairo_t* cr, F build, Rgb c, double lx, double ly, double rad) {
    // build runs twice because cairo_stroke consumes the path, so it must add the same shapes both
    // times and leave the transformation as it found it.
    build();
    setColor(cr, kInk);
    // A stroke is centred on the path, so double width leaves kLine of ink outside the shape. The
    // fill then hides the inner half, and with it the outlines where the shapes overlap.
    cairo_set_line_width(cr, kLine * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    build();
    shadeFill(cr, c, lx, ly, rad, 0);
}

}  // namespace

// Paints the skin first, then the decoration clipped to the same outline, and the sheen last.
// Eyes, nose and mouth are separate parts with their own anchors.
void drawFace(cairo_t* cr, int m) {
    const Look& L = look(m);
    const Point c = kAnchors[m - 1].face;
    facePath(cr, m);
    shadeFill(cr, L.skin, c.x - 80, c.y + 110, 330);
    // Freckles, spots and cheeks (decoration inside the face outline).
    cairo_save(cr);
    // The outline is built again as a clip, so decoration near the edge cannot spill outside the
    // head. The spot of monster 1 at (625, 660), for example, has radius 14 but its centre lies
    // only a few units inside the ellipse.
    facePath(cr, m);
    cairo_clip(cr);
    struct Dot { double x, y, r; };
    static const Dot spots1[] = {{350, 640, 16}, {378, 675, 9}, {625, 660, 14}, {640, 410, 12},
                                 {340, 420, 10}};
    static const Dot spots2[] = {{330, 700, 14}, {640, 690, 12}, {318, 480, 10}, {652, 470, 15}};
    static const Dot spots3[] = {{395, 445, 5}, {412, 430, 5}, {380, 428, 5}, {575, 458, 5},
                                 {592, 443, 5}, {560, 440, 5}};
    static const Dot spots4[] = {{350, 380, 14}, {620, 370, 11}, {640, 580, 9}, {335, 560, 8}};
    // n repeats the length of the chosen table by hand, so adding or removing a spot means
    // changing the count here too. The starting values serve monster 1.
    const Dot* d = spots1;
    int n = 5;
    if (m == 2) { d = spots2; n = 4; }
    if (m == 3) { d = spots3; n = 6; }
    if (m == 4) { d = spots4; n = 4; }
    for (int i = 0; i < n; ++i) {
        ellipsePath(cr, d[i].x, d[i].y, d[i].r, d[i].r * 0.85);
        // Monster 3 has freckles, a slightly transparent darker shade of its skin; the others use
        // their own opaque spot colour.
        setColor(cr, m == 3 ? darker(L.skin, 0.35) : L.spots, m == 3 ? 0.8 : 1.0);
        cairo_fill(cr);
    }
    // Rosy cheeks beside the mouth.
    const Point lp = kAnchors[m - 1].lips;
    // With a glow radius of 38, a centre 55 beyond the mouth's half width leaves 17 units between
    // the corner of the mouth and the blush.
    const double cheekX = L.mouthHw + 55;
    for (int s = -1; s <= 1; s += 2) {
        cairo_pattern_t* p = cairo_pattern_create_radial(lp.x + s * cheekX, lp.y + 25, 0,
                                                         lp.x + s * cheekX, lp.y + 25, 38);
        cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.45, 0.55, 0.45);
        // The colour fades to zero alpha at 38, the same radius as the filled circle, so the cheek
        // has no visible rim.
        cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.45, 0.55, 0.0);
        cairo_set_source(cr, p);
        cairo_arc(cr, lp.x + s * cheekX, lp.y + 25, 38, 0, 2 * M_PI);
        cairo_fill(cr);
        // The context holds its own reference to the source pattern, so ours can be released here.
        cairo_pattern_destroy(p);
    }
    // Lifts the clip before the sheen is drawn.
    cairo_restore(cr);
    // A soft sheen on the forehead.
    gloss(cr, c.x - 70, c.y + (m == 2 ? 230 : 120), 60, 30, 0.35);
}

// Draws from back to front: arms, feet, then the torso over their inner ends, and the belly on
// top. The order is what makes the limbs seem to come from behind the body.
void drawBody(cairo_t* cr, int m) {
    const Look& L = look(m);
    const Point c = kAnchors[m - 1].body;
    const double rx = m == 1 ? 215 : 205, ry = m == 1 ? 225 : 195;
    // Stubby arms hanging at the sides, under the blanket's edge.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, c.x + s * (rx - 25), c.y + ry * 0.2);
        // The sign turns the lower end of both arms outwards. The ellipse is centred 40 below the
        // pivot with a half length of 95, so it reaches 55 above the pivot and 135 below it.
        cairo_rotate(cr, s * 0.45);
        ellipsePath(cr, 0, -40, 48, 95);
        // Restoring does not discard the path, so the tilted ellipse remains while the shading
        // below is given in monster coordinates again.
        cairo_restore(cr);
        shadeFill(cr, L.skin, c.x + s * (rx - 40), c.y + ry * 0.4, 140);
    }
    // Round feet peeking out under the body (under the blanket in the treatment scenes).
    for (int s = -1; s <= 1; s += 2) {
        // The foot is centred 10 above the lowest point of the torso, so the torso drawn later
        // covers much of its upper part and the toes stay in view.
        ellipsePath(cr, c.x + s * rx * 0.45, c.y - ry + 10, rx * 0.32, 34);
        shadeFill(cr, L.skin, c.x + s * rx * 0.45 - 20, c.y - ry + 30, rx * 0.4);
        for (int t = -1; t <= 1; ++t) {
            circlePath(cr, c.x + s * rx * 0.45 + t * 22, c.y - ry - 4, 9);
            setColor(cr, L.belly);
            cairo_fill(cr);
        }
    }
    // The top is a tenth narrower than the bottom: for monster 1 the half width goes from 193.5 to
    // 215.
    eggPath(cr, c.x, c.y, rx * 0.9, rx, ry, ry);
    shadeFill(cr, L.skin, c.x - 70, c.y + 100, rx * 1.6);
    ellipsePath(cr, c.x, c.y - 10, rx * 0.6, ry * 0.7);
    shadeFill(cr, L.belly, c.x - 40, c.y + 60, rx * 0.9, kThin);
    // Belly button.
    cairo_move_to(cr, c.x - 10, c.y - 40);
    cairo_curve_to(cr, c.x - 5, c.y - 48, c.x + 5, c.y - 48, c.x + 10, c.y - 40);
    strokeLine(cr, kInk, kThin);
}

// The shapes are written for the right ear with x pointing outwards, and the left ear is the same
// drawing mirrored about its anchor.
void drawEar(cairo_t* cr, int m, bool left) {
    const Look& L = look(m);
    const Point a = left ? kAnchors[m - 1].earL : kAnchors[m - 1].earR;
    const double s = left ? -1 : 1;  // outward
    cairo_save(cr);
    cairo_translate(cr, a.x, a.y);
    // The mirroring also applies to the light position given to shadeFill, so the highlights of
    // the two ears are symmetrical rather than lit from one side.
    cairo_scale(cr, s, 1);
    switch (m) {
    case 1: {  // pointed, sticking out sideways from behind the face
        cairo_new_path(cr);
        cairo_move_to(cr, -45, -42);
        cairo_curve_to(cr, 0, -38, 45, -8, 78, 58);
        cairo_curve_to(cr, 30, 48, 0, 42, -45, 42);
        cairo_close_path(cr);
        shadeFill(cr, L.skin, 10, 20, 110);
        cairo_move_to(cr, -10, -22);
        cairo_curve_to(cr, 15, -18, 38, 0, 55, 38);
        cairo_curve_to(cr, 30, 30, 10, 26, -10, 24);
        cairo_close_path(cr);
        flatFill(cr, L.inner, 0);
        break;
    }
    case 2: {  // tall ears standing up behind the head
        // Tilts the top outwards on both sides, because the rotation happens inside the mirrored
        // axes.
        cairo_rotate(cr, -0.28);
        ellipsePath(cr, 0, 5, 38, 82);
        shadeFill(cr, L.skin, -10, 40, 110);
        ellipsePath(cr, 0, 12, 20, 58);
        flatFill(cr, L.inner, 0);
        break;
    }
    default: {  // round ears in front of the face
        const double r = m == 3 ? 50 : 47;
        ellipsePath(cr, 0, 0, r, r * 1.05);
        shadeFill(cr, L.skin, 10, 20, r * 1.6);
        cairo_new_path(cr);
        // A crescent: the outer arc runs from -108 to 108 degrees, and the smaller one returns the
        // opposite way from 90 to -90. Its centre is further out, and closing the path joins the
        // two ends.
        cairo_arc(cr, 4, 0, r * 0.55, -M_PI * 0.6, M_PI * 0.6);
        cairo_arc_negative(cr, 10, 0, r * 0.28, M_PI * 0.5, -M_PI * 0.5);
        cairo_close_path(cr);
        flatFill(cr, L.inner, kThin);
        break;
    }
    }
    cairo_restore(cr);
}

// Monster 1 has its own upright horn, for which left only selects the anchor. The others share one
// curved horn, drawn for the right side and mirrored for the left.
void drawHorn(cairo_t* cr, int m, bool left) {
    const Look& L = look(m);
    const Point a = left ? kAnchors[m - 1].hornL : kAnchors[m - 1].hornR;
    cairo_save(cr);
    cairo_translate(cr, a.x, a.y);
    if (m == 1) {
        // One horn, standing up from the forehead, drawn in front of the face.
        cairo_new_path(cr);
        cairo_move_to(cr, -48, -72);
        cairo_curve_to(cr, -40, -10, -20, 50, 14, 92);
        cairo_curve_to(cr, 22, 50, 40, -10, 48, -72);
        cairo_curve_to(cr, 20, -84, -20, -84, -48, -72);
        cairo_close_path(cr);
        // Filling consumes the path, so a copy is kept to clip the rings to the horn. It must be
        // appended under the same transformation and freed afterwards.
        cairo_path_t* p = cairo_copy_path(cr);
        shadeFill(cr, L.horn, -15, 20, 120);
        cairo_save(cr);
        cairo_append_path(cr, p);
        cairo_clip(cr);
        for (int i = 0; i < 3; ++i) {
            // Rings at -40, -2 and 36. They run from -50 to 50, wider than the horn, and the clip
            // trims them to its edge.
            const double y = -40 + i * 38;
            cairo_move_to(cr, -50, y - 6);
            cairo_curve_to(cr, -20, y + 8, 20, y + 8, 50, y - 6);
            strokeLine(cr, darker(L.horn, 0.2), 7);
        }
        cairo_restore(cr);
        cairo_path_destroy(p);
        gloss(cr, -18, 0, 8, 30, 0.6);
    } else {
        const double s = left ? -1 : 1;
        cairo_scale(cr, s, 1);
        cairo_new_path(cr);
        cairo_move_to(cr, -35, -55);
        cairo_curve_to(cr, 30, -40, 70, 10, 88, 100);
        cairo_curve_to(cr, 45, 60, 10, 38, -30, 38);
        cairo_close_path(cr);
        cairo_path_t* p = cairo_copy_path(cr);
        shadeFill(cr, L.horn, 30, 20, 120);
        cairo_save(cr);
        cairo_append_path(cr, p);
        cairo_clip(cr);
        for (int i = 0; i < 3; ++i) {
            // The slanted bands start from (25, -10), (45, 20) and (65, 50), following the bend of
            // the horn; their ends overshoot and are clipped.
            const double x0 = 25 + i * 20, y0 = -10 + i * 30;
            cairo_move_to(cr, x0 - 40, y0 + 40);
            cairo_line_to(cr, x0 + 30, y0 - 20);
            strokeLine(cr, darker(L.horn, 0.2), 6);
        }
        cairo_restore(cr);
        cairo_path_destroy(p);
    }
    cairo_restore(cr);
}

// Only monsters 2 and 3 have hair; for the others this draws nothing. The shapes use fixed
// coordinates rather than an anchor, so they have to be adjusted when the head outline moves.
void drawHair(cairo_t* cr, int m) {
    const Look& L = look(m);
    if (m == 2) {
        // A flame-shaped orange mane rising above the head (drawn behind the face).
        unionFill(cr, [&] {
            ellipsePath(cr, 496, 810, 150, 95);
            // Each row holds x, y, tilt and tip height. The first tuft is placed at (400, 840),
            // after the 40 is taken off, and leans left by 0.5 radians with its tip 70 up; the
            // outer tufts lean away from the middle.
            static const double tufts[][4] = {{400, 880, 0.5, 70}, {450, 915, 0.2, 80},
                                              {500, 935, 0.0, 85}, {550, 915, -0.2, 80},
                                              {598, 880, -0.5, 70}};
            for (const auto& t : tufts) {
                cairo_save(cr);
                cairo_translate(cr, t[0], t[1] - 40);
                cairo_rotate(cr, t[2]);
                // Drawn counter-clockwise like the arcs, so overlaps add up instead of cancelling.
                cairo_new_sub_path(cr);
                cairo_move_to(cr, 34, -20);
                cairo_curve_to(cr, 34, 25, 10, 45, 8, t[3]);
                cairo_curve_to(cr, -10, 55, -30, 30, -34, -20);
                cairo_close_path(cr);
                cairo_restore(cr);
            }
        }, L.hair, 470, 880, 200);
    } else if (m == 3) {
        // A fluffy fringe over the top of the head, in front of the face.
        unionFill(cr, [&] {
            cairo_new_sub_path(cr);
            cairo_save(cr);
            cairo_translate(cr, 488, 505);
            // A unit circle stretched to 198 by 205 gives the cap over the head, with its straight
            // lower edge at about y 589. The scale is undone before unionFill() strokes, or the
            // ink would be stretched too.
            cairo_scale(cr, 198, 205);
            cairo_arc(cr, 0, 0, 1, 0.42, M_PI - 0.42);
            cairo_restore(cr);
            cairo_close_path(cr);
            for (int i = 0; i < 7; ++i) {
                const double x = 318 + i * 56.0;
                // The lower fringe runs from x 318 to 654 in steps of 56. The two end locks sit at
                // 636 and the ones between alternate between 622 and 628, which keeps the edge
                // uneven.
                const double y = 628 + (i == 0 || i == 6 ? 8 : 0) - (i % 2) * 6;
                ellipsePath(cr, x, y, 40, 34);
            }
            // Curly tufts all along the crown, so the fringe reads as fluffy hair.
            for (int i = 0; i <= 8; ++i) {
                // Spreads nine tufts from 0.12 to 0.88 of a half turn, right to left; the middle
                // one, i = 4, lands at the crown at (488, 716).
                const double a = M_PI * (0.12 + 0.76 * i / 8.0);
                const double x = 488 + 196 * std::cos(a), y = 520 + 196 * std::sin(a);
                ellipsePath(cr, x, y, 38, 34);
            }
            ellipsePath(cr, 500, 740, 70, 45);
        }, L.hair, 430, 720, 260);
        // A curl on top and a few strands for texture.
        cairo_move_to(cr, 490, 745);
        cairo_curve_to(cr, 480, 790, 540, 800, 535, 765);
        cairo_curve_to(cr, 532, 748, 510, 752, 515, 768);
        strokeLine(cr, kInk, kLine);
        for (int i = 0; i < 5; ++i) {
            const double x = 360 + i * 62.0;
            // The strands start highest in the middle: 670, 680, 690, 680, 670.
            cairo_move_to(cr, x, 690 - std::fabs(i - 2) * 10);
            cairo_curve_to(cr, x + 10, 670, x + 14, 660, x + 8, 645);
            strokeLine(cr, darker(L.hair, 0.25), kThin);
        }
    }
}

// Draws only the white and its outline; the iris and pupil come from drawEyeball() as a separate
// part with its own anchor.
void drawWhite(cairo_t* cr, int m, bool left) {
    const Look& L = look(m);
    const Point a = left ? kAnchors[m - 1].whiteL : kAnchors[m - 1].whiteR;
    ellipsePath(cr, a.x, a.y, L.eyeRx, L.eyeRy);
    // The bright centre is shifted up and to the left, and the shade deepens towards the rim,
    // which makes the eye look round.
    cairo_pattern_t* p = cairo_pattern_create_radial(a.x - L.eyeRx * 0.2, a.y + L.eyeRy * 0.3, 0,
                                                     a.x, a.y, L.eyeRx * 1.1);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.7, 0.97, 0.96, 0.94);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.84, 0.84, 0.88);
    cairo_set_source(cr, p);
    // Keeps the path so that the outline below follows exactly the same ellipse.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeLine(cr, kInk, kLine);
}

// Layers iris, pupil and two highlights, all sized from irisR so that the eye keeps its
// proportions when that value changes.
void drawEyeball(cairo_t* cr, int m, bool left) {
    const Look& L = look(m);
    const Point a = left ? kAnchors[m - 1].eyeballL : kAnchors[m - 1].eyeballR;
    const double r = L.irisR;
    cairo_arc(cr, a.x, a.y, r, 0, 2 * M_PI);
    shadeFill(cr, L.iris, a.x, a.y - r * 0.3, r, kThin);
    cairo_arc(cr, a.x, a.y, r * 0.5, 0, 2 * M_PI);
    setColor(cr, hex(0x2a1a22));
    cairo_fill(cr);
    cairo_arc(cr, a.x - r * 0.3, a.y + r * 0.32, r * 0.22, 0, 2 * M_PI);
    setColor(cr, kWhite);
    cairo_fill(cr);
    // The second, smaller glint reuses the white source set for the first.
    cairo_arc(cr, a.x + r * 0.25, a.y - r * 0.2, r * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
}

void drawNose(cairo_t* cr, int m) {
    const Look& L = look(m);
    const Point a = kAnchors[m - 1].nose;
    // Monster 2 has the largest nose and monster 3 the smallest, which is also drawn without
    // nostrils.
    const double rx = m == 2 ? 58 : m == 3 ? 34 : 46;
    const double ry = m == 2 ? 46 : m == 3 ? 27 : 34;
    ellipsePath(cr, a.x, a.y, rx, ry);
    shadeFill(cr, L.nose, a.x - rx * 0.3, a.y + ry * 0.3, rx * 1.4);
    gloss(cr, a.x - rx * 0.35, a.y + ry * 0.35, rx * 0.28, ry * 0.22, 0.8);
    if (m != 3) {
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, a.x + s * rx * 0.35, a.y - ry * 0.45, rx * 0.12, ry * 0.14);
            setColor(cr, darker(L.nose, 0.45));
            cairo_fill(cr);
        }
    }
}

void drawMoustache(cairo_t* cr, int m) {
    const Point a = kAnchors[m - 1].moustache;
    const Rgb brown = hex(0x8b5a2b);
    unionFill(cr, [&] {
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_sub_path(cr);
            // The halves are mirror images and so wind in opposite directions. They meet at x =
            // a.x without overlapping, so the winding fill does not cancel anything, and the fill
            // hides the ink along the seam.
            cairo_move_to(cr, a.x, a.y + 16);
            cairo_curve_to(cr, a.x + s * 45, a.y + 34, a.x + s * 95, a.y + 10, a.x + s * 112, a.y + 28);
            cairo_curve_to(cr, a.x + s * 120, a.y + 36, a.x + s * 116, a.y + 46, a.x + s * 104,
                           a.y + 44);
            cairo_curve_to(cr, a.x + s * 110, a.y + 24, a.x + s * 80, a.y - 30, a.x, a.y - 10);
            cairo_close_path(cr);
        }
    }, brown, a.x - 30, a.y + 20, 120);
    // Light strands go on after the union, since its fill would cover them.
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, a.x + s * 20, a.y + 4);
        cairo_curve_to(cr, a.x + s * 50, a.y + 8, a.x + s * 70, a.y + 4, a.x + s * 85, a.y + 14);
        strokeLine(cr, lighter(brown, 0.3), kThin);
    }
}

// Draws one mouth frame around the lips anchor, in the monster's own skin colour and mouth width.
void drawLips(cairo_t* cr, int m, int frame) {
    const Point a = kAnchors[m - 1].lips;
    cairo_save(cr);
    cairo_translate(cr, a.x, a.y);
    // Drawn at the inverse of the rest scale, so that showing the part at kLipsRestScale brings
    // the mouth back to the half width in the look.
    cairo_scale(cr, 1 / kLipsRestScale, 1 / kLipsRestScale);
    drawMouth(cr, frame, look(m).mouthHw, look(m).skin);
    cairo_restore(cr);
}

void drawHand(cairo_t* cr, int m) {
    // A round mitten with three fingers and a thumb, palm towards the viewer.
    const Look& L = look(m);
    const Point a = kAnchors[m - 1].hand;
    unionFill(cr, [&] {
        ellipsePath(cr, a.x, a.y - 12, 62, 52);
        // The middle finger is centred 38 above the anchor and its neighbours 30, giving the
        // mitten a rounded top.
        for (int i = -1; i <= 1; ++i)
            ellipsePath(cr, a.x + i * 36, a.y + 38 - std::fabs(i) * 8, 20, 30);
        cairo_save(cr);
        cairo_translate(cr, a.x - 66, a.y - 2);
        // Leans the thumb outwards to the left, away from the palm.
        cairo_rotate(cr, 0.7);
        ellipsePath(cr, 0, 0, 17, 30);
        cairo_restore(cr);
    }, L.skin, a.x - 20, a.y + 20, 110);
    // The palm pad comes after the union so that it lies on top, slightly transparent to let the
    // skin shading show through.
    ellipsePath(cr, a.x, a.y - 18, 36, 28);
    setColor(cr, L.belly, 0.8);
    cairo_fill(cr);
}

}  // namespace assets::monsters::art
