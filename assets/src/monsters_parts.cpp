// The four monsters' parts: where each hangs, the size of its picture (cut around its anchor to hold
// every frame), the drawing of any part and frame, and the monster assembled at rest. The looks and the
// drawing of each part are in monsters_art.cpp.
#include "monsters_parts.h"

#include "monsters_art.h"
#include "monsters_faces.h"

#include <cmath>

namespace assets::monsters {

using namespace kit;
using art::anchorsOf;
using art::look;

// The switch has no default, so a compiler with switch warnings on can point out a new Part that
// lacks a case. The return after it is reached only by a value that names no Part, and falls back
// to the face.
Point anchor(int m, Part p) {
    const art::AnchorSet& A = anchorsOf(m);
    switch (p) {
    case Part::Body: return A.body;
    case Part::Face: return A.face;
    case Part::Nose: return A.nose;
    case Part::EarLeft: return A.earL;
    case Part::EarRight: return A.earR;
    case Part::EyeballLeft: return A.eyeballL;
    case Part::EyeballRight: return A.eyeballR;
    case Part::WhiteLeft: return A.whiteL;
    case Part::WhiteRight: return A.whiteR;
    case Part::EyeAnimLeft: return A.animL;
    case Part::EyeAnimRight: return A.animR;
    case Part::BrowLeft: return A.browL;
    case Part::BrowRight: return A.browR;
    case Part::Hair: return A.hair;
    case Part::HornLeft: return A.hornL;
    case Part::HornRight: return A.hornR;
    case Part::Lips: return A.lips;
    case Part::Moustache: return A.moustache;
    case Part::Hand: return A.hand;
    }
    return A.face;
}

namespace {

int frameCount(Part p) {
    switch (p) {
    case Part::EyeAnimLeft:
    case Part::EyeAnimRight: return 16;
    case Part::BrowLeft:
    case Part::BrowRight: return 6;
    case Part::Lips: return 17;
    default: return 1;
    }
}

// Each picture is cut symmetrically around its anchor, just big enough for the ink of every frame
// of the part plus a small margin, so a frame set shares one size and no stroke is clipped.
Size measure(int m, Part p) {
    // The recording surface has no bounds, so nothing is cut off while measuring. The matrix puts
    // the anchor at the device origin, which makes the ink extents direct distances from the
    // anchor.
    const Point a = anchor(m, p);
    double hx = 8, hy = 8;
    const int frames = frameCount(p);
    for (int f = 1; f <= frames; ++f) {
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        cairo_t* cr = cairo_create(rec);
        cairo_scale(cr, 1, -1);
        cairo_translate(cr, -a.x, -a.y);
        // Parts with a single picture are drawn with frame 0, the same number restPose gives them.
        drawPart(cr, m, p, frames > 1 ? f : 0);
        cairo_destroy(cr);
        double x, y, w, h;
        cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
        cairo_surface_destroy(rec);
        // A frame that leaves no ink is skipped. If no frame leaves any, the starting half sizes
        // of 8 stand and the picture is 20 x 20.
        if (w > 0 && h > 0) {
            // The farther side decides the half width, because the anchor must stay at the
            // picture's centre. Ink from -30.2 to 41.5 gives hx = 41.5, and so a width of 2 * 42 +
            // 4 = 88.
            hx = std::max({hx, -x, x + w});
            hy = std::max({hy, -y, y + h});
        }
    }
    return {2 * static_cast<int>(std::ceil(hx)) + 4, 2 * static_cast<int>(std::ceil(hy)) + 4};
}

// Hand must stay the last enumerator of Part, and the values must run from 0 without gaps, or the
// size table would miss parts.
constexpr int kParts = static_cast<int>(Part::Hand) + 1;

struct SizeTable {
    Size sizes[4][kParts];
    SizeTable() {
        for (int m = 1; m <= 4; ++m)
            for (int i = 0; i < kParts; ++i) sizes[m - 1][i] = measure(m, static_cast<Part>(i));
    }
};

}  // namespace

// The first call measures all parts of all four monsters by drawing them, and later calls only
// read the table. drawPart must therefore never call pictureSize, since that would re-enter the
// table while it is being built. m must be 1..4, as it indexes the table unchecked.
Size pictureSize(int m, Part p) {
    static const SizeTable table;  // thread-safe one-time measurement
    return table.sizes[m - 1][static_cast<int>(p)];
}

void drawPart(cairo_t* cr, int m, Part p, int frame) {
    const art::Look& L = look(m);
    switch (p) {
    case Part::Body: art::drawBody(cr, m); break;
    case Part::Face: art::drawFace(cr, m); break;
    case Part::EarLeft: art::drawEar(cr, m, true); break;
    case Part::EarRight: art::drawEar(cr, m, false); break;
    case Part::HornLeft: art::drawHorn(cr, m, true); break;
    case Part::HornRight: art::drawHorn(cr, m, false); break;
    case Part::Hair: art::drawHair(cr, m); break;
    case Part::WhiteLeft: art::drawWhite(cr, m, true); break;
    case Part::WhiteRight: art::drawWhite(cr, m, false); break;
    case Part::EyeballLeft: art::drawEyeball(cr, m, true); break;
    case Part::EyeballRight: art::drawEyeball(cr, m, false); break;
    case Part::EyeAnimLeft: {
        // The lids are centred on the white, which they have to cover, and not on the animation's
        // own anchor. That anchor only decides where the picture is cut and what it scales about.
        const Point a = anchorsOf(m).whiteL;
        drawEyeFrame(cr, a.x, a.y, L.eyeRx, L.eyeRy, L.skin, frame, false);
        break;
    }
    case Part::EyeAnimRight: {
        const Point a = anchorsOf(m).whiteR;
        drawEyeFrame(cr, a.x, a.y, L.eyeRx, L.eyeRy, L.skin, frame, true);
        break;
    }
    case Part::Nose: art::drawNose(cr, m); break;
    case Part::BrowLeft:
    case Part::BrowRight: {
        const Point a = anchor(m, p);
        // drawBrow works around the origin, so the origin is moved to the brow's anchor first.
        cairo_save(cr);
        cairo_translate(cr, a.x, a.y);
        drawBrow(cr, frame, p == Part::BrowRight, darker(L.hair, 0.15));
        cairo_restore(cr);
        break;
    }
    case Part::Lips: art::drawLips(cr, m, frame); break;
    case Part::Moustache: art::drawMoustache(cr, m); break;
    case Part::Hand: art::drawHand(cr, m); break;
    }
}

// The list is in painting order, so a later part covers an earlier one. Monster 2's hair and horns
// and the ears of monsters 1 and 2 go behind the face, while monster 3's hair and the ears of 3
// and 4 go over it. Monster 1 has one eye, built from the left-hand parts alone, and no nose. Its
// single horn comes after the eye.
std::vector<Placed> restPose(int m) {
    std::vector<Placed> v;
    v.push_back({Part::Body, 0, 1});
    if (m == 2) {
        v.push_back({Part::Hair, 0, 1});
        v.push_back({Part::HornLeft, 0, 1});
        v.push_back({Part::HornRight, 0, 1});
    }
    if (m == 1 || m == 2) {
        v.push_back({Part::EarLeft, 0, 1});
        v.push_back({Part::EarRight, 0, 1});
    }
    v.push_back({Part::Face, 0, 1});
    if (m == 3) v.push_back({Part::Hair, 0, 1});
    if (m == 3 || m == 4) {
        v.push_back({Part::EarLeft, 0, 1});
        v.push_back({Part::EarRight, 0, 1});
    }
    v.push_back({Part::WhiteLeft, 0, 1});
    if (m != 1) v.push_back({Part::WhiteRight, 0, 1});
    v.push_back({Part::EyeballLeft, 0, 1});
    if (m != 1) v.push_back({Part::EyeballRight, 0, 1});
    v.push_back({Part::EyeAnimLeft, 5, 1});
    if (m != 1) v.push_back({Part::EyeAnimRight, 5, 1});
    if (m != 1) v.push_back({Part::Nose, 0, 1});
    if (m == 3) {
        v.push_back({Part::BrowLeft, 5, 1});
        v.push_back({Part::BrowRight, 5, 1});
    }
    if (m == 1) v.push_back({Part::HornLeft, 0, 1});
    v.push_back({Part::Lips, 14, kLipsRestScale});
    if (m == 2) v.push_back({Part::Moustache, 0, 1});
    return v;
}

namespace {
void drawPlaced(cairo_t* cr, int m, const Placed& pl) {
    const Point a = anchor(m, pl.part);
    cairo_save(cr);
    // Moving to the anchor, scaling and moving back keeps the anchor fixed. The clip is set after
    // this, so it shrinks with the part: at 0.7, a picture 100 wide covers 70 units.
    cairo_translate(cr, a.x, a.y);
    cairo_scale(cr, pl.scale, pl.scale);
    cairo_translate(cr, -a.x, -a.y);
    // Clip to the picture's own rectangle so the preview shows what the pack's picture holds.
    const Size s = pictureSize(m, pl.part);
    cairo_rectangle(cr, a.x - s.w / 2.0, a.y - s.h / 2.0, s.w, s.h);
    cairo_clip(cr);
    drawPart(cr, m, pl.part, pl.frame);
    cairo_restore(cr);
}
}  // namespace

void drawAssembled(cairo_t* cr, int m) {
    for (const Placed& pl : restPose(m)) drawPlaced(cr, m, pl);
}

void drawHead(cairo_t* cr, int m) {
    for (const Placed& pl : restPose(m))
        if (pl.part != Part::Body) drawPlaced(cr, m, pl);
}

void assembledBounds(int m, double& x0, double& y0, double& x1, double& y1) {
    // The box starts inside out so that the first part sets all four sides; restPose always lists
    // the body, so it never stays that way. Sides come from scaled picture sizes, margins
    // included, so the box is a little larger than the ink.
    x0 = y0 = 1e9;
    x1 = y1 = -1e9;
    for (const Placed& pl : restPose(m)) {
        const Point a = anchor(m, pl.part);
        const Size s = pictureSize(m, pl.part);
        x0 = std::min(x0, a.x - s.w * pl.scale / 2);
        x1 = std::max(x1, a.x + s.w * pl.scale / 2);
        y0 = std::min(y0, a.y - s.h * pl.scale / 2);
        y1 = std::max(y1, a.y + s.h * pl.scale / 2);
    }
}

Rgb skinColor(int m) { return look(m).skin; }

}  // namespace assets::monsters
