#pragma once
// Drawing kit shared by the monster and treatment pictures: colours, outlined shapes with soft
// shading, and the design-space frame that lets a part be drawn where it hangs on the monster.
//
// Coordinates handed to the shape helpers are whatever the current Cairo matrix says; inside a
// DesignFrame they are design units of the 768 x 1024 reference frame with y pointing up, so a
// part is drawn at its place on the assembled monster and the picture is cut around its anchor.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assets::kit {

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a colour.
constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
// Blends a towards b by t (0 keeps a).
inline Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Rgb lighter(Rgb c, double t = 0.35) { return mix(c, {1, 1, 1}, t); }
inline Rgb darker(Rgb c, double t = 0.3) { return mix(c, {0.15, 0.08, 0.12}, t); }

// The outline colour and weight every picture uses (design units at design scale 1).
inline const Rgb kInk = hex(0x4a2c2a);
constexpr double kLine = 5.0;
constexpr double kThin = 3.0;

inline const Rgb kWhite = hex(0xfffdf6);
inline const Rgb kSkinShadow = hex(0x3b2030);
inline const Rgb kBlood = hex(0xe5484d);
inline const Rgb kMetal = hex(0xc9d3dc);
inline const Rgb kGlass = hex(0xd8f1fb);
inline const Rgb kGold = hex(0xffc93c);
inline const Rgb kTeal = hex(0x4cc3c9);

inline void setColor(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Path helpers (they only build the path).
inline void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}
inline void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, std::fabs(w) / 2, std::fabs(h) / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Fills the current path with c, shaded from a light spot at (lx, ly) to a darker rim over radius
// rad, then outlines it. Keeps nothing on the path afterwards.
inline void shadeFill(cairo_t* cr, Rgb c, double lx, double ly, double rad, double line = kLine,
                      double alpha = 1.0) {
    cairo_pattern_t* p = cairo_pattern_create_radial(lx, ly, rad * 0.05, lx, ly, rad);
    Rgb hi = lighter(c, 0.3), lo = darker(c, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (line > 0) {
        setColor(cr, kInk);
        cairo_set_line_width(cr, line);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}
// Flat fill plus outline.
inline void flatFill(cairo_t* cr, Rgb c, double line = kLine, double alpha = 1.0) {
    setColor(cr, c, alpha);
    cairo_fill_preserve(cr);
    if (line > 0) {
        setColor(cr, kInk);
        cairo_set_line_width(cr, line);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}
// Strokes the current path with colour c and width w, round caps.
inline void strokeLine(cairo_t* cr, Rgb c, double w, double alpha = 1.0) {
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}
// A soft white gloss ellipse (shine on a round surface).
inline void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(rx, ry));
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    ellipsePath(cr, cx, cy, rx, ry);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}
// A soft drop shadow ellipse under an object.
inline void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(rx, ry));
    cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.1, 0.1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.1, 0.1, 0);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, ry / std::max(rx, 0.01));
    cairo_translate(cr, -cx, -cy);
    cairo_arc(cr, cx, cy, rx, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Sets up a picture of w x h pixels whose centre is the design point (ax, ay): afterwards the
// drawing calls take design coordinates with y up. Restores the matrix when it goes out of scope.
class DesignFrame {
public:
    DesignFrame(cairo_t* cr, int w, int h, double ax, double ay) : cr_(cr) {
        cairo_save(cr_);
        cairo_translate(cr_, w / 2.0, h / 2.0);
        cairo_scale(cr_, 1, -1);
        cairo_translate(cr_, -ax, -ay);
    }
    ~DesignFrame() { cairo_restore(cr_); }
    DesignFrame(const DesignFrame&) = delete;
    DesignFrame& operator=(const DesignFrame&) = delete;

private:
    cairo_t* cr_;
};

// Local y-up frame centred in a w x h picture, scaled by s: (0, 0) is the picture centre.
class CentreFrame {
public:
    CentreFrame(cairo_t* cr, int w, int h, double s = 1.0) : cr_(cr) {
        cairo_save(cr_);
        cairo_translate(cr_, w / 2.0, h / 2.0);
        cairo_scale(cr_, s, -s);
    }
    ~CentreFrame() { cairo_restore(cr_); }
    CentreFrame(const CentreFrame&) = delete;
    CentreFrame& operator=(const CentreFrame&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace assets::kit
