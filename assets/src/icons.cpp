// The application icon for desktops: the one-eyed green monster with a plaster on a sky tile and a
// red-cross badge, at the sizes of the hicolor icon theme and as SVG. Not part of the game's pack;
// `fezzy-assets --icons DIR` writes them as fezzy-doctor-SIZE.png and fezzy-doctor.svg.
#include "Pack.h"
#include "monsters_parts.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace assets {

namespace {

using namespace style;

// Everything is drawn in a 256 x 256 reference square and scaled to the picture.
constexpr double kRef = 256.0;

// The rounded tile behind the monster.
void drawTile(cairo_t* cr, double line) {
    roundRectPath(cr, 10, 10, kRef - 20, kRef - 20, 54);
    gradientFill(cr, lighter(kSky, 0.2), kTeal, 10, kRef - 10, line);
    roundRectPath(cr, 22, 22, kRef - 44, kRef - 44, 44);
    strokeLine(cr, kWhite, line * 0.8, 0.55);
}

// A tan plaster across the top right of the head.
void drawPlaster(cairo_t* cr, double cx, double cy, double line, bool detail) {
    SaveGuard g(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.55);
    roundRectPath(cr, -44, -15, 88, 30, 14);
    flatFill(cr, hex(0xf5c89a), line);
    if (!detail) return;
    roundRectPath(cr, -15, -10, 30, 20, 5);
    flatFill(cr, hex(0xe9ad78), line * 0.6);
    for (double x : {-32.0, -26.0, 26.0, 32.0})
        for (double y : {-5.0, 5.0}) {
            circlePath(cr, x, y, 1.8);
            setColor(cr, hex(0xd29466));
            cairo_fill(cr);
        }
}

// A white round badge with a red cross in the bottom right corner.
void drawBadge(cairo_t* cr, double line) {
    const double cx = 200, cy = 200, r = 34;
    circlePath(cr, cx, cy, r);
    shadeFill(cr, kWhite, cx - 14, cy - 16, r * 1.6, line);
    cairo_rectangle(cr, cx - 21, cy - 7.5, 42, 15);
    cairo_rectangle(cr, cx - 7.5, cy - 21, 15, 42);
    setColor(cr, kRed);
    cairo_fill(cr);
}

// The detailed icon (48 px and up): the selection screen's monster head.
void drawDetailed(cairo_t* cr) {
    drawTile(cr, 7);
    double x0, y0, x1, y1;
    monsters::assembledBounds(1, x0, y0, x1, y1);
    y0 = monsters::anchor(1, monsters::Part::Face).y - 230;
    {
        SaveGuard g(cr);
        roundRectPath(cr, 14, 14, kRef - 28, kRef - 28, 50);
        cairo_clip(cr);
        const double s = std::min(206 / (x1 - x0), 196 / (y1 - y0));
        cairo_translate(cr, kRef / 2, 132);
        cairo_scale(cr, s, -s);
        cairo_translate(cr, -(x0 + x1) / 2, -(y0 + y1) / 2);
        monsters::drawHead(cr, 1);
    }
    drawPlaster(cr, 166, 92, 4, true);
    drawBadge(cr, 6);
}

// The small icon (up to 32 px): the same picture with fewer, bolder shapes, so it stays readable.
void drawSimple(cairo_t* cr) {
    drawTile(cr, 12);
    const double cx = kRef / 2, cy = 142;
    circlePath(cr, cx, cy, 86);
    shadeFill(cr, kGreen, cx - 30, cy - 36, 130, 12);
    circlePath(cr, cx, cy - 12, 40);
    flatFill(cr, kWhite, 10);
    circlePath(cr, cx + 4, cy - 10, 22);
    setColor(cr, kBlue);
    cairo_fill(cr);
    circlePath(cr, cx + 4, cy - 10, 10);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 30, 30, 0.2 * M_PI, 0.8 * M_PI);
    strokeLine(cr, kInk, 11);
    drawPlaster(cr, 176, 82, 9, false);
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The detailed icon as SVG for the theme's scalable folder.
bool writeSvg(std::vector<uint8_t>& out) {
    out.clear();
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendBytes, &out, kRef, kRef);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_t* cr = cairo_create(surface);
    drawDetailed(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return drawn && written && !out.empty();
}

}  // namespace

void registerIcons(Pack& pack) {
    pack.file("fezzy-doctor.svg", writeSvg);
    // The hicolor theme's sizes, and 180 and 192 for the web page (its home-screen icon and manifest).
    for (int size : {16, 22, 24, 32, 48, 64, 128, 180, 192, 256, 512}) {
        pack.picture("fezzy-doctor-" + std::to_string(size) + ".png", size, size,
                     [](cairo_t* cr, int w, int h) {
                         SaveGuard g(cr);
                         cairo_scale(cr, w / kRef, h / kRef);
                         if (w <= 32)
                             drawSimple(cr);
                         else
                             drawDetailed(cr);
                     });
    }
}

}  // namespace assets
