#pragma once
// The shared cartoon style of every picture in the pack: a limited warm palette, one outline colour
// and weight, soft radial shading, rounded shapes, a gloss highlight and a soft drop shadow.
//
// All helpers draw in whatever user space the current Cairo matrix sets up. Path builders only add
// to the current path; fill helpers consume the path they are given (nothing is left on it).
// Lengths are pixels at design scale 1 unless a frame guard (CentreFrame) scales them.

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assets::style {

struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to a colour.
constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);             // a blended towards b by t (0 keeps a)
Rgb lighter(Rgb c, double t = 0.35);         // towards white
Rgb darker(Rgb c, double t = 0.3);           // towards the warm ink

// The palette: warm, bright, few colours. Everything else is a mix of these.
inline constexpr Rgb kInk = hex(0x4a2c2a);     // outlines and dark details
inline constexpr Rgb kCream = hex(0xfff4dc);   // paper, highlights on warm surfaces
inline constexpr Rgb kWhite = hex(0xfffdf6);
inline constexpr Rgb kRed = hex(0xf0524f);
inline constexpr Rgb kOrange = hex(0xff9a3c);
inline constexpr Rgb kYellow = hex(0xffd84a);
inline constexpr Rgb kGold = hex(0xffc93c);
inline constexpr Rgb kGreen = hex(0x7ccf5a);
inline constexpr Rgb kTeal = hex(0x4cc3c9);
inline constexpr Rgb kSky = hex(0x8fd6f5);
inline constexpr Rgb kBlue = hex(0x4f8fe0);
inline constexpr Rgb kPurple = hex(0xa774d8);
inline constexpr Rgb kPink = hex(0xff8fb6);
inline constexpr Rgb kWood = hex(0xc98a4b);
inline constexpr Rgb kBrown = hex(0x8a5634);
inline constexpr Rgb kGrey = hex(0xb9b3ad);

// Outline weights in pixels at design scale 1: kLine for object outlines, kThin for inner details.
inline constexpr double kLine = 5.0;
inline constexpr double kThin = 3.0;

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Path builders.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void circlePath(cairo_t* cr, double cx, double cy, double r);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// A star of n points with outer radius ro and inner radius ri, first point straight up (y down).
void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points = 5, double roundness = 0.0);
// A heart whose bounding box is centred at (cx, cy), size s.
void heartPath(cairo_t* cr, double cx, double cy, double s);
// A closed smooth curve through n points (Catmull-Rom turned into Bezier segments).
void smoothClosedPath(cairo_t* cr, const double* xy, int n);

// Fills.
// Shaded fill: light spot at (lx, ly) fading to a darker rim at radius rad, then the outline.
void shadeFill(cairo_t* cr, Rgb c, double lx, double ly, double rad, double line = kLine, double alpha = 1.0);
// Flat fill and outline.
void flatFill(cairo_t* cr, Rgb c, double line = kLine, double alpha = 1.0);
// Vertical gradient fill from top colour to bottom colour between y0 and y1, then the outline.
void gradientFill(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, double line = kLine);
// Strokes the current path with colour c and width w, round caps and joins.
void strokeLine(cairo_t* cr, Rgb c, double w, double alpha = 1.0);
// Soft white gloss ellipse (shine on a round surface).
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55);
// Soft drop shadow ellipse under an object.
void dropShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);

// Full-screen art. The game's window is the 768 x 1024 frame; its backdrops are painted past it, far enough
// to cover every portrait screen from 3:4 (the frame 864 wide) to 9:21 (1594 high), so a phone or tablet
// sees the picture simply go on. A backdrop is kBleedW x kBleedH, the frame in its middle (kBleedX, kBleedY
// from its top-left corner), and the scenes stretch it as they stretch a frame-sized one.
constexpr int kFrameW = 768, kFrameH = 1024;
constexpr int kBleedX = 48, kBleedY = 285;
constexpr int kBleedW = kFrameW + 2 * kBleedX, kBleedH = kFrameH + 2 * kBleedY;
// Softens the outer band pixels of a finished full-screen picture into the blurred average colour along
// each edge, so its outermost rows and columns are calm colour with no object cut: the engine draws them
// out to the sides of a window wider or taller than the art reaches.
void calmEdges(cairo_t* cr, int band);

// Text in the pack's rounded font (Comic Neue Bold through fontconfig), centred on (cx, cy), with
// an ink outline of width outline (0 for none).
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
           double outline = 0.0);

// Local y-down frame centred in a w x h picture and scaled by s, so shapes can be drawn around (0, 0)
// in a reference size and fitted to the picture. Restores the matrix when it goes out of scope.
class CentreFrame {
public:
    CentreFrame(cairo_t* cr, int w, int h, double s = 1.0);
    ~CentreFrame();
    CentreFrame(const CentreFrame&) = delete;
    CentreFrame& operator=(const CentreFrame&) = delete;

private:
    cairo_t* cr_;
};

// Saves the Cairo state and restores it when it goes out of scope.
class SaveGuard {
public:
    explicit SaveGuard(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~SaveGuard() { cairo_restore(cr_); }
    SaveGuard(const SaveGuard&) = delete;
    SaveGuard& operator=(const SaveGuard&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace assets::style
