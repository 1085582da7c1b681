/*
 * Draws shapes on a Cairo context in three steps: a path builder adds a closed shape to the
 * current path, a fill helper paints it with cairo_fill_preserve, and outline then strokes that
 * same path or clears it. The current path is the state these steps share, so a builder has to run
 * before its fill. gloss, dropShadow and label build and paint their own shapes. calmEdges works
 * differently: it edits the pixels of the finished surface directly.
 */
#include "Style.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace assets::style {

Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighter(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
// Blends towards a fixed reddish near-black instead of scaling down, so shadows stay warm: white
// at t 0.22 becomes about (0.81, 0.80, 0.81).
Rgb darker(Rgb c, double t) { return mix(c, {0.15, 0.08, 0.12}, t); }

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Adds a unit circle under a scaled matrix. The path survives cairo_restore while the scale does
// not, so a later stroke has even width all round instead of being stretched with the ellipse.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero scale would make the matrix non-invertible and put the context into an error state,
    // hence the floor of 0.01.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius at half the shorter side so corner arcs cannot overlap: a 40 x 20 box with r
    // 18 gets r 10. fabs keeps the upper bound from going negative, which std::clamp requires.
    r = std::clamp(r, 0.0, std::min(std::fabs(w), std::fabs(h)) / 2);
    cairo_new_sub_path(cr);
    // The four arcs run from the top right corner round to the top left; cairo_arc adds the
    // straight sides by joining each arc to the end of the previous one.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double roundness) {
    const int n = std::max(points, 3) * 2;
    double xy[64];
    // xy holds 32 corners, so a star has at most 16 points. count stays even, which keeps tips and
    // notches alternating where the shape closes.
    const int count = std::min(n, 32);
    for (int i = 0; i < count; ++i) {
        // With 5 points count is 10 and the step is 36 degrees: even corners are tips at ro, odd
        // ones notches at ri, starting at -90 degrees, straight up.
        const double a = -M_PI / 2 + i * M_PI / (count / 2);
        const double r = (i % 2 == 0) ? ro : ri;
        xy[2 * i] = cx + r * std::cos(a);
        xy[2 * i + 1] = cy + r * std::sin(a);
    }
    if (roundness <= 0) {
        cairo_new_sub_path(cr);
        for (int i = 0; i < count; ++i) cairo_line_to(cr, xy[2 * i], xy[2 * i + 1]);
        cairo_close_path(cr);
        return;
    }
    // Rounded tips: each corner is cut back by roundness of its edges and bridged with a curve.
    cairo_new_sub_path(cr);
    for (int i = 0; i < count; ++i) {
        // Adding count before the modulo keeps the index from going negative: for i 0 and count
        // 10, p is 9.
        const int p = (i + count - 1) % count, q = (i + 1) % count;
        const double x = xy[2 * i], y = xy[2 * i + 1];
        const double ax = x + (xy[2 * p] - x) * roundness, ay = y + (xy[2 * p + 1] - y) * roundness;
        const double bx = x + (xy[2 * q] - x) * roundness, by = y + (xy[2 * q + 1] - y) * roundness;
        if (i == 0)
            cairo_move_to(cr, ax, ay);
        else
            cairo_line_to(cr, ax, ay);
        // Both control points sit on the corner itself, so the curve leaves and arrives along the
        // two edges. At roundness 0.5 neighbouring cuts meet in the middle of an edge.
        cairo_curve_to(cr, x, y, x, y, bx, by);
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    const double h = s / 2;
    cairo_new_sub_path(cr);
    // Starts at the bottom tip, goes up the left side to the notch at cy - 0.55 h, then returns
    // down the right with mirrored x offsets. Change both halves together to keep the symmetry.
    cairo_move_to(cr, cx, cy + h);
    cairo_curve_to(cr, cx - h * 0.2, cy + h * 0.7, cx - h * 1.05, cy + h * 0.25, cx - h * 1.0, cy - h * 0.35);
    cairo_curve_to(cr, cx - h * 0.95, cy - h * 0.95, cx - h * 0.2, cy - h * 1.05, cx, cy - h * 0.55);
    cairo_curve_to(cr, cx + h * 0.2, cy - h * 1.05, cx + h * 0.95, cy - h * 0.95, cx + h * 1.0, cy - h * 0.35);
    cairo_curve_to(cr, cx + h * 1.05, cy + h * 0.25, cx + h * 0.2, cy + h * 0.7, cx, cy + h);
    cairo_close_path(cr);
}

void smoothClosedPath(cairo_t* cr, const double* xy, int n) {
    if (n < 3) return;
    // Wraps indices from -1 to n + 1, the range the loop below asks for, so the curve closes
    // without special cases.
    auto px = [&](int i) { return xy[2 * ((i + n) % n)]; };
    auto py = [&](int i) { return xy[2 * ((i + n) % n) + 1]; };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, px(0), py(0));
    for (int i = 0; i < n; ++i) {
        // The tangent at a point is half the vector between its neighbours, and a Bezier handle is
        // a third of that, hence the 6. With neighbours at x 0 and 12, a point at 5 gets its
        // outgoing handle at 7. The incoming handle uses the same vector, so segments join without
        // a kink.
        const double c1x = px(i) + (px(i + 1) - px(i - 1)) / 6, c1y = py(i) + (py(i + 1) - py(i - 1)) / 6;
        const double c2x = px(i + 1) - (px(i + 2) - px(i)) / 6, c2y = py(i + 1) - (py(i + 2) - py(i)) / 6;
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, px(i + 1), py(i + 1));
    }
    cairo_close_path(cr);
}

namespace {
void outline(cairo_t* cr, double line) {
    if (line > 0) {
        strokeLine(cr, kInk, line);
    } else {
        // Drops the path the fill preserved; otherwise it would become part of the next shape
        // drawn.
        cairo_new_path(cr);
    }
}
}  // namespace

void shadeFill(cairo_t* cr, Rgb c, double lx, double ly, double rad, double line, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(lx, ly, rad * 0.05, lx, ly, std::max(rad, 0.01));
    const Rgb hi = lighter(c, 0.3), lo = darker(c, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only releases ours.
    cairo_pattern_destroy(p);
    outline(cr, line);
}

void flatFill(cairo_t* cr, Rgb c, double line, double alpha) {
    setColor(cr, c, alpha);
    cairo_fill_preserve(cr);
    outline(cr, line);
}

void gradientFill(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double line) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, line);
}

void strokeLine(cairo_t* cr, Rgb c, double w, double alpha) {
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Paints a unit circle under a scaled matrix, so the radial gradient is stretched into the same
// ellipse. Call it with no path pending: the arc would connect to it and the fill would include
// it.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    // Holds the shine brighter than a straight fade would: alpha 0.55 is still 0.33 here, against
    // 0.22.
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.1, 0.1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.1, 0.1, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill, double outlineW) {
    cairo_save(cr);
    cairo_select_font_face(cr, "Comic Neue", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box, not the advance width. For cx 100, width 60 and bearing 4, the origin
    // is 66 and the ink spans 70 to 130.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (outlineW > 0) {
        setColor(cr, kInk);
        cairo_set_line_width(cr, outlineW);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Stroked before the fill, which then covers the inner half, so a width of 14 shows about
        // 7 outside the letters.
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Moves the origin before scaling, so the centre is measured in picture pixels. The destructor's
// restore also undoes colour, line width and clip changes made meanwhile, so guards must end in
// reverse order.
CentreFrame::CentreFrame(cairo_t* cr, int w, int h, double s) : cr_(cr) {
    cairo_save(cr_);
    cairo_translate(cr_, w / 2.0, h / 2.0);
    cairo_scale(cr_, s, s);
}
CentreFrame::~CentreFrame() { cairo_restore(cr_); }

void calmEdges(cairo_t* cr, int band) {
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Surfaces without image data are left alone, as are pictures so small that opposite bands
    // would overlap.
    if (!data || band <= 0 || 2 * band > w || 2 * band > h) return;
    auto px = [&](int x, int y) { return data + static_cast<size_t>(y) * stride + 4 * x; };
    constexpr int kBlur = 24;  // pixels along the edge the average is blurred over
    // One edge: `len` lines along it, `depth(i, d)` the pixel d deep from the edge on line i.
    auto soften = [&](int len, const std::function<unsigned char*(int, int)>& at) {
        std::vector<double> mean(static_cast<size_t>(len) * 4, 0.0);
        for (int i = 0; i < len; ++i)
            for (int d = 0; d < band; ++d)
                for (int c = 0; c < 4; ++c) mean[static_cast<size_t>(i) * 4 + c] += at(i, d)[c] / double(band);
        std::vector<double> blurred(mean.size(), 0.0);
        for (int i = 0; i < len; ++i) {
            // The window shrinks at the ends of the edge, and the sum is divided by the actual
            // number of lines used.
            const int a = std::max(0, i - kBlur), b = std::min(len - 1, i + kBlur);
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int k = a; k <= b; ++k) sum += mean[static_cast<size_t>(k) * 4 + c];
                blurred[static_cast<size_t>(i) * 4 + c] = sum / (b - a + 1);
            }
        }
        for (int i = 0; i < len; ++i)
            for (int d = 0; d < band; ++d) {
                const double t = 1.0 - (d + 0.5) / band;   // 1 at the edge, 0 inside
                // Smoothstep weight: with band 10 the outermost pixel takes about 99% of the
                // average and the innermost under 1%, so no seam shows.
                const double k = t * t * (3 - 2 * t);
                unsigned char* p = at(i, d);
                for (int c = 0; c < 4; ++c) {
                    const double v = p[c] + (blurred[static_cast<size_t>(i) * 4 + c] - p[c]) * k;
                    p[c] = static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
                }
            }
    };
    // The edges run in turn on the same pixels, so the top and bottom passes average corners the
    // side passes have already softened.
    soften(h, [&](int y, int d) { return px(d, y); });
    soften(h, [&](int y, int d) { return px(w - 1 - d, y); });
    soften(w, [&](int x, int d) { return px(x, d); });
    soften(w, [&](int x, int d) { return px(x, h - 1 - d); });
    cairo_surface_mark_dirty(s);
}

}  // namespace assets::style
