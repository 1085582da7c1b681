// Registers every picture of the four monsters: the rig parts and their frames, the hands, the
// large selection portraits and the selection buttons.
#include "Pack.h"
#include "monsters_parts.h"

#include <cstdio>
#include <string>

namespace assets {

using namespace kit;
using monsters::Part;

namespace {

// Registers the pictures of monsters 1 to 4 under names built from the monster number, the part
// and, for animated parts, a frame number. Single parts go through addPart, which fixes size and
// anchor at registration and leaves the drawing to a callback. Whole-figure portraits and round
// badges share drawPortrait, which scales the assembled monster or its head into the picture. This
// helper fills one %d in a pattern, so "char2_lips_%d.png" with 3 gives "char2_lips_3.png"; its
// buffer holds at most 95 characters.
std::string frameName(const char* pattern, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// The callback runs later, so it captures the part, frame and anchor by value. Frame 0 stands for
// parts that have no numbered frames.
void addPart(Pack& pack, const std::string& name, int m, Part p, int frame = 0) {
    const monsters::Size s = monsters::pictureSize(m, p);
    const monsters::Point a = monsters::anchor(m, p);
    pack.picture(name, s.w, s.h, [m, p, frame, a](cairo_t* cr, int w, int h) {
        DesignFrame f(cr, w, h, a.x, a.y);
        monsters::drawPart(cr, m, p, frame);
    });
}

// The whole monster standing in a w x h picture, scaled to fit with a margin, feet on a shadow.
void drawPortrait(cairo_t* cr, int m, int w, int h, double margin, bool headOnly) {
    double x0, y0, x1, y1;
    monsters::assembledBounds(m, x0, y0, x1, y1);
    // Raises the lower bound to 230 units below the face anchor, so the head alone sets the scale.
    if (headOnly) y0 = monsters::anchor(m, Part::Face).y - 230;
    // The smaller ratio keeps the proportions and fits both ways. With 480 x 600, margin 14 and
    // bounds of 400 x 600, the ratios are 1.13 and 0.95, so 0.95 is used.
    const double s = std::min((w - 2 * margin) / (x1 - x0), (h - 2 * margin) / (y1 - y0));
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h - margin);
    // Drawn before the scale below, so its sizes are in picture pixels and the width is multiplied
    // by s by hand.
    if (!headOnly) dropShadow(cr, 0, -6, (x1 - x0) * s * 0.4, 18, 0.3);
    // The negative y scale turns Cairo's downward axis into the upward one of the design. With the
    // next translation, the bottom centre of the bounds lands at the point set above.
    cairo_scale(cr, s, -s);
    cairo_translate(cr, -(x0 + x1) / 2, -y0);
    if (headOnly)
        monsters::drawHead(cr, m);
    else
        monsters::drawAssembled(cr, m);
    cairo_restore(cr);
}

void drawBadge(cairo_t* cr, int m, int w, int h) {
    // For a 230 pixel badge this gives 107; half of the 12 wide ring brings the edge to 113,
    // inside the picture's 115.
    const double r = std::min(w, h) / 2.0 - 8;
    const Rgb ring = monsters::skinColor(m);
    cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.35, 0, w / 2.0, h / 2.0, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.98, 0.9);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.88, 0.7);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, darker(ring, 0.1));
    // The path is preserved so the thinner ink line can run along the middle of this coloured
    // band.
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    cairo_save(cr);
    // r - 6 is the ring's inner edge, so the clipped head cannot paint over the ring. The save and
    // restore are needed because the clip would otherwise also cut the gloss.
    cairo_arc(cr, w / 2.0, h / 2.0, r - 6, 0, 2 * M_PI);
    cairo_clip(cr);
    drawPortrait(cr, m, w, h, 22, true);
    cairo_restore(cr);
    gloss(cr, w * 0.35, h * 0.25, r * 0.45, r * 0.2, 0.45);
}

}  // namespace

void registerMonsters(Pack& pack) {
    for (int m = 1; m <= 4; ++m) {
        const std::string pre = "char" + std::to_string(m) + "_";
        addPart(pack, pre + "body.png", m, Part::Body);
        addPart(pack, pre + "face.png", m, Part::Face);
        addPart(pack, pre + "ear_L.png", m, Part::EarLeft);
        addPart(pack, pre + "ear_R.png", m, Part::EarRight);
        addPart(pack, pre + "Hand.png", m, Part::Hand);
        for (int f = 1; f <= 17; ++f) addPart(pack, frameName((pre + "lips_%d.png").c_str(), f), m, Part::Lips, f);
        if (m == 1) {
            // One eye: the rig also uses the eyeball as its hidden nose and hair placeholder.
            addPart(pack, pre + "eyeball.png", m, Part::EyeballLeft);
            addPart(pack, pre + "white_part.png", m, Part::WhiteLeft);
            addPart(pack, pre + "horn.png", m, Part::HornLeft);
            for (int f = 1; f <= 16; ++f)
                addPart(pack, frameName("char1_eye_ani_L_%d.png", f), m, Part::EyeAnimLeft, f);
            // The one-eyed monster is finished here; everything below is for monsters with a left
            // and a right eye.
            continue;
        }
        addPart(pack, pre + "eyeball_L.png", m, Part::EyeballLeft);
        addPart(pack, pre + "eyeball_R.png", m, Part::EyeballRight);
        addPart(pack, pre + "white_part_L.png", m, Part::WhiteLeft);
        addPart(pack, pre + "white_part_R.png", m, Part::WhiteRight);
        addPart(pack, pre + "nose.png", m, Part::Nose);
        for (int f = 1; f <= 16; ++f) {
            addPart(pack, frameName((pre + "eye_ani_L_%d.png").c_str(), f), m, Part::EyeAnimLeft, f);
            addPart(pack, frameName((pre + "eye_ani_R_%d.png").c_str(), f), m, Part::EyeAnimRight, f);
        }
        if (m == 2) {
            addPart(pack, pre + "hair.png", m, Part::Hair);
            addPart(pack, pre + "horn_L.png", m, Part::HornLeft);
            addPart(pack, pre + "horn_R.png", m, Part::HornRight);
            addPart(pack, pre + "muche.png", m, Part::Moustache);
        }
        if (m == 3) {
            addPart(pack, pre + "hair.png", m, Part::Hair);
            for (int f = 1; f <= 6; ++f) {
                addPart(pack, frameName("char3_eyebrow_L_%d.png", f), m, Part::BrowLeft, f);
                addPart(pack, frameName("char3_eyebrow_R_%d.png", f), m, Part::BrowRight, f);
            }
        }
    }
    for (int m = 1; m <= 4; ++m) {
        pack.picture("select_character-" + std::to_string(m) + ".png", 480, 600,
                     [m](cairo_t* cr, int w, int h) { drawPortrait(cr, m, w, h, 14, false); });
        pack.picture("selectscreen_Ch_" + std::to_string(m) + ".png", 230, 230,
                     [m](cairo_t* cr, int w, int h) { drawBadge(cr, m, w, h); });
    }
}

}  // namespace assets
