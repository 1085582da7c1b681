/*
 * Draws the pieces that the screens' pictures share and runs the registration of each area on one
 * Pack. A button is built from the back forward, from shadow and face through rim and icon to the
 * gloss on top. The icon is a callback that usually fills its shapes through iconFill.
 */
#include "screens.h"

namespace assets {

namespace screens {

using namespace style;

void iconFill(cairo_t* cr, double line) {
    setColor(cr, kWhite);
    // The fill keeps the path so that the stroke can outline the same shape; the stroke then
    // clears it.
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void roundButton(cairo_t* cr, int w, int h, Rgb c, const std::function<void(cairo_t*)>& icon) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - kLine;
    dropShadow(cr, cx, cy + r * 0.12, r * 1.0, r * 0.95, 0.3);
    circlePath(cr, cx, cy - 2, r * 0.97);
    shadeFill(cr, c, cx - r * 0.35, cy - r * 0.45, r * 1.6, kLine);
    // A lighter inner ring gives the button its raised rim.
    circlePath(cr, cx, cy - 2, r * 0.8);
    strokeLine(cr, lighter(c, 0.45), r * 0.06, 0.9);
    {
        SaveGuard g(cr);
        cairo_translate(cr, cx, cy - 2);
        // Line widths scale with the icon too: with r = 40, a width of 0.13 comes out near 3.2
        // pixels.
        cairo_scale(cr, r * 0.62, r * 0.62);
        icon(cr);
    }
    gloss(cr, cx - r * 0.25, cy - r * 0.55, r * 0.5, r * 0.22, 0.6);
}

void goldStar(cairo_t* cr, double cx, double cy, double r) {
    starPath(cr, cx, cy + r * 0.06, r, r * 0.48, 5, 0.16);
    shadeFill(cr, kGold, cx - r * 0.3, cy - r * 0.35, r * 1.4, std::max(2.0, r * 0.09));
    starPath(cr, cx, cy + r * 0.06, r * 0.62, r * 0.3, 5, 0.2);
    setColor(cr, lighter(kGold, 0.45), 0.8);
    cairo_fill(cr);
    gloss(cr, cx - r * 0.22, cy - r * 0.3, r * 0.3, r * 0.18, 0.8);
}

}  // namespace screens

void registerScreens(Pack& pack) {
    screens::registerTitle(pack);
    screens::registerFrame(pack);
    screens::registerStudio(pack);
    screens::registerGate(pack);
    screens::registerGallery(pack);
}

}  // namespace assets
