// The first treatment scene's pictures: the room, the blanket, the plate, the injuries on the
// face (dust, boil, sore eyes, arrows), the six tools and their icons; the three close-up views
// are in treatment_phase1_views.cpp.
#include "monsters_parts.h"
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;

namespace {

// The room behind every treatment scene (y down), painted past the frame (kBleedW x kBleedH): the striped
// wall goes on above, the floor below, both on either side.
void drawRoom(cairo_t* cr, int w, int h) {
    using style::kBleedX, style::kBleedY, style::kFrameW, style::kFrameH, style::calmEdges;
    cairo_translate(cr, kBleedX, kBleedY);
    const double fw = kFrameW, fh = kFrameH;
    const double l = -kBleedX, r = fw + kBleedX, t = -kBleedY, b = fh + kBleedY;
    cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, fh);
    cairo_pattern_add_color_stop_rgb(wall, 0, 0.99, 0.93, 0.80);
    cairo_pattern_add_color_stop_rgb(wall, 1, 0.98, 0.85, 0.70);
    cairo_set_source(cr, wall);
    cairo_paint(cr);
    cairo_pattern_destroy(wall);
    const double floorY = fh * 0.74;
    for (int x = -64; x < r; x += 64) {
        cairo_rectangle(cr, x, t, 32, floorY - t);
        setColor(cr, kWhite, 0.18);
        cairo_fill(cr);
    }
    // Window with sky and a cloud, upper right.
    roundRectPath(cr, 470, 40, 250, 210, 22);
    flatFill(cr, style::kWood, kLine);
    roundRectPath(cr, 486, 56, 218, 178, 14);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 56, 0, 234);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.56, 0.84, 0.96);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.95, 1.0);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    circlePath(cr, 660, 100, 30);
    flatFill(cr, style::kYellow, 0);
    static const double cloud[][3] = {{540, 150, 26}, {570, 138, 32}, {602, 152, 24}};
    for (const auto& c : cloud) circlePath(cr, c[0], c[1], c[2]);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_move_to(cr, 595, 56);
    cairo_line_to(cr, 595, 234);
    cairo_move_to(cr, 486, 145);
    cairo_line_to(cr, 704, 145);
    strokeLine(cr, style::kWood, 10);
    // A friendly red-cross sign, upper middle.
    roundRectPath(cr, 300, 60, 120, 120, 24);
    shadeFill(cr, kWhite, 340, 90, 110);
    cairo_rectangle(cr, 345, 80, 30, 80);
    cairo_rectangle(cr, 320, 105, 80, 30);
    setColor(cr, style::kRed);
    cairo_fill(cr);
    // Skirting and floor.
    cairo_rectangle(cr, l, floorY, r - l, b - floorY);
    cairo_pattern_t* fl = cairo_pattern_create_linear(0, floorY, 0, b);
    cairo_pattern_add_color_stop_rgb(fl, 0, 0.80, 0.58, 0.38);
    cairo_pattern_add_color_stop_rgb(fl, (fh - floorY) / (b - floorY), 0.70, 0.48, 0.30);
    cairo_pattern_add_color_stop_rgb(fl, 1, 0.64, 0.43, 0.27);
    cairo_set_source(cr, fl);
    cairo_fill(cr);
    cairo_pattern_destroy(fl);
    for (double y = floorY + 24; y < b; y += 46) {
        cairo_move_to(cr, l, y);
        cairo_line_to(cr, r, y);
    }
    strokeLine(cr, hex(0x9a6a3e), 2, 0.6);
    cairo_rectangle(cr, l - 10, floorY - 14, r - l + 20, 18);
    flatFill(cr, kWhite, kThin);
    cairo_identity_matrix(cr);
    calmEdges(cr, 40);
    (void)w;
    (void)h;
}

// The quilt's top is 110 above its centre; it hangs down past the bottom of the tallest screen (the scenes
// put its centre 90 units up, at design scale 1 in phase 2 and larger in phases 1 and 3) and past the frame's
// right side, where the bed stands.
constexpr int kBlanketW = 750, kBlanketH = 750;
void drawBlanket(cairo_t* cr) {
    // A patchwork quilt with a folded hem along the top (y up, centred).
    const double hw = 370, top = 110, hem = -120, bottom = -kBlanketH / 2.0 - 10;
    cairo_new_path(cr);
    cairo_move_to(cr, -hw, bottom);
    cairo_line_to(cr, -hw, hem);
    cairo_line_to(cr, -hw + 10, top - 20);
    cairo_curve_to(cr, -hw / 2, top + 6, hw / 2, top + 6, hw - 10, top - 20);
    cairo_line_to(cr, hw, hem);
    cairo_line_to(cr, hw, bottom);
    cairo_close_path(cr);
    cairo_path_t* outline = cairo_copy_path(cr);
    shadeFill(cr, style::kSky, -100, 40, 500);
    cairo_save(cr);
    cairo_append_path(cr, outline);
    cairo_clip(cr);
    const Rgb patches[4] = {style::kSky, style::kYellow, style::kPink, style::kGreen};
    auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    // The patches keep the frame's grid (from x -355); one more column each side reaches the wider edges.
    const double gx = -355;
    const int firstRow = -5;  // rows below the frame's four, down past the bottom
    for (int row = firstRow; row < 4; ++row)
        for (int col = -1; col < 11; ++col) {
            if (mod(row + col, 2)) continue;
            cairo_rectangle(cr, gx + col * 72, hem + row * 60, 72, 60);
            setColor(cr, lighter(patches[mod(row + mod(col, 10) / 2, 4)], 0.15));
            cairo_fill(cr);
        }
    for (int col = 0; col < 11; ++col) {
        cairo_move_to(cr, gx + col * 72, bottom);
        cairo_line_to(cr, gx + col * 72, top);
    }
    for (int row = firstRow + 1; row < 4; ++row) {
        cairo_move_to(cr, -hw, hem + row * 60);
        cairo_line_to(cr, hw, hem + row * 60);
    }
    const double dash[] = {8, 6};
    cairo_set_dash(cr, dash, 2, 0);
    strokeLine(cr, kWhite, 3, 0.9);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Folded hem.
    cairo_new_path(cr);
    cairo_move_to(cr, -hw, top - 60);
    cairo_curve_to(cr, -hw / 2, top - 34, hw / 2, top - 34, hw, top - 60);
    cairo_line_to(cr, hw, top + 20);
    cairo_line_to(cr, -hw, top + 20);
    cairo_close_path(cr);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_move_to(cr, -hw + 4, top - 58);
    cairo_curve_to(cr, -hw / 2, top - 32, hw / 2, top - 32, hw - 4, top - 58);
    strokeLine(cr, kInk, kThin);
    cairo_append_path(cr, outline);
    cairo_path_destroy(outline);
    strokeLine(cr, kInk, kLine);
}

void drawPlate(cairo_t* cr) {
    // A kidney dish.
    cairo_new_path(cr);
    cairo_move_to(cr, -100, 10);
    cairo_curve_to(cr, -110, 50, -50, 55, 0, 32);
    cairo_curve_to(cr, 50, 55, 110, 50, 100, 10);
    cairo_curve_to(cr, 90, -40, -90, -40, -100, 10);
    cairo_close_path(cr);
    shadeFill(cr, kMetal, -30, 20, 140);
    cairo_new_path(cr);
    cairo_move_to(cr, -80, 12);
    cairo_curve_to(cr, -85, 36, -45, 38, 0, 22);
    cairo_curve_to(cr, 45, 38, 85, 36, 80, 12);
    cairo_curve_to(cr, 70, -22, -70, -22, -80, 12);
    cairo_close_path(cr);
    shadeFill(cr, lighter(kMetal, 0.3), 20, 0, 100, kThin);
    gloss(cr, -50, 20, 20, 6, 0.8);
}

// A toy arrow standing on its tip: the tip is at (0, -len/2) and the feathers at the top.
void drawArrow(cairo_t* cr, double len, bool withTip) {
    const double top = len / 2 - 6, bottom = -len / 2 + (withTip ? 28 : 4);
    outlinedBar(cr, 0, bottom, 0, top - 20, 9, style::kWood);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, top - 44);
        cairo_line_to(cr, s * 22, top - 30);
        cairo_line_to(cr, s * 22, top + 2);
        cairo_line_to(cr, 0, top - 12);
        cairo_close_path(cr);
        flatFill(cr, s < 0 ? style::kRed : style::kYellow, kThin);
    }
    if (withTip) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -len / 2 + 2);
        cairo_line_to(cr, -14, bottom + 4);
        cairo_line_to(cr, 14, bottom + 4);
        cairo_close_path(cr);
        shadeFill(cr, kMetal, -4, bottom, 30, kThin);
    } else {
        // The tip is in the skin: a round rubber stopper shows where it went in.
        ellipsePath(cr, 0, bottom, 14, 8);
        shadeFill(cr, style::kRed, -4, bottom + 2, 16, kThin);
    }
}

void drawSmallWound(cairo_t* cr) {
    // A small sore spot with a plaster-pink rim and a single tiny drop.
    ellipsePath(cr, 0, 0, 26, 20);
    shadeFill(cr, hex(0xff9a9a), -6, 6, 30, kThin);
    ellipsePath(cr, 0, 0, 14, 10);
    flatFill(cr, hex(0xf06070), 0);
    ellipsePath(cr, 10, -16, 5, 7);
    flatFill(cr, kBlood, 2);
}

void drawDust(cairo_t* cr, int i) {
    // A soft grey-brown smudge with a few specks.
    PackRandom rnd(700 + i);
    const int puffs = 5 + i % 3;
    for (int k = 0; k < puffs; ++k) {
        const double x = rnd.uniform(-40, 40), y = rnd.uniform(-22, 22), r = rnd.uniform(18, 30);
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.55, 0.45, 0.38, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.55, 0.45, 0.38, 0.0);
        cairo_set_source(cr, g);
        circlePath(cr, x, y, r);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    for (int k = 0; k < 14; ++k) {
        circlePath(cr, rnd.uniform(-50, 50), rnd.uniform(-28, 28), rnd.uniform(1.5, 3.5));
        setColor(cr, hex(0x6b5444), 0.8);
        cairo_fill(cr);
    }
}

}  // namespace

void drawBoil(cairo_t* cr, double s) {
    ellipsePath(cr, 0, 0, 40 * s, 32 * s);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 44 * s);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.45, 0.45, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.55, 0.55, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipsePath(cr, 0, 2 * s, 22 * s, 18 * s);
    shadeFill(cr, hex(0xff7b7b), -6 * s, 8 * s, 26 * s, kThin * std::min(1.0, s));
    gloss(cr, -6 * s, 10 * s, 7 * s, 5 * s, 0.9);
}

namespace {

void drawSoreEye(cairo_t* cr) {
    // Red, itchy redness over the eye with a few thin veins.
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 20, 0, 0, 66);
    cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.35, 0.4, 0.15);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 1.0, 0.35, 0.4, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.35, 0.4, 0.0);
    cairo_set_source(cr, g);
    circlePath(cr, 0, 0, 66);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    PackRandom rnd(77);
    for (int k = 0; k < 9; ++k) {
        const double a = k * 2 * M_PI / 9 + rnd.uniform(-0.2, 0.2);
        const double r0 = 56, r1 = 36;
        cairo_move_to(cr, r0 * std::cos(a), r0 * std::sin(a));
        cairo_curve_to(cr, (r0 - 8) * std::cos(a + 0.15), (r0 - 8) * std::sin(a + 0.15),
                       (r1 + 6) * std::cos(a - 0.1), (r1 + 6) * std::sin(a - 0.1), r1 * std::cos(a),
                       r1 * std::sin(a));
    }
    strokeLine(cr, hex(0xe03a4a), 2.2, 0.7);
}

// The eye dropper carried in the scene hangs below the finger: bulb at the top (y 0), tip at y -64.
void drawDropperGlass(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -24, -22);
    cairo_line_to(cr, 24, -22);
    cairo_line_to(cr, 24, -40);
    cairo_line_to(cr, 6, -60);
    cairo_line_to(cr, -6, -60);
    cairo_line_to(cr, -24, -40);
    cairo_close_path(cr);
    shadeFill(cr, kGlass, -8, -32, 40, kThin, 0.9);
    cairo_new_path(cr);
    cairo_move_to(cr, -19, -32);
    cairo_line_to(cr, 19, -32);
    cairo_line_to(cr, 19, -40);
    cairo_line_to(cr, 4, -56);
    cairo_line_to(cr, -4, -56);
    cairo_line_to(cr, -19, -40);
    cairo_close_path(cr);
    setColor(cr, hex(0x7fd0ff), 0.9);
    cairo_fill(cr);
    gloss(cr, -12, -30, 4, 7, 0.8);
}

void drawDropperBulb(cairo_t* cr, bool pushed) {
    roundRectPath(cr, -28, -30, 56, 12, 4);
    shadeFill(cr, kWhite, -8, -24, 28, kThin);
    if (pushed)
        ellipsePath(cr, 0, -17, 32, 8);
    else
        ellipsePath(cr, 0, -16, 22, 13);
    shadeFill(cr, style::kRed, -6, -10, 30);
    gloss(cr, -8, -11, 7, 4, 0.7);
}

void drawDrop(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 16);
    cairo_curve_to(cr, 4, 8, 11, 2, 11, -5);
    cairo_arc_negative(cr, 0, -5, 11, 0, -M_PI);
    cairo_curve_to(cr, -11, 2, -4, 8, 0, 16);
    cairo_close_path(cr);
    shadeFill(cr, hex(0x8fdcff), -3, -2, 16, kThin);
    gloss(cr, -4, -2, 3, 4, 0.9);
}

void drawEyeMedicine(cairo_t* cr) {
    // Soothing drops landing on the eye with a sparkle (picture anchored at its bottom edge).
    for (int i = 0; i < 3; ++i) {
        const double x = -30 + i * 30, y = -10 + (i % 2) * 12;
        ellipsePath(cr, x, y, 8, 10);
        shadeFill(cr, hex(0x8fdcff), x - 2, y + 2, 12, 2.5);
    }
    cairo_new_path(cr);
    ellipsePath(cr, 0, -24, 44, 8);
    setColor(cr, hex(0x8fdcff), 0.6);
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, s * 46, 6);
        cairo_line_to(cr, s * 46, 22);
        cairo_move_to(cr, s * 38, 14);
        cairo_line_to(cr, s * 54, 14);
    }
    strokeLine(cr, style::kYellow, 3);
}

void drawTakenSlot(cairo_t* cr) {
    // The empty place a taken tool leaves in the box.
    circlePath(cr, 0, 0, 48);
    setColor(cr, style::kCream, 0.6);
    cairo_fill_preserve(cr);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    strokeLine(cr, style::kWood, 4);
    cairo_set_dash(cr, nullptr, 0, 0);
}

void addTool(Pack& pack, const std::string& name, const Tool& t) {
    addCentred(pack, name, static_cast<int>(t.w), static_cast<int>(t.h), t.draw);
}

}  // namespace

void registerPhase1(Pack& pack) {
    pack.picture("ipad_bg_phase1.png", style::kBleedW, style::kBleedH, drawRoom);
    addCentred(pack, "phase1_blanket.png", kBlanketW, kBlanketH, drawBlanket);
    addCentred(pack, "phase1_Plate.png", 230, 110, drawPlate);
    addCentred(pack, "whole_arrow.png", 56, 190, [](cairo_t* cr) { drawArrow(cr, 184, true); });
    addCentred(pack, "injeryView_Arrow.png", 56, 150, [](cairo_t* cr) { drawArrow(cr, 144, false); });
    addCentred(pack, "injeryView_Arrow-injury.png", 64, 56, drawSmallWound);
    for (int i = 1; i <= 5; ++i)
        addCentred(pack, "injeryView_dust_" + std::to_string(i) + ".png", 140, 90,
                   [i](cairo_t* cr) { drawDust(cr, i); });
    addCentred(pack, "injeryView_Injury_Fodo.png", 96, 80, [](cairo_t* cr) { drawBoil(cr, 1.0); });
    addCentred(pack, "injeryview_Character_1.png", 140, 140, drawSoreEye);

    // Tools carried by the finger.
    addTool(pack, "phase1_Soap.png", soapTool());
    addTool(pack, "phase1_ice-cold-enswell.png", icePackTool());
    addTool(pack, "phase1_Brush.png", toothBrushTool());
    addTool(pack, "phase1_nailcutterUp.png", nailCutterTool(false));
    addTool(pack, "phase1_nailcutter_Down.png", nailCutterTool(true));
    addTool(pack, "phase1_plucker_Open.png", pluckerTool(false));
    addTool(pack, "phase1_plucker_Close.png", pluckerTool(true));
    // The eye dropper hangs from the finger: bulb and glass are anchored at their top edge.
    auto topAnchored = [&](const std::string& name, int w, int h, std::function<void(cairo_t*)> fn) {
        pack.picture(name, w, h, [fn = std::move(fn)](cairo_t* cr, int pw, int) {
            cairo_save(cr);
            cairo_translate(cr, pw / 2.0, 0);
            cairo_scale(cr, 1, -1);
            fn(cr);
            cairo_restore(cr);
        });
    };
    topAnchored("phase1_dorps_Glass.png", 84, 66, drawDropperGlass);
    topAnchored("phase1_dorps_Normal.png", 84, 66, [](cairo_t* cr) { drawDropperBulb(cr, false); });
    topAnchored("phase1_dorps_Push.png", 84, 66, [](cairo_t* cr) { drawDropperBulb(cr, true); });
    addCentred(pack, "phase1_dorps_Drops.png", 28, 36, drawDrop);
    pack.picture("phase1_dorps_Medicine.png", 120, 64, [](cairo_t* cr, int pw, int ph) {
        cairo_save(cr);
        cairo_translate(cr, pw / 2.0, ph - 32.0);
        cairo_scale(cr, 1, -1);
        drawEyeMedicine(cr);
        cairo_restore(cr);
    });

    // Tool-box icons and the pictures that fly back into the box.
    struct Icon { const char* join; const char* back; Tool tool; Rgb badge; };
    const Icon icons[] = {
        {"phase1_btn_join_Soap.png", "phase1_btn_Soap.png", soapTool(), style::kPink},
        {"phase1_btn_join_ice-cold-enswell.png", "phase1_btn_ice-cold-enswell.png", icePackTool(), style::kSky},
        {"phase1_btn_join_Eye Droper.png", "phase1_btn_Eye Droper.png", eyeDropperTool(), style::kBlue},
        {"phase1_btn_join_Brush.png", "phase1_btn_Brush.png", toothBrushTool(), style::kTeal},
        {"phase1_btn_join_Nail Cutrter.png", "phase1_btn_Nail Cutter.png", nailCutterTool(false), style::kOrange},
        {"phase1_btn_join_Plucker.png", "phase1_btn_Plucker.png", pluckerTool(false), style::kPurple},
    };
    for (const Icon& ic : icons) {
        addIcon(pack, ic.join, ic.tool, ic.badge);
        addIcon(pack, ic.back, ic.tool, ic.badge);
    }
    addCentred(pack, "phase1_btn_Back.png", kIconSize, kIconSize, drawTakenSlot);
    registerPhase1Views(pack);
}

}  // namespace assets::treatment
