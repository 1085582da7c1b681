// Eyelid, mouth and eyebrow frames. The frame numbers follow how the expressions use them: the
// resting face settles on eye frame 5 and lips 14, a blink runs eye frames 6..10 and back, pain
// shows eyes 13..15 with lips 12..13, a laugh lips 15..17, a cough lips 1 and 2.
#include "monsters_faces.h"

#include <cmath>

namespace assets::monsters {

using namespace kit;

namespace {

// Draws the changing parts of a face from a frame number, in coordinates where y points up. For
// eyes, lidPose turns the number into lid coverage, creases and tears, and drawEyeFrame layers
// these: lids clipped to the eye, then the rim, then creases and tears free of the clip. Mouths
// are built around the origin from a few shared shapes with different sizes, and brows from a
// small pose table. A number outside the known range falls back to eye frame 5, mouth 14 or brow
// 5.
const Rgb kMouthInside = hex(0x8e2b3b);
const Rgb kTongue = hex(0xff8a99);
const Rgb kTear = hex(0x8fdcff);

// The two coverages are fractions of the full eye height. An upper value of 1 means shut, and then
// the squeeze value decides which closed-eye drawing is used.
struct LidPose {
    double upper;   // fraction of the eye covered from the top (1 shut)
    double lower;   // fraction covered from the bottom
    int squeeze;    // 0 none, 1 line, 2 chevron
    int tears;      // 0 none, 1 a few, 2 streaming
};

LidPose lidPose(int frame) {
    switch (frame) {
    case 1: return {0.0, 0.0, 0, 0};
    case 2: return {0.05, 0.0, 0, 0};
    case 3: return {0.09, 0.0, 0, 0};
    case 4: return {0.13, 0.0, 0, 0};
    case 5: return {0.17, 0.0, 0, 0};
    case 6: return {0.35, 0.0, 0, 0};
    case 7: return {0.55, 0.0, 0, 0};
    case 8: return {0.74, 0.0, 0, 0};
    case 9: return {0.9, 0.0, 0, 0};
    case 10: return {1.0, 0.0, 0, 0};
    case 11: return {0.5, 0.0, 0, 0};
    // Both lids close in: 0.38 from above and 0.28 from below leave about a third of the height
    // open.
    case 12: return {0.38, 0.28, 0, 0};
    case 13: return {1.0, 0.0, 1, 0};
    case 14: return {1.0, 0.0, 2, 0};
    case 15: return {1.0, 0.0, 2, 2};
    case 16: return {0.22, 0.12, 0, 1};
    // Same pose as frame 5, the resting eye.
    default: return {0.17, 0.0, 0, 0};
    }
}

// The clip is 1.5 units larger than the eye so that lid colour reaches under the rim line. It
// stays in force on return, so the caller must save before and restore after.
void eyeClip(cairo_t* cr, double cx, double cy, double rx, double ry) {
    ellipsePath(cr, cx, cy, rx + 1.5, ry + 1.5);
    cairo_clip(cr);
}

}  // namespace

// The point (x, y) is the centre of the round lower end, not of the whole drop. The tip lies 2.1 r
// above it and the bottom r below, 3.1 r in all.
void drawTear(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + r * 2.1);
    cairo_curve_to(cr, x + r * 0.3, y + r * 1.2, x + r, y + r * 0.7, x + r, y);
    // The negative direction takes the arc from the right side through the bottom to the left.
    // cairo_arc would go over the top instead.
    cairo_arc_negative(cr, x, y, r, 0, -M_PI);
    cairo_curve_to(cr, x - r, y + r * 0.7, x - r * 0.3, y + r * 1.2, x, y + r * 2.1);
    cairo_close_path(cr);
    shadeFill(cr, kTear, x - r * 0.3, y + r * 0.3, r * 1.6, kThin);
    gloss(cr, x - r * 0.35, y + r * 0.2, r * 0.3, r * 0.45, 0.9);
}

void drawEyeFrame(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb skin, int frame,
                  bool mirrored) {
    const LidPose lp = lidPose(frame);
    const double dir = mirrored ? -1.0 : 1.0;  // towards the nose
    const Rgb lid = mix(skin, hex(0x000000), 0.06);
    cairo_save(cr);
    eyeClip(cr, cx, cy, rx, ry);
    if (lp.upper > 0) {
        // Height of the lid's edge, measured down from the top of the eye. With cy 0 and ry 50,
        // coverage 0.55 gives 50 - 55 = -5, just below the middle, and 1 gives -50, the bottom.
        const double ey = cy + ry - 2 * ry * lp.upper;
        // Makes the edge hang lower in the middle than at its ends. It shrinks as the lid closes:
        // with ry 50 it is about 11 at coverage 0.35, and 0 when shut.
        const double sag = lp.upper >= 1 ? 0 : ry * 0.35 * (1 - lp.upper);
        cairo_new_path(cr);
        // The lid shape overshoots the eye by 4 units, more than the clip's 1.5, so its outer
        // sides never show.
        cairo_move_to(cr, cx - rx - 4, cy + ry + 4);
        cairo_line_to(cr, cx - rx - 4, ey + sag);
        cairo_curve_to(cr, cx - rx * 0.5, ey - sag * 0.3, cx + rx * 0.5, ey - sag * 0.3, cx + rx + 4,
                       ey + sag);
        cairo_line_to(cr, cx + rx + 4, cy + ry + 4);
        cairo_close_path(cr);
        shadeFill(cr, lid, cx - rx * 0.3, cy + ry, ry * 2.2, 0);
        // Only the lower edge is inked, as an open curve. A shut lid has its edge on the rim,
        // which is drawn later anyway.
        if (lp.upper < 1) {
            cairo_move_to(cr, cx - rx - 4, ey + sag);
            cairo_curve_to(cr, cx - rx * 0.5, ey - sag * 0.3, cx + rx * 0.5, ey - sag * 0.3,
                           cx + rx + 4, ey + sag);
            strokeLine(cr, kInk, kLine);
        }
    }
    if (lp.lower > 0) {
        // The same measure from the bottom up: with cy 0 and ry 50, coverage 0.28 gives -50 + 28 =
        // -22. The curve below bulges upward in the middle, opposite to the upper lid.
        const double ey = cy - ry + 2 * ry * lp.lower;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - rx - 4, cy - ry - 4);
        cairo_line_to(cr, cx - rx - 4, ey - ry * 0.12);
        cairo_curve_to(cr, cx - rx * 0.5, ey + ry * 0.08, cx + rx * 0.5, ey + ry * 0.08, cx + rx + 4,
                       ey - ry * 0.12);
        cairo_line_to(cr, cx + rx + 4, cy - ry - 4);
        cairo_close_path(cr);
        shadeFill(cr, lid, cx, cy - ry, ry * 2, 0);
        cairo_move_to(cr, cx - rx - 4, ey - ry * 0.12);
        cairo_curve_to(cr, cx - rx * 0.5, ey + ry * 0.08, cx + rx * 0.5, ey + ry * 0.08, cx + rx + 4,
                       ey - ry * 0.12);
        strokeLine(cr, kInk, kThin);
    }
    if (lp.tears == 1) {
        // Tears welling along the lower rim.
        cairo_new_path(cr);
        // Painted while the clip is active, so the pool is cut off at the eye's edge, and slightly
        // transparent so the eye shows through.
        ellipsePath(cr, cx, cy - ry * 0.92, rx * 0.8, ry * 0.2);
        setColor(cr, kTear, 0.85);
        cairo_fill(cr);
    }
    // The clip must end here: it would shave the outer half of the rim line and cut off the
    // creases and tears that reach beyond the eye.
    cairo_restore(cr);

    // The eye's rim, always there so an open and a shut eye keep the same shape.
    ellipsePath(cr, cx, cy, rx, ry);
    strokeLine(cr, kInk, kLine);

    // Of the frames in lidPose only 10 gets here; 13 to 15 are shut as well but have a squeeze
    // drawing of their own.
    if (lp.upper >= 1 && lp.squeeze == 0) {
        // Peacefully shut: a downward curve with three lashes.
        cairo_move_to(cr, cx - rx * 0.8, cy + ry * 0.05);
        cairo_curve_to(cr, cx - rx * 0.4, cy - ry * 0.4, cx + rx * 0.4, cy - ry * 0.4, cx + rx * 0.8,
                       cy + ry * 0.05);
        strokeLine(cr, kInk, kLine);
        for (int i = -1; i <= 1; ++i) {
            const double x = cx + i * rx * 0.4;
            // Lash roots follow the curve above, whose middle lies at about -0.29 ry. The middle
            // root is at -0.28 ry and the outer two at -0.18 ry, and those two lean outward.
            const double y = cy - ry * 0.28 + std::fabs(i) * ry * 0.1;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + i * rx * 0.1, y - ry * 0.22);
            strokeLine(cr, kInk, kThin);
        }
    }
    if (lp.squeeze == 1) {
        // Screwed shut: a wavy crease.
        cairo_move_to(cr, cx - rx * 0.75, cy);
        // Four equal humps of 0.375 rx each run from -0.75 rx to +0.75 rx.
        for (int i = 0; i < 4; ++i) {
            const double x0 = cx - rx * 0.75 + i * rx * 0.375;
            cairo_curve_to(cr, x0 + rx * 0.09, cy + ry * 0.18, x0 + rx * 0.28, cy + ry * 0.18,
                           x0 + rx * 0.375, cy);
        }
        strokeLine(cr, kInk, kLine);
    }
    if (lp.squeeze == 2) {
        // Squeezed hard: a chevron pointing at the nose plus little creases.
        cairo_move_to(cr, cx - dir * rx * 0.6, cy + ry * 0.45);
        cairo_line_to(cr, cx + dir * rx * 0.45, cy);
        cairo_line_to(cr, cx - dir * rx * 0.6, cy - ry * 0.45);
        strokeLine(cr, kInk, kLine + 1);
        // These short creases run from 0.95 to 1.15 rx on the side away from the nose, crossing
        // the rim.
        cairo_move_to(cr, cx - dir * rx * 0.95, cy + ry * 0.15);
        cairo_line_to(cr, cx - dir * rx * 1.15, cy + ry * 0.3);
        cairo_move_to(cr, cx - dir * rx * 0.95, cy - ry * 0.15);
        cairo_line_to(cr, cx - dir * rx * 1.15, cy - ry * 0.3);
        strokeLine(cr, kInk, kThin);
    }
    if (lp.tears == 2) {
        // The floor of 6 keeps drops visible on small eyes: rx 40 would give 5.2 and gets 6, while
        // rx 60 gives 7.8.
        const double r = std::max(6.0, rx * 0.13);
        drawTear(cr, cx - dir * rx * 0.55, cy - ry * 0.75, r);
        drawTear(cr, cx - dir * rx * 0.1, cy - ry * 1.05, r * 1.15);
    }
    if (lp.tears == 1) {
        const double r = std::max(6.0, rx * 0.12);
        drawTear(cr, cx - dir * rx * 0.45, cy - ry * 1.02, r);
    }
}

namespace {

// Dark open mouth with a tongue at the bottom and, optionally, a row of top teeth.
void openMouth(cairo_t* cr, double topY, double hw, double depth, double tongue, bool teeth) {
    // topY is the height of the mouth corners. The lower curve reaches only about 0.675 of
    // `depth`, because a Bezier curve stops short of its control points: topY 10 and depth 46 put
    // the lowest point near -21.
    cairo_new_path(cr);
    cairo_move_to(cr, -hw, topY);
    cairo_curve_to(cr, -hw * 0.5, topY - depth * 0.05, hw * 0.5, topY - depth * 0.05, hw, topY);
    cairo_curve_to(cr, hw * 0.95, topY - depth * 0.9, -hw * 0.95, topY - depth * 0.9, -hw, topY);
    cairo_close_path(cr);
    // The clip below uses up the current path, so a copy is kept. The outline is inked last, over
    // the edges of tongue and teeth, and the copy must be freed here.
    cairo_path_t* outline = cairo_copy_path(cr);
    setColor(cr, kMouthInside);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    if (tongue > 0) {
        // The centre lies below the visible mouth floor, so the clip leaves only the tongue's
        // rounded top.
        ellipsePath(cr, 0, topY - depth * 0.78, hw * 0.55 * tongue, depth * 0.32 * tongue);
        shadeFill(cr, kTongue, -hw * 0.1, topY - depth * 0.6, hw * 0.6, 0);
    }
    if (teeth) {
        // The strip starts 0.1 depth above the corners and the clip trims it to the upper lip,
        // leaving a band about 0.2 depth high.
        roundRectPath(cr, -hw, topY - depth * 0.2, hw * 2, depth * 0.3, 4);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    strokeLine(cr, kInk, kLine);
}

// `lift` is the height of the corners and `dip` sets how far the control points hang below zero.
// The resting smile, with 10 and 16, has its lowest point at 2.5 - 12 = -9.5.
void smileLine(cairo_t* cr, double hw, double lift, double dip) {
    cairo_move_to(cr, -hw, lift);
    cairo_curve_to(cr, -hw * 0.45, -dip, hw * 0.45, -dip, hw, lift);
    strokeLine(cr, kInk, kLine + 1.5);
    // Little dimples at the corners.
    cairo_move_to(cr, -hw - 6, lift + 7);
    cairo_curve_to(cr, -hw - 2, lift + 2, -hw - 2, lift - 2, -hw - 6, lift - 6);
    cairo_move_to(cr, hw + 6, lift + 7);
    cairo_curve_to(cr, hw + 2, lift + 2, hw + 2, lift - 2, hw + 6, lift - 6);
    strokeLine(cr, kInk, kThin);
}

// A tongue of 0 leaves the mouth empty; larger values make the tongue taller but not wider. As in
// openMouth, the outline is copied before clipping and inked last.
void roundMouth(cairo_t* cr, double x, double y, double rx, double ry, double tongue) {
    ellipsePath(cr, x, y, rx, ry);
    cairo_path_t* outline = cairo_copy_path(cr);
    setColor(cr, kMouthInside);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    if (tongue > 0) {
        ellipsePath(cr, x, y - ry * 0.8, rx * 0.7, ry * 0.5 * tongue);
        setColor(cr, kTongue);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    strokeLine(cr, kInk, kLine);
}

// A clenched mouth showing both rows of teeth, corners pulled down by droop.
void teethMouth(cairo_t* cr, double hw, double h, double droop, int gaps) {
    // Both edges have their corners lowered by `droop` and their middles raised a little, so a
    // larger value bends the whole mouth further down at the sides.
    cairo_new_path(cr);
    cairo_move_to(cr, -hw, h * 0.5 - droop);
    cairo_curve_to(cr, -hw * 0.4, h * 0.5 + droop * 0.3, hw * 0.4, h * 0.5 + droop * 0.3, hw,
                   h * 0.5 - droop);
    cairo_curve_to(cr, hw + 6, 0, hw + 6, -h * 0.2, hw, -h * 0.5 - droop);
    cairo_curve_to(cr, hw * 0.4, -h * 0.5 + droop * 0.3, -hw * 0.4, -h * 0.5 + droop * 0.3, -hw,
                   -h * 0.5 - droop);
    cairo_curve_to(cr, -hw - 6, -h * 0.2, -hw - 6, 0, -hw, h * 0.5 - droop);
    cairo_close_path(cr);
    cairo_path_t* outline = cairo_copy_path(cr);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_move_to(cr, -hw - 8, 0);
    cairo_line_to(cr, hw + 8, 0);
    // `gaps` is the number of teeth in a row: 5 gives four upright lines and so five teeth. The
    // lines overshoot the mouth and rely on the clip to end at its edge.
    for (int i = 1; i < gaps; ++i) {
        const double x = -hw + 2 * hw * i / gaps;
        cairo_move_to(cr, x, h * 0.6);
        cairo_line_to(cr, x, -h * 0.6);
    }
    strokeLine(cr, hex(0xb9a9a0), kThin);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    strokeLine(cr, kInk, kLine);
}

}  // namespace

// `hw` is half the mouth's width at rest and each frame takes a share of it. Round mouths scale in
// both directions, while grins, smiles and clenched teeth keep fixed heights, so a wider face gets
// a wider mouth of the same height.
void drawMouth(cairo_t* cr, int frame, double hw, Rgb skin) {
    (void)skin;
    switch (frame) {
    case 1:  // cough, mouth thrown open
        roundMouth(cr, 0, -8, hw * 0.42, hw * 0.48, 0.7);
        break;
    case 2: {  // cough, lips pressed and cheeks puffed
        ellipsePath(cr, 0, -4, hw * 0.45, 9);
        shadeFill(cr, hex(0xf06f86), -6, 0, hw * 0.5, kLine);
        cairo_move_to(cr, -hw * 0.35, -4);
        cairo_line_to(cr, hw * 0.35, -4);
        strokeLine(cr, kInk, kThin);
        break;
    }
    case 3:  // big toothy grin
        openMouth(cr, 10, hw * 1.05, 40, 0.0, true);
        break;
    case 4:  // cheeky tongue out
        // The smile comes first so that the tongue's root covers the middle of the line.
        smileLine(cr, hw * 0.85, 8, 10);
        cairo_new_path(cr);
        cairo_move_to(cr, -hw * 0.3, -4);
        cairo_curve_to(cr, -hw * 0.32, -40, hw * 0.32, -40, hw * 0.3, -4);
        cairo_close_path(cr);
        shadeFill(cr, kTongue, -4, -14, hw * 0.5, kLine);
        cairo_move_to(cr, 0, -8);
        cairo_line_to(cr, 0, -24);
        strokeLine(cr, darker(kTongue, 0.25), kThin);
        break;
    case 5:  // curious, a little "o" to one side
        roundMouth(cr, hw * 0.15, -4, hw * 0.22, hw * 0.2, 0.0);
        break;
    case 6:  // open "ah": breathing under the mask, sobbing
        roundMouth(cr, 0, -10, hw * 0.48, hw * 0.34, 0.8);
        break;
    case 7:  // surprised
        roundMouth(cr, 0, -10, hw * 0.36, hw * 0.5, 0.5);
        break;
    case 8:  // "ooh", listening
        roundMouth(cr, 0, -6, hw * 0.16, hw * 0.2, 0.0);
        cairo_move_to(cr, -hw * 0.45, 6);
        cairo_curve_to(cr, -hw * 0.35, 10, -hw * 0.3, 10, -hw * 0.25, 8);
        cairo_move_to(cr, hw * 0.45, 6);
        cairo_curve_to(cr, hw * 0.35, 10, hw * 0.3, 10, hw * 0.25, 8);
        strokeLine(cr, kInk, kThin);
        break;
    case 9: {  // worried wavy mouth
        cairo_move_to(cr, -hw * 0.8, -8);
        // Four arcs, each 0.4 hw wide, span -0.8 to +0.8 hw. The sign alternates, giving up, down,
        // up, down, and each arc swings 7.5 units from the line at -8.
        for (int i = 0; i < 4; ++i) {
            const double x0 = -hw * 0.8 + i * hw * 0.4;
            const double s = (i % 2 == 0) ? 1 : -1;
            cairo_curve_to(cr, x0 + hw * 0.13, -8 + s * 10, x0 + hw * 0.27, -8 + s * 10, x0 + hw * 0.4,
                           -8);
        }
        strokeLine(cr, kInk, kLine + 1);
        break;
    }
    case 10:  // "eek", teeth showing
        teethMouth(cr, hw * 0.75, 26, 2, 5);
        break;
    case 11:  // neutral
        cairo_move_to(cr, -hw * 0.6, -2);
        cairo_curve_to(cr, -hw * 0.2, -5, hw * 0.2, -5, hw * 0.6, -2);
        strokeLine(cr, kInk, kLine + 1.5);
        break;
    case 12:  // grimace
        teethMouth(cr, hw * 0.85, 30, 8, 6);
        break;
    case 13:  // hard grimace
        teethMouth(cr, hw * 0.95, 40, 14, 6);
        break;
    case 14:  // resting smile
        smileLine(cr, hw, 10, 16);
        break;
    // Frames 15 to 17 form a series in which width, depth and tongue all grow, so the laugh builds
    // when they are shown in order.
    case 15:  // laughing
        openMouth(cr, 10, hw * 0.95, 46, 0.8, true);
        break;
    case 16:  // laughing harder
        openMouth(cr, 12, hw * 1.05, 58, 0.9, true);
        break;
    case 17:  // roaring with laughter
        openMouth(cr, 14, hw * 1.12, 68, 1.05, true);
        break;
    default:
        smileLine(cr, hw, 10, 16);
        break;
    }
}

void drawBrow(cairo_t* cr, int frame, bool mirrored, Rgb color) {
    struct BrowPose { double lift, innerTilt, arch; };
    static const BrowPose poses[6] = {
        {16, 0, 12}, {8, -3, 9}, {2, 13, 3}, {-5, -13, 0}, {0, 0, 7}, {-7, 2, 3}};
    // Frame numbers start at 1 and the table at 0; a number outside 1 to 6 takes index 4, the pose
    // of frame 5.
    const BrowPose& bp = poses[(frame >= 1 && frame <= 6) ? frame - 1 : 4];
    const double dir = mirrored ? -1.0 : 1.0;  // +x is towards the nose for the left brow
    const double half = 40;
    // The tilt is split evenly around the lift, so the brow turns about its middle. Frame 3, with
    // lift 2 and tilt 13, puts the outer end at -4.5 and the inner at 8.5; frame 4 gives 1.5 and
    // -11.5, inner end down.
    const double yo = bp.lift - bp.innerTilt * 0.5, yi = bp.lift + bp.innerTilt * 0.5;
    cairo_new_path(cr);
    cairo_move_to(cr, -dir * half, yo);
    cairo_curve_to(cr, -dir * half * 0.4, yo + bp.arch * 1.6, dir * half * 0.4, yi + bp.arch * 1.6,
                   dir * half, yi);
    // A thick stroke with an ink edge: draw the edge first, the colour inside it.
    cairo_path_t* p = cairo_copy_path(cr);
    // The 12 wide colour stroke on top of this 20 wide one leaves 4 units of ink showing on each
    // side.
    strokeLine(cr, kInk, 20);
    cairo_append_path(cr, p);
    cairo_path_destroy(p);
    strokeLine(cr, color, 12);
}

}  // namespace assets::monsters
