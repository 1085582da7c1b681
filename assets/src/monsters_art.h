#pragma once
// The monsters' looks (colours and eye sizes), where each part hangs, and the drawing of each part at
// its place in design units (y up). monsters_parts.cpp sizes, frames and assembles them.

#include "monsters_parts.h"

namespace assets::monsters::art {

struct Look {
    kit::Rgb skin, belly, spots, hair, horn, nose, iris, inner;
    double eyeRx, eyeRy, irisR, mouthHw;
};

// Anchors in rig order: body, face, nose, ear L, ear R, eyeball L, eyeball R, white L, white R,
// eye animation L, R, eyebrow L, R, hair, horn L, horn R, lips, moustache, hand.
struct AnchorSet {
    Point body, face, nose, earL, earR, eyeballL, eyeballR, whiteL, whiteR, animL, animR, browL,
        browR, hair, hornL, hornR, lips, moustache, hand;
};

const Look& look(int m);             // m in 1..4
const AnchorSet& anchorsOf(int m);  // m in 1..4

void drawFace(cairo_t* cr, int m);
void drawBody(cairo_t* cr, int m);
void drawEar(cairo_t* cr, int m, bool left);
void drawHorn(cairo_t* cr, int m, bool left);
void drawHair(cairo_t* cr, int m);
void drawWhite(cairo_t* cr, int m, bool left);
void drawEyeball(cairo_t* cr, int m, bool left);
void drawNose(cairo_t* cr, int m);
void drawMoustache(cairo_t* cr, int m);
void drawLips(cairo_t* cr, int m, int frame);
void drawHand(cairo_t* cr, int m);

}  // namespace assets::monsters::art
