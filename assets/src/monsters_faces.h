#pragma once
// The animated face frames shared by the four monsters: eyelid frames over the eye, mouth
// frames and eyebrow frames. Each draws in the current matrix, y up.

#include "monsters_kit.h"

namespace assets::monsters {

// Eyelid frame 1..16 over an eye of radii (rx, ry) centred at (cx, cy); lids take colour skin.
// mirrored draws the right-hand eye (squints point the other way).
//  1..5  open, the upper lid settling from fully open (1) to the resting lid (5)
//  6..10 a blink closing, 10 shut
//  11 half-closed, 12 narrowed (both lids), 13 squeezed shut, 14 squeezed hard, 15 squeezed with
//  tears, 16 open and crying
void drawEyeFrame(cairo_t* cr, double cx, double cy, double rx, double ry, kit::Rgb skin, int frame,
                  bool mirrored);

// Mouth frame 1..17 centred at the origin; hw is the half width of the resting smile. Units are
// as the mouth looks at rest.
//  1 cough (open), 2 cough (pressed), 3 big grin, 4 tongue out, 5 curious little "o", 6 open
//  "ah" (breathing, sobbing), 7 surprised, 8 "ooh", 9 worried, 10 "eek" (teeth), 11 neutral,
//  12 grimace, 13 hard grimace, 14 resting smile, 15..17 laughing, ever wider
void drawMouth(cairo_t* cr, int frame, double hw, kit::Rgb skin);

// Eyebrow frame 1..6 centred at the origin (mirrored for the right brow, inner end towards the
// nose): 1 raised high, 2 raised, 3 worried, 4 frowning, 5 resting, 6 lowered.
void drawBrow(cairo_t* cr, int frame, bool mirrored, kit::Rgb color);

// A light blue tear drop with its tip at the top, centre of the round part at (x, y).
void drawTear(cairo_t* cr, double x, double y, double r);

}  // namespace assets::monsters
