// The frame around the treatment scenes: the pop-up menu's buttons (also used by the title,
// selection and studio), the tool box on its thread, gold stars, the indicator arrow, the dark
// overlay, the plaster chooser's board, the paint button and the app icon.
#include "screens.h"

#include <cmath>

namespace assets::screens {

namespace {

using namespace style;

constexpr double kIconLine = 0.13;

void arrowIcon(cairo_t* cr, bool right) {
    SaveGuard g(cr);
    if (!right) cairo_scale(cr, -1, 1);
    cairo_move_to(cr, -0.85, -0.3);
    cairo_line_to(cr, 0.05, -0.3);
    cairo_line_to(cr, 0.05, -0.8);
    cairo_line_to(cr, 0.95, 0);
    cairo_line_to(cr, 0.05, 0.8);
    cairo_line_to(cr, 0.05, 0.3);
    cairo_line_to(cr, -0.85, 0.3);
    cairo_close_path(cr);
    iconFill(cr, kIconLine);
}

void houseIcon(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.95);
    cairo_line_to(cr, 0.95, -0.05);
    cairo_line_to(cr, 0.68, -0.05);
    cairo_line_to(cr, 0.68, 0.85);
    cairo_line_to(cr, -0.68, 0.85);
    cairo_line_to(cr, -0.68, -0.05);
    cairo_line_to(cr, -0.95, -0.05);
    cairo_close_path(cr);
    iconFill(cr, kIconLine);
    roundRectPath(cr, -0.2, 0.25, 0.4, 0.6, 0.12);
    flatFill(cr, kOrange, kIconLine * 0.8);
}

void monsterIcon(cairo_t* cr) {
    // A friendly one-eyed face: the choice of patient.
    cairo_move_to(cr, -0.15, -0.75);
    cairo_line_to(cr, 0, -1.05);
    cairo_line_to(cr, 0.15, -0.75);
    cairo_close_path(cr);
    iconFill(cr, kIconLine * 0.8);
    ellipsePath(cr, 0, 0.05, 0.85, 0.8);
    iconFill(cr, kIconLine);
    circlePath(cr, 0, -0.15, 0.32);
    flatFill(cr, kWhite, kIconLine * 0.7);
    circlePath(cr, 0.05, -0.12, 0.15);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_arc(cr, 0, 0.3, 0.35, 0.2 * M_PI, 0.8 * M_PI);
    strokeLine(cr, kInk, kIconLine);
}

void speakerIcon(cairo_t* cr, bool on) {
    cairo_move_to(cr, -0.9, -0.3);
    cairo_line_to(cr, -0.45, -0.3);
    cairo_line_to(cr, 0.05, -0.8);
    cairo_line_to(cr, 0.05, 0.8);
    cairo_line_to(cr, -0.45, 0.3);
    cairo_line_to(cr, -0.9, 0.3);
    cairo_close_path(cr);
    iconFill(cr, kIconLine);
    if (on) {
        for (int k = 0; k < 2; ++k) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0.05, 0, 0.42 + 0.35 * k, -0.3 * M_PI, 0.3 * M_PI);
            strokeLine(cr, kInk, 0.26);
            cairo_arc(cr, 0.05, 0, 0.42 + 0.35 * k, -0.3 * M_PI, 0.3 * M_PI);
            strokeLine(cr, kWhite, 0.12);
        }
    } else {
        for (int pass = 0; pass < 2; ++pass) {
            cairo_move_to(cr, 0.35, -0.35);
            cairo_line_to(cr, 0.95, 0.35);
            cairo_move_to(cr, 0.95, -0.35);
            cairo_line_to(cr, 0.35, 0.35);
            strokeLine(cr, pass == 0 ? kInk : kWhite, pass == 0 ? 0.3 : 0.15);
        }
    }
}

void menuIcon(cairo_t* cr) {
    for (int k = -1; k <= 1; ++k) {
        roundRectPath(cr, -0.8, k * 0.55 - 0.14, 1.6, 0.28, 0.14);
        iconFill(cr, kIconLine * 0.8);
    }
}

void starIcon(cairo_t* cr) {
    starPath(cr, 0, 0.05, 0.95, 0.45, 5, 0.15);
    iconFill(cr, kIconLine);
}

// The tool box: a red case with a white cross.
void boxBody(cairo_t* cr, double x, double y, double w, double h, bool open) {
    roundRectPath(cr, x, y, w, h, 18);
    gradientFill(cr, kRed, darker(kRed, 0.25), y, y + h, kLine);
    roundRectPath(cr, x + 8, y + 8, w - 16, h * 0.22, 10);
    setColor(cr, lighter(kRed, 0.3), 0.7);
    cairo_fill(cr);
    const double cx = x + w / 2, cy = y + h * (open ? 0.58 : 0.55), s = std::min(w, h) * 0.18;
    cairo_rectangle(cr, cx - s, cy - s * 0.35, 2 * s, s * 0.7);
    cairo_rectangle(cr, cx - s * 0.35, cy - s, s * 0.7, 2 * s);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

void registerButtons(Pack& pack) {
    // Menu items: 100 px, so the open menu's items, 110 to 130 units apart, never overlap (at the
    // uniform design scale 100 px cover 106 units of the width).
    const int s = 100;
    pack.picture("set_0.png", s, s, [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kOrange, menuIcon); });
    pack.picture("set_1.png", s, s, [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kGreen, houseIcon); });
    pack.picture("set_2.png", s, s, [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kPurple, monsterIcon); });
    pack.picture("set_3.png", s, s, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, kBlue, [](cairo_t* c) { arrowIcon(c, false); });
    });
    pack.picture("set_4.png", s, s, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, kBlue, [](cairo_t* c) { arrowIcon(c, true); });
    });
    pack.picture("set_5.png", s, s, [](cairo_t* cr, int w, int h) { roundButton(cr, w, h, kYellow, starIcon); });
    pack.picture("set_6.png", s, s, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, kTeal, [](cairo_t* c) { speakerIcon(c, true); });
    });
    pack.picture("set_7.png", s, s, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, kGrey, [](cairo_t* c) { speakerIcon(c, false); });
    });
    pack.picture("paint.png", 130, 130, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, kPink, [](cairo_t* c) {
            // A painter's palette with a brush.
            cairo_move_to(c, 0.1, -0.85);
            cairo_curve_to(c, 0.9, -0.85, 1.05, 0.1, 0.75, 0.5);
            cairo_curve_to(c, 0.5, 0.9, -0.5, 0.95, -0.85, 0.45);
            cairo_curve_to(c, -1.1, 0.0, -0.7, -0.85, 0.1, -0.85);
            cairo_close_path(c);
            cairo_new_sub_path(c);
            cairo_arc_negative(c, 0.25, 0.35, 0.16, 0, -2 * M_PI);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            iconFill(c, kIconLine);
            const Rgb dots[] = {kRed, kYellow, kGreen, kBlue};
            const double xy[][2] = {{-0.5, 0.1}, {-0.35, -0.45}, {0.15, -0.55}, {0.55, -0.2}};
            for (int k = 0; k < 4; ++k) {
                circlePath(c, xy[k][0], xy[k][1], 0.17);
                flatFill(c, dots[k], kIconLine * 0.6);
            }
        });
    });
}

void registerToolBox(Pack& pack) {
    // The closed case sits in the top-left corner; when the box opens, its lid stays up there and the
    // open tray drops to the bottom on two cords, the tools hanging in a column above it.
    pack.picture("phase1_toolbox_Close.png", 240, 180, [](cairo_t* cr, int w, int h) {
        dropShadow(cr, w / 2.0, h - 14, w * 0.45, 10);
        roundRectPath(cr, w / 2.0 - 40, 6, 80, 36, 14);
        strokeLine(cr, kInk, 16);
        roundRectPath(cr, w / 2.0 - 40, 6, 80, 36, 14);
        strokeLine(cr, kGrey, 8);
        boxBody(cr, 10, 30, w - 20, h - 46, false);
        cairo_move_to(cr, 12, 78);
        cairo_line_to(cr, w - 12, 78);
        strokeLine(cr, darker(kRed, 0.45), 4);
        roundRectPath(cr, w / 2.0 - 14, 70, 28, 18, 5);
        flatFill(cr, kGold, 3);
    });
    pack.picture("phase1_toolbox_Open1.png", 240, 150, [](cairo_t* cr, int w, int h) {
        // The opened case seen from the front with its lid folded back, empty inside.
        roundRectPath(cr, 18, 8, w - 36, 52, 14);
        gradientFill(cr, lighter(kRed, 0.15), kRed, 8, 60, kLine);
        roundRectPath(cr, 10, 50, w - 20, h - 62, 16);
        gradientFill(cr, kRed, darker(kRed, 0.25), 50, h - 12, kLine);
        roundRectPath(cr, 24, 58, w - 48, 34, 10);
        flatFill(cr, darker(kRed, 0.5), 3);
        const double cx = w / 2.0, cy = 118;
        cairo_rectangle(cr, cx - 16, cy - 6, 32, 12);
        cairo_rectangle(cr, cx - 6, cy - 16, 12, 32);
        setColor(cr, kWhite);
        cairo_fill(cr);
    });
    pack.picture("phase1_toolbox_Open.png", 250, 160, [](cairo_t* cr, int w, int h) {
        // The tray at the bottom: an open red box with the two cords tied to its handles.
        dropShadow(cr, w / 2.0, h - 10, w * 0.45, 9);
        roundRectPath(cr, 10, 30, w - 20, h - 44, 18);
        gradientFill(cr, kRed, darker(kRed, 0.25), 30, h - 14, kLine);
        ellipsePath(cr, w / 2.0, 34, w / 2.0 - 14, 14);
        flatFill(cr, darker(kRed, 0.55), 4);
        for (double x : {53.0, 197.0}) {
            circlePath(cr, x, 22, 12);
            strokeLine(cr, kInk, 9);
            circlePath(cr, x, 22, 12);
            strokeLine(cr, kGold, 4);
        }
        const double cx = w / 2.0, cy = 92;
        cairo_rectangle(cr, cx - 22, cy - 8, 44, 16);
        cairo_rectangle(cr, cx - 8, cy - 22, 16, 44);
        setColor(cr, kWhite);
        cairo_fill(cr);
    });
    pack.picture("phase1_toolbox_thread.png", 200, 900, [](cairo_t* cr, int w, int h) {
        // Two cords from the case down to the tray's handles (the tray hangs centred 100 units right
        // of the cords' left edge), with a bead every 120 units.
        for (double x : {28.0, 172.0}) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
            strokeLine(cr, kInk, 9);
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
            strokeLine(cr, kWood, 4.5);
            for (double y = 60; y < h - 20; y += 120) {
                circlePath(cr, x, y, 8);
                flatFill(cr, kYellow, 3);
            }
        }
    });
}

void registerMarkers(Pack& pack) {
    pack.picture("Gold-star.png", 100, 100, [](cairo_t* cr, int w, int h) { goldStar(cr, w / 2.0, h / 2.0, 45); });
    pack.picture("playarea_arrow_3.png", 130, 100, [](cairo_t* cr, int w, int h) {
        // Points right; the scenes turn it 90 degrees so it points down at the spot to treat.
        cairo_move_to(cr, 8, 32);
        cairo_line_to(cr, 68, 32);
        cairo_line_to(cr, 68, 8);
        cairo_line_to(cr, 122, 50);
        cairo_line_to(cr, 68, 92);
        cairo_line_to(cr, 68, 68);
        cairo_line_to(cr, 8, 68);
        cairo_close_path(cr);
        gradientFill(cr, kYellow, kOrange, 8, 92, kLine);
        gloss(cr, 50, 40, 34, 7, 0.6);
    });
    pack.picture("Icon@2x.png", 114, 114, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 3, 3, w - 6, h - 6, 24);
        gradientFill(cr, kSky, kTeal, 3, h - 3, 4);
        // A happy green patient with a plaster.
        ellipsePath(cr, w / 2.0, h * 0.6, 38, 34);
        shadeFill(cr, kGreen, w * 0.4, h * 0.48, 50, 4);
        circlePath(cr, w / 2.0, h * 0.52, 13);
        flatFill(cr, kWhite, 3);
        circlePath(cr, w / 2.0 + 2, h * 0.53, 6);
        setColor(cr, kInk);
        cairo_fill(cr);
        cairo_arc(cr, w / 2.0, h * 0.66, 14, 0.15 * M_PI, 0.85 * M_PI);
        strokeLine(cr, kInk, 3.5);
        {
            SaveGuard g(cr);
            cairo_translate(cr, w * 0.75, h * 0.25);
            cairo_rotate(cr, -0.6);
            roundRectPath(cr, -20, -8, 40, 16, 7);
            flatFill(cr, hex(0xf5c89a), 3);
        }
    });
    pack.picture("zoom_Transprent-Image.png", 768, 1024, [](cairo_t* cr, int w, int h) {
        setColor(cr, hex(0x1c1020), 0.62);
        cairo_paint(cr);
    });
    pack.picture("Xray_Pannle.png", 660, 500, [](cairo_t* cr, int w, int h) {
        // The plaster chooser: a board with nine soft pockets (3 x 3, 200 and 130 units apart)
        // under the nine plasters.
        dropShadow(cr, w / 2.0, h - 12, w * 0.46, 14, 0.3);
        roundRectPath(cr, 8, 8, w - 16, h - 24, 40);
        gradientFill(cr, hex(0xbfe9f7), hex(0x8fd0ea), 8, h - 16, kLine + 1);
        roundRectPath(cr, 24, 24, w - 48, h - 56, 28);
        strokeLine(cr, kWhite, 4, 0.7);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                roundRectPath(cr, w / 2.0 - 200 * (1 - col) - 85, h / 2.0 - 8 - 130 * (1 - row) - 55, 170, 110, 24);
                setColor(cr, kWhite, 0.45);
                cairo_fill(cr);
            }
    });
}

}  // namespace

void registerFrame(Pack& pack) {
    registerButtons(pack);
    registerToolBox(pack);
    registerMarkers(pack);
}

}  // namespace assets::screens
