// Geometry checks of the monster and treatment pictures: the sizes and shapes the scenes' hit
// tests, reaches and overlaps rely on. Run with `fezzy-monsters-preview --check`; prints one line
// per failed check and returns the number of failures.
#include "../src/Pack.h"
#include "../src/monsters_parts.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using Entry = assets::Pack::PictureEntry;
using Names = std::map<std::string, const Entry*>;

struct Box {
    double x0, y0, x1, y1;  // design units, y up
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool intersects(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

// The box of picture e placed at (x, y) with anchor (ax, ay) and scale s.
Box boxOf(const Entry& e, double x, double y, double s = 1.0, double ax = 0.5, double ay = 0.5) {
    return {x - e.width * s * ax, y - e.height * s * ay, x + e.width * s * (1 - ax), y + e.height * s * (1 - ay)};
}

// Alpha (0..255) of picture e at pixel (px, py) counted from its top left.
struct Pixels {
    cairo_surface_t* s;
    explicit Pixels(const Entry& e) : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height)) {
        cairo_t* cr = cairo_create(s);
        e.draw(cr, e.width, e.height);
        cairo_destroy(cr);
        cairo_surface_flush(s);
    }
    ~Pixels() { cairo_surface_destroy(s); }
    uint32_t at(int x, int y) const {
        const unsigned char* d = cairo_image_surface_get_data(s);
        return *reinterpret_cast<const uint32_t*>(d + y * cairo_image_surface_get_stride(s) + x * 4);
    }
    int alpha(int x, int y) const { return at(x, y) >> 24; }
};

int failures = 0;
void expect(bool ok, const std::string& what) {
    if (!ok) {
        ++failures;
        std::printf("CHECK FAILED: %s\n", what.c_str());
    }
}

}  // namespace

int runMonsterChecks(const Names& pics) {
    auto pic = [&](const std::string& n) -> const Entry& {
        auto it = pics.find(n);
        if (it == pics.end()) {
            std::printf("CHECK FAILED: missing %s\n", n.c_str());
            std::exit(1);
        }
        return *it->second;
    };
    using assets::monsters::Part;
    using assets::monsters::anchor;

    // Frame sets share one size, so a frame change never moves the hit box.
    for (int m = 1; m <= 4; ++m) {
        const std::string pre = "char" + std::to_string(m) + "_";
        auto same = [&](const std::string& pattern, int n) {
            const Entry& first = pic(pre + pattern + "1.png");
            for (int f = 2; f <= n; ++f) {
                const Entry& e = pic(pre + pattern + std::to_string(f) + ".png");
                expect(e.width == first.width && e.height == first.height, e.name + " differs in size from frame 1");
            }
        };
        same("lips_", 17);
        same("eye_ani_L_", 16);
        if (m > 1) same("eye_ani_R_", 16);
        if (m == 3) {
            same("eyebrow_L_", 6);
            same("eyebrow_R_", 6);
        }
        // The resting mouth (0.7) and the eyes lie on the face, so tools aimed at them touch the face.
        const Box face = boxOf(pic(pre + "face.png"), anchor(m, Part::Face).x, anchor(m, Part::Face).y);
        const auto lp = anchor(m, Part::Lips);
        const Box lips = boxOf(pic(pre + "lips_14.png"), lp.x, lp.y, assets::monsters::kLipsRestScale);
        expect(face.contains(lp.x, lp.y) && face.intersects(lips), pre + "lips off the face");
        const auto ep = anchor(m, Part::EyeAnimLeft);
        expect(face.contains(ep.x, ep.y), pre + "eye off the face");
        // Phase 1: the nail cutter (at the finger, y <= 700) can reach the hidden hand at (501, 320).
        const Box hand = boxOf(pic(pre + "Hand.png"), 501, 320);
        const Box cutter = boxOf(pic("phase1_nailcutterUp.png"), 501, 400);
        expect(hand.intersects(cutter), pre + "Hand out of the nail cutter's reach");
    }

    // Tool icons fit the box column (120 apart) and leave room for the star at x 266.
    for (const auto& [name, e] : pics) {
        if (name.rfind("phase1_btn_", 0) == 0 || name.rfind("phase2_btn_", 0) == 0 ||
            name.rfind("phase2_join_", 0) == 0)
            expect(e->width <= 120 && e->height <= 120, name + " too big for the box column");
    }

    // Chooser grids: band-aids at 1.2 on 200 x 90, plasters on 200 x 130.
    for (int i = 1; i <= 12; ++i) {
        const Entry& e = pic("bandaid_inj_1 (" + std::to_string(i) + ").png");
        expect(e.width * 1.2 < 200 && e.height * 1.2 < 90, e.name + " overlaps its neighbours");
    }
    for (int i = 1; i <= 9; ++i) {
        const Entry& e = pic("plaseter_" + std::to_string(i) + ".png");
        expect(e.width < 200 && e.height < 130, e.name + " overlaps its neighbours");
    }
    // Selection: the portrait stays left of the buttons; buttons at 0.8 fit 200 apart.
    expect(280 + pic("select_character-1.png").width / 2.0 < 620 - pic("selectscreen_Ch_1.png").width * 0.4,
           "selection portrait runs into the buttons");
    expect(pic("selectscreen_Ch_1.png").height * 0.8 <= 200, "selection buttons overlap");

    // Phase 1 reaches.
    const Box iceHit = boxOf(pic("phase1_Soap.png"), 413 + 10, 558 - 10);
    expect(iceHit.contains(413, 558) && iceHit.contains(435, 535), "ice hit box cannot cover target and swelling");
    for (int i = 0; i < 2; ++i) {
        // Each arrow stands on its tip about 71 below its centre (the wound offsets).
        const Entry& a = pic("injeryView_Arrow.png");
        expect(std::fabs(a.height / 2.0 - 75) < 8, "arrow tip not at the wound distance");
    }
    // The plucked arrow, turned 50 degrees, covers the plate when carried over it.
    {
        const Entry& a = pic("injeryView_Arrow.png");
        const double c = std::cos(50 * M_PI / 180), s = std::sin(50 * M_PI / 180);
        const double bw = a.width * c + a.height * s, bh = a.width * s + a.height * c;
        expect(bw > 60 && bh > 60, "plucked arrow too small to reach the plate");
    }

    // Phase 2 reaches.
    {
        const Box marker = boxOf(pic("phase2_bottle_Blood-in-Bottle.png"), 502, 242);
        const Box electrode = boxOf(pic("phase2_ecg_bit.png"), 530, 260, 1.0, 0.95, 0.95);
        expect(electrode.contains(502, 242), "electrode cannot cover the chest marker");
        expect(marker.contains(502, 242) && marker.x1 - marker.x0 >= 60, "chest marker too small to tap");
        const Box hook = boxOf(pic("phase2_bottle_Angle.png"), 730, 768);
        expect(hook.intersects(boxOf(pic("phase2_bottle_Blood-in-Bottle.png"), 700, 700)), "hook out of reach");
        const Box cotton = boxOf(pic("cot_Cotton_2.png"), 420, 450);
        expect(cotton.intersects(boxOf(pic("injeryView_red1_1.png"), 403, 440)), "cotton misses the scrape");
        const Entry& band = pic("bandaid_inj_1 (1).png");
        const Entry& wound = pic("injeryView_red1_1.png");
        expect(band.width * 0.6 >= wound.width * 0.9, "band-aid too small for the scrape");
    }

    // Phase 3 reaches.
    {
        const Box steth = boxOf(pic("phase1_sethoscope_Stethoscope.png"), 500, 299, 1.0, 0.93, 0.9);
        expect(steth.contains(496, 259), "stethoscope on the chest misses the chest target");
        const double plaster[4][2] = {{513, 645}, {513, 815}, {453, 645}, {513, 645 - 30}};
        const double hot[4][2] = {{483, 688}, {500, 848}, {483, 688}, {483, 648}};
        for (int m = 0; m < 4; ++m) {
            const Box p = boxOf(pic("1plaseter_1.png"), plaster[m][0], plaster[m][1]);
            expect(p.intersects(boxOf(pic("phase1_Hot bag.png"), hot[m][0], hot[m][1], 0.5)),
                   "hot bag misses the plaster of monster " + std::to_string(m + 1));
        }
        const Box spoon = boxOf(pic("phase1_medicine_Spoon.png"), 472, 427, 1.0, 0.0, 0.0);
        expect(spoon.contains(595, 477), "syrup not on the spoon");
    }

    // The x-ray: the screen is opaque over its window, its centre can reach every fracture marker
    // inside the travel range, and the crack is drawn at the marker.
    {
        const Entry& scr = pic("X_Ray-transprent-Black-screen1.png");
        Pixels px(scr);
        int holes = 0;
        for (int y = 40; y < scr.height - 40; y += 4)
            for (int x = 40; x < scr.width - 40; x += 4) holes += px.alpha(x, y) != 255;
        expect(holes == 0, "x-ray screen not opaque inside its window");
        Pixels machine(pic("Xray_X_Ray-Machine.png"));
        const Entry& me = pic("Xray_X_Ray-Machine.png");
        expect(machine.alpha(me.width / 2, me.height / 2) == 0, "machine covers its own window");
        const double frac[4][2] = {{589, 618}, {539, 840}, {562, 608}, {556, 642}};
        const double skel[4][2] = {{497, 304}, {510, 494}, {488, 394}, {498, 354}};
        for (int m = 1; m <= 4; ++m) {
            const double fx = frac[m - 1][0], fy = frac[m - 1][1];
            const double top = m == 2 ? 880 : 680;
            expect(fx > 290 && fx <= 650 && fy > 420 && fy <= top, "fracture of monster " + std::to_string(m) + " out of travel range");
            const Entry& crk = pic("Skeleton_Character_" + std::to_string(m) + "_crk.png");
            const Entry& ok = pic("Skeleton_Character_" + std::to_string(m) + ".png");
            expect(crk.width == ok.width && crk.height == ok.height, "healed and cracked skeletons differ in size");
            Pixels a(crk), b(ok);
            const int cx = static_cast<int>(crk.width / 2.0 + fx - skel[m - 1][0]);
            const int cy = static_cast<int>(crk.height / 2.0 - (fy - skel[m - 1][1]));
            int differing = 0;
            for (int y = cy - 30; y <= cy + 30; ++y)
                for (int x = cx - 30; x <= cx + 30; ++x)
                    if (x >= 0 && y >= 0 && x < crk.width && y < crk.height) differing += a.at(x, y) != b.at(x, y);
            expect(differing > 100, "no crack at the fracture marker of monster " + std::to_string(m));
            expect(a.alpha(cx, cy) > 0, "fracture of monster " + std::to_string(m) + " is not on the bone");
        }
        const Entry& base = pic("Xray_joy_Back.png");
        expect(base.width >= 180, "joystick base too small to steer");
    }
    return failures;
}
