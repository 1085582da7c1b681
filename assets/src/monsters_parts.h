#pragma once
// The four monsters as parts: where each part hangs (its anchor, in design units with y up),
// how big its picture is, and how to draw it at its place. The pictures of the pack, the
// selection portraits and the assembled preview are all drawn from these.

#include "monsters_kit.h"

#include <string>
#include <vector>

namespace assets::monsters {

enum class Part {
    Body, Hair, HornLeft, HornRight, EarLeft, EarRight, Face, WhiteLeft, WhiteRight,
    EyeballLeft, EyeballRight, EyeAnimLeft, EyeAnimRight, Nose, BrowLeft, BrowRight, Lips,
    Moustache, Hand
};

struct Point {
    double x, y;
};
struct Size {
    int w, h;
};

// Lips pictures are drawn this much larger than they look at rest: the resting face shows them
// at design scale 0.7, the curious face at 1.0.
constexpr double kLipsRestScale = 0.7;

// The point where part p of monster m (1..4) hangs, design units, y up.
Point anchor(int m, Part p);
// The pixel size of the part's picture (design units at design scale 1).
Size pictureSize(int m, Part p);
// Draws part p of monster m at its place; the current matrix must map design units (y up).
// frame is the eye (1..16), lips (1..17) or eyebrow (1..6) frame; other parts ignore it.
void drawPart(cairo_t* cr, int m, Part p, int frame);

// One part as the rig places it at rest: which part, which frame, its scale about its anchor.
struct Placed {
    Part part;
    int frame;
    double scale;
};
// The visible parts of monster m at rest (lips frame 14 at 0.7, eyes frame 5, eyebrows frame 5),
// in drawing order; hidden placeholders are left out.
std::vector<Placed> restPose(int m);
// Draws the whole monster at rest in design units (y up), parts in rig order.
void drawAssembled(cairo_t* cr, int m);
// Draws only the head (everything but body and hand) at rest.
void drawHead(cairo_t* cr, int m);
// The design-space box (x0, y0, x1, y1) that holds the assembled monster at rest.
void assembledBounds(int m, double& x0, double& y0, double& x1, double& y1);

// Skin colour of monster m, for pictures that show its hand or face in close-ups.
kit::Rgb skinColor(int m);

}  // namespace assets::monsters
