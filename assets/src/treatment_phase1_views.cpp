// The first treatment scene's three close-up views: the skin with its swelling under the
// magnifier, the nails on the hand over the blanket, the dirty teeth with germs.
#include "monsters_parts.h"
#include "treatment_kit.h"

#include <cmath>

namespace assets::treatment {

using namespace kit;

namespace {

void drawSkinRound(cairo_t* cr) {
    circlePath(cr, 0, 0, 212);
    shadeFill(cr, hex(0xffc9a0), -60, 60, 280);
    // Each call starts from the same seed, so the freckles do not depend on what was drawn before.
    PackRandom rnd(31);
    cairo_save(cr);
    // Freckle centres fall in a square of half side 200, whose corners lie about 283 from the
    // middle. Clipping at 206 cuts off what leaves the skin and keeps dots off the rim at 212.
    circlePath(cr, 0, 0, 206);
    cairo_clip(cr);
    for (int k = 0; k < 90; ++k) {
        circlePath(cr, rnd.uniform(-200, 200), rnd.uniform(-200, 200), rnd.uniform(1.5, 3.5));
        setColor(cr, hex(0xe8a37c), 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawMagnifier(cairo_t* cr, double lx, double ly) {
    // Lens ring centred at (lx, ly) of the picture, handle to the lower right.
    const double r = 222;
    // With y up, minus 45 degrees points to the lower right. For a lens at (435, 535) the handle
    // runs from about (596, 374) to (681, 289).
    const double a = -M_PI / 4;
    const double x0 = lx + (r + 6) * std::cos(a), y0 = ly + (r + 6) * std::sin(a);
    const double x1 = x0 + 120 * std::cos(a), y1 = y0 + 120 * std::sin(a);
    // The bar starts at radius 228, between the ring's edges at 212 and 236, and is painted first
    // so that the ring covers the joint.
    outlinedBar(cr, x0, y0, x1, y1, 44, style::kWood);
    cairo_move_to(cr, x0 + 10, y0 - 4);
    cairo_line_to(cr, x1 - 6, y1 + 12);
    strokeLine(cr, lighter(style::kWood, 0.4), 8);
    cairo_new_path(cr);
    circlePath(cr, lx, ly, r + 14);
    circlePath(cr, lx, ly, r - 10);
    // Both circles sit in one path, and even-odd filling paints just the band between them,
    // leaving the lens open to whatever lies beneath.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    shadeFill(cr, style::kGold, lx - r * 0.5, ly + r * 0.5, r * 1.6);
    // The fill rule belongs to the context's state and no save surrounds this function, so it is
    // put back by hand.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A glint on the glass.
    cairo_arc(cr, lx, ly, r - 40, M_PI * 0.6, M_PI * 0.9);
    strokeLine(cr, kWhite, 12, 0.45);
}

void drawBlanketRound(cairo_t* cr) {
    circlePath(cr, 0, 0, 228);
    shadeFill(cr, style::kSky, -60, 60, 300);
    cairo_save(cr);
    circlePath(cr, 0, 0, 224);
    cairo_clip(cr);
    // Eight cells of 60 span -240 to 240, enough to cover the clip circle of radius 224.
    for (int row = -4; row < 4; ++row)
        for (int col = -4; col < 4; ++col) {
            // The remainder of a negative odd sum is -1, which also counts as true, so the chequer
            // stays regular across zero.
            if ((row + col) % 2) continue;
            cairo_rectangle(cr, col * 60, row * 60, 60, 60);
            setColor(cr, lighter(style::kYellow, 0.2), 0.8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// The close-up hand of the nail view, fingers reaching to the nail points (design units, y up).
const monsters::Point kNails[4] = {{319, 597}, {335, 418}, {442, 355}, {544, 449}};
// Each finger is a ray from this point to its nail. No nail may coincide with it, since the
// directions are divided by that distance.
const monsters::Point kPalm = {505, 610};

void drawCloseHand(cairo_t* cr, Rgb skin) {
    // The hand is seen through the round close-up: clip to the backdrop's circle.
    circlePath(cr, 415, 545, 224);
    // This clip is still set when the function returns, so the hand has to be the last thing drawn
    // in its saved state.
    cairo_clip(cr);
    // The arm's far end lies about 382 from the circle's centre, well outside radius 224, so the
    // arm seems to run out of view.
    outlinedBar(cr, kPalm.x + 60, kPalm.y + 60, 700, 800, 130, skin);
    for (const auto& n : kNails) {
        const double dx = n.x - kPalm.x, dy = n.y - kPalm.y, len = std::hypot(dx, dy);
        outlinedBar(cr, kPalm.x, kPalm.y, n.x - dx / len * 6, n.y - dy / len * 6, 58, skin);
    }
    // The palm comes after the fingers to cover their inner ends, which all meet at its centre.
    ellipsePath(cr, kPalm.x, kPalm.y, 125, 112);
    shadeFill(cr, skin, kPalm.x - 40, kPalm.y + 40, 170);
    // The finger creases need a second loop after the palm. The fourth finger is about 166 long,
    // so its crease lies 96 from the palm's centre, inside the ellipse that would otherwise hide
    // it.
    for (const auto& n : kNails) {
        const double dx = n.x - kPalm.x, dy = n.y - kPalm.y, len = std::hypot(dx, dy);
        const double kx = kPalm.x + dx / len * (len - 70), ky = kPalm.y + dy / len * (len - 70);
        cairo_move_to(cr, kx - dy / len * 16, ky + dx / len * 16);
        cairo_line_to(cr, kx + dy / len * 16, ky - dx / len * 16);
        strokeLine(cr, darker(skin, 0.25), kThin);
    }
}

// Moves the origin to nail i, 0 to 3, and turns the axes along its finger. The transform stays in
// force, so callers wrap the call in save and restore.
void nailFrame(cairo_t* cr, int i, double& ux, double& uy) {
    const auto& n = kNails[i];
    const double dx = n.x - kPalm.x, dy = n.y - kPalm.y, len = std::hypot(dx, dy);
    ux = dx / len;
    uy = dy / len;
    cairo_translate(cr, n.x, n.y);
    cairo_rotate(cr, std::atan2(uy, ux) - M_PI / 2);  // local +y points out of the finger
}

void drawNail(cairo_t* cr, int i) {
    double ux, uy;
    cairo_save(cr);
    nailFrame(cr, i, ux, uy);
    roundRectPath(cr, -18, -20, 36, 30, 12);
    shadeFill(cr, hex(0xfff1ea), -6, -4, 30, kThin);
    cairo_restore(cr);
}

void drawNailTip(cairo_t* cr, int i) {
    double ux, uy;
    cairo_save(cr);
    nailFrame(cr, i, ux, uy);
    cairo_new_path(cr);
    // The tip starts at 4, below the nail's upper edge at 10, so the two pictures overlap without
    // a gap. Its point at 40 just fits the half size of 42 at whatever angle the finger has.
    cairo_move_to(cr, -17, 4);
    cairo_curve_to(cr, -18, 26, -8, 38, 0, 40);
    cairo_curve_to(cr, 8, 38, 18, 26, 17, 4);
    cairo_close_path(cr);
    shadeFill(cr, hex(0xe8d58a), -4, 16, 30, kThin);
    PackRandom rnd(900 + i);
    for (int k = 0; k < 5; ++k) {
        circlePath(cr, rnd.uniform(-10, 10), rnd.uniform(10, 32), rnd.uniform(1.5, 3));
        setColor(cr, hex(0x6b5444), 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawDirtyTeeth(cairo_t* cr) {
    // A wide-open mouth in close-up: upper and lower teeth with brown stains.
    ellipsePath(cr, 0, 0, 180, 125);
    shadeFill(cr, hex(0xe26a7a), -40, 40, 220);
    ellipsePath(cr, 0, -4, 150, 96);
    flatFill(cr, hex(0x7a2434), kThin);
    ellipsePath(cr, 0, -60, 90, 34);
    flatFill(cr, hex(0xff8a99), 0);
    PackRandom rnd(55);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 6; ++k) {
            const double x = -105 + k * 42, y = row == 0 ? 52 : -40;
            // Teeth shrink away from the middle: 43 high for k = 2 and 3, 31 for k = 0 and 5.
            const double hgt = 46 - std::fabs(k - 2.5) * 6;
            roundRectPath(cr, x - 18, row == 0 ? y - hgt / 2 + 10 : y - hgt / 2, 36, hgt, 10);
            shadeFill(cr, hex(0xfff6da), x - 6, y + 8, 36, kThin);
            ellipsePath(cr, x + rnd.uniform(-6, 6), y + rnd.uniform(-6, 6), rnd.uniform(6, 10),
                        rnd.uniform(4, 8));
            setColor(cr, hex(0xb58a3c), 0.7);
            cairo_fill(cr);
        }
}

void drawGerms(cairo_t* cr) {
    // Cheeky little germs sitting on the teeth.
    static const double g[][3] = {{-110, 60, 24}, {-30, 70, 20}, {60, 58, 24}, {120, 40, 18},
                                  {-80, -40, 22}, {20, -46, 24}, {100, -36, 18}};
    const Rgb colors[3] = {hex(0x8fd35a), style::kPurple, hex(0x6fd6b0)};
    for (int i = 0; i < 7; ++i) {
        const double x = g[i][0], y = g[i][1], r = g[i][2];
        for (int k = 0; k < 8; ++k) {
            const double a = k * M_PI / 4;
            cairo_move_to(cr, x + r * 0.9 * std::cos(a), y + r * 0.9 * std::sin(a));
            cairo_line_to(cr, x + r * 1.35 * std::cos(a), y + r * 1.35 * std::sin(a));
        }
        // One stroke draws all eight spikes. They begin at 0.9 of the radius, so the body painted
        // next hides their roots.
        strokeLine(cr, kInk, 4);
        circlePath(cr, x, y, r);
        shadeFill(cr, colors[i % 3], x - r * 0.3, y + r * 0.3, r * 1.3, kThin);
        for (int s = -1; s <= 1; s += 2) {
            circlePath(cr, x + s * r * 0.35, y + r * 0.15, r * 0.22);
            setColor(cr, kWhite);
            cairo_fill(cr);
            circlePath(cr, x + s * r * 0.35, y + r * 0.12, r * 0.1);
            setColor(cr, kInk);
            cairo_fill(cr);
        }
        // Going the negative way from -0.3 passes through the bottom of the circle, which makes a
        // smile with y up. The positive way would go over the top.
        cairo_arc_negative(cr, x, y - r * 0.15, r * 0.35, -0.3, -M_PI + 0.3);
        strokeLine(cr, kInk, 2.5);
    }
}

// Registers a picture drawn in design units around the design point a.
void addAt(Pack& pack, const std::string& name, int w, int h, monsters::Point a,
           std::function<void(cairo_t*)> fn) {
    // The closure holds its own copies of the point and the drawing function, so neither depends
    // on the caller's variables.
    pack.picture(name, w, h, [a, fn = std::move(fn)](cairo_t* cr, int pw, int ph) {
        DesignFrame f(cr, pw, ph, a.x, a.y);
        fn(cr);
    });
}

}  // namespace

void registerPhase1Views(Pack& pack) {
    addCentred(pack, "zoom_Skin-Round.png", 440, 440, drawSkinRound);
    addCentred(pack, "zoom_Fodo.png", 170, 150, [](cairo_t* cr) { drawBoil(cr, 1.9); });
    // The anchor is not the lens centre: the lens sits 40 left of it and 95 above, which leaves
    // room for the handle.
    addAt(pack, "zoom_Magnifyglass.png", 570, 680, {475, 440},
          [](cairo_t* cr) { drawMagnifier(cr, 435, 535); });
    addCentred(pack, "nail_Blancket-Round.png", 470, 470, drawBlanketRound);
    const char* hands[3] = {"nailcutter_Hand1.png", "nailcutter_Hand2.png", "nailcutter_Hand4.png"};
    // Read in step with the names above, so entry k of one belongs to entry k of the other.
    const Rgb handSkin[3] = {monsters::skinColor(1), monsters::skinColor(2), hex(0xffc9a0)};
    for (int k = 0; k < 3; ++k)
        addAt(pack, hands[k], 440, 540, {450, 585}, [c = handSkin[k]](cairo_t* cr) { drawCloseHand(cr, c); });
    for (int i = 0; i < 4; ++i) {
        addAt(pack, "cut_nail_" + std::to_string(i + 1) + ".png", 84, 84, kNails[i],
              [i](cairo_t* cr) { drawNail(cr, i); });
        // Size and anchor equal those of the nail picture, so the tip lines up when both are
        // placed at the same spot. File numbers start at 1, the nail index at 0.
        addAt(pack, "cut_nail_Cut_" + std::to_string(i + 1) + ".png", 84, 84, kNails[i],
              [i](cairo_t* cr) { drawNailTip(cr, i); });
    }
    addCentred(pack, "teethview_Dirty-Teeth.png", 380, 270, drawDirtyTeeth);
    addCentred(pack, "teethview_Germs.png", 340, 240, drawGerms);
}

}  // namespace assets::treatment
