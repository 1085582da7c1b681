// The kept drawings: the title's gallery button, the picture frame every thumbnail sits in, the empty easel
// of a gallery with nothing kept yet, and the studio's share button.
#include "screens.h"

#include <array>
#include <cmath>

namespace assets::screens {

namespace {

using namespace style;

constexpr double kIconLine = 0.13;

// A small framed picture: a hill under a sun, the sign of a picture kept.
void framedPictureIcon(cairo_t* cr) {
    roundRectPath(cr, -0.8, -0.66, 1.6, 1.32, 0.16);
    iconFill(cr, kIconLine);
    cairo_rectangle(cr, -0.58, -0.44, 1.16, 0.88);
    setColor(cr, kSky);
    cairo_fill(cr);
    cairo_move_to(cr, -0.58, 0.44);
    cairo_curve_to(cr, -0.3, -0.05, 0.05, -0.05, 0.2, 0.2);
    cairo_curve_to(cr, 0.32, 0.05, 0.48, 0.05, 0.58, 0.16);
    cairo_line_to(cr, 0.58, 0.44);
    cairo_close_path(cr);
    setColor(cr, kGreen);
    cairo_fill(cr);
    circlePath(cr, 0.3, -0.18, 0.14);
    setColor(cr, kYellow);
    cairo_fill(cr);
    roundRectPath(cr, -0.8, -0.66, 1.6, 1.32, 0.16);
    strokeLine(cr, kInk, kIconLine);
}

// An arrow leaving an open tray: the picture goes out of the game.
void shareIcon(cairo_t* cr) {
    cairo_move_to(cr, -0.7, 0.05);
    cairo_line_to(cr, -0.7, 0.7);
    cairo_line_to(cr, 0.7, 0.7);
    cairo_line_to(cr, 0.7, 0.05);
    strokeLine(cr, kInk, 0.36);
    cairo_move_to(cr, -0.7, 0.05);
    cairo_line_to(cr, -0.7, 0.7);
    cairo_line_to(cr, 0.7, 0.7);
    cairo_line_to(cr, 0.7, 0.05);
    strokeLine(cr, kWhite, 0.18);
    cairo_move_to(cr, 0, 0.35);
    cairo_line_to(cr, 0, -0.45);
    strokeLine(cr, kInk, 0.36);
    cairo_move_to(cr, -0.38, -0.2);
    cairo_line_to(cr, 0, -0.72);
    cairo_line_to(cr, 0.38, -0.2);
    cairo_close_path(cr);
    iconFill(cr, kIconLine);
    cairo_move_to(cr, 0, 0.35);
    cairo_line_to(cr, 0, -0.3);
    strokeLine(cr, kWhite, 0.18);
}

// A wooden frame with a clear opening (the thumbnail shows through it) and a small gold star on top.
void pictureFrame(cairo_t* cr, int w, int h) {
    const double b = 22;  // the frame's width
    dropShadow(cr, w / 2.0, h - 8, w * 0.44, 8, 0.25);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundRectPath(cr, 4, 4, w - 8, h - 14, 18);
    roundRectPath(cr, 4 + b, 4 + b, w - 8 - 2 * b, h - 14 - 2 * b, 6);
    gradientFill(cr, lighter(kWood, 0.2), darker(kWood, 0.15), 4, h - 10, kLine);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    roundRectPath(cr, 4 + b * 0.45, 4 + b * 0.45, w - 8 - b * 0.9, h - 14 - b * 0.9, 12);
    strokeLine(cr, kBrown, 2, 0.5);
    for (double x : {4.0 + b / 2, w - 4.0 - b / 2}) {
        for (double y : {4.0 + b / 2, h - 10.0 - b / 2}) {
            circlePath(cr, x, y, 4);
            setColor(cr, kGold);
            cairo_fill(cr);
        }
    }
}

// An easel with an empty canvas and a brush leaning on it: nothing kept yet, paint something.
void emptyEasel(cairo_t* cr, int w, int h) {
    CentreFrame frame(cr, w, h, w / 300.0);
    dropShadow(cr, 0, 180, 110, 12, 0.25);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, s * 30, -150);
        cairo_line_to(cr, s * 100, 180);
        strokeLine(cr, kInk, 20);
        cairo_move_to(cr, s * 30, -150);
        cairo_line_to(cr, s * 100, 180);
        strokeLine(cr, kWood, 12);
    }
    cairo_move_to(cr, 0, -160);
    cairo_line_to(cr, 0, 170);
    strokeLine(cr, kInk, 18);
    cairo_move_to(cr, 0, -160);
    cairo_line_to(cr, 0, 170);
    strokeLine(cr, darker(kWood, 0.1), 10);
    roundRectPath(cr, -110, -130, 220, 190, 10);
    flatFill(cr, kWhite, kLine);
    roundRectPath(cr, -120, 60, 240, 22, 8);
    shadeFill(cr, kWood, -40, 60, 120, kLine);
    // The brush, with a drop of colour on its tip.
    cairo_move_to(cr, 60, 30);
    cairo_line_to(cr, 130, -70);
    strokeLine(cr, kInk, 16);
    cairo_move_to(cr, 60, 30);
    cairo_line_to(cr, 130, -70);
    strokeLine(cr, kRed, 9);
    ellipsePath(cr, 52, 42, 12, 18);
    shadeFill(cr, kBlue, 48, 36, 20, kThin);
    // A few sparkles that say "your turn".
    for (const auto& [x, y, r] : {std::array<double, 3>{-70, -95, 14}, {-30, -40, 9}, {20, -80, 11}}) {
        starPath(cr, x, y, r, r * 0.45, 4, 0.1);
        setColor(cr, kGold, 0.9);
        cairo_fill(cr);
    }
}

}  // namespace

void registerGallery(Pack& pack) {
    pack.picture("gallery_button.png", 120, 120,
                 [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kPurple, framedPictureIcon); });
    pack.picture("gallery_share.png", 100, 100,
                 [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kBlue, shareIcon); });
    // 240 x 320 design units: a 2:3 thumbnail in the opening (the anisotropic design scale brings it back).
    pack.picture("gallery_frame.png", 240, 320, [](cairo_t* cr, int w, int h) { pictureFrame(cr, w, h); });
    pack.picture("gallery_empty.png", 300, 400, [](cairo_t* cr, int w, int h) { emptyEasel(cr, w, h); });
}

}  // namespace assets::screens
