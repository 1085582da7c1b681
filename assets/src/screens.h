#pragma once
// The screens' pictures, one area per file: the title and selection, the treatment frame shared by
// the three treatment scenes, and the drawing studio. Sizes are pixels of the 768 x 1024 reference
// frame at design scale 1 (see assets/README.md for the ones that take part in hit tests).

#include "Pack.h"
#include "Style.h"

#include <functional>

namespace assets::screens {

void registerTitle(Pack& pack);    // title background, logo, play, hand, birds, alert, shelf, icon
void registerFrame(Pack& pack);    // menu buttons, tool box, star, arrow, overlay, close-up frames
void registerStudio(Pack& pack);   // panels, tabs, brushes, pencils, eraser, lock, clip art
void registerGate(Pack& pack);     // the grown-up gate: card, circles, digits, answers and its sounds
void registerGallery(Pack& pack);  // the kept drawings: gallery button, thumbnail frame, empty easel, share

// Shared pieces.
// A round glossy button filling a w x h picture, in colour c, with icon drawn in a unit space
// (-1..1 across the button face, y down).
void roundButton(cairo_t* cr, int w, int h, style::Rgb c, const std::function<void(cairo_t*)>& icon);
// Fills the current path with white, outlined in ink (for icons on buttons), width in unit space.
void iconFill(cairo_t* cr, double line);
// A five-pointed golden star with gloss, centred at (cx, cy) with outer radius r.
void goldStar(cairo_t* cr, double cx, double cy, double r);

}  // namespace assets::screens
