// Review tool for the monster and treatment pictures: writes each monster assembled from its own
// part pictures at their anchors (as the rig builds it at rest, on the treatment background with
// the blanket), and a contact sheet of every picture these two areas register.
//
//   fezzy-monsters-preview OUTDIR [NAME-FILTER]
//   fezzy-monsters-preview --check     (geometry the scenes rely on; needs the treatment area)
#include "../src/Pack.h"
#include "../src/monsters_parts.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using assets::monsters::Part;

// Draws the picture at its registered size onto a fresh transparent surface. The caller owns the
// result and must destroy it, as place() and the contact sheet do.
cairo_surface_t* renderEntry(const assets::Pack::PictureEntry& e) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.width, e.height);
    cairo_t* cr = cairo_create(s);
    e.draw(cr, e.width, e.height);
    cairo_destroy(cr);
    return s;
}

// Paints picture e centred at design point (x, y) (y up) of a 768 x 1024 canvas, scaled by sc.
void place(cairo_t* cr, const assets::Pack::PictureEntry& e, double x, double y, double sc = 1.0,
           double ax = 0.5, double ay = 0.5) {
    // The picture is rasterised at its own size on each call and the bitmap is then scaled, so sc
    // resamples pixels and does not redraw the shapes.
    cairo_surface_t* s = renderEntry(e);
    cairo_save(cr);
    // Turns y-up design units into Cairo's y-down canvas. Passing (0, 1024) makes this a shift by
    // nothing, so callers that have already moved or turned cr use that pair to centre a picture
    // on their own origin.
    cairo_translate(cr, x, 1024 - y);
    cairo_scale(cr, sc, sc);
    // The anchor is measured from the lower left, while a surface starts at its top, hence 1 - ay.
    // With height 100 and ay 0.9 the top edge lies 10 above the anchor point.
    cairo_set_source_surface(cr, s, -e.width * ax, -e.height * (1 - ay));
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}


// Phase-1 injuries and the x-ray reveal over an assembled monster, to check where they land.
template <typename Pic>
void writeScenes(const std::string& out, int m, cairo_surface_t* base, Pic pic) {
    using assets::monsters::anchor;
    auto face = anchor(m, Part::Face);
    const std::string pre = "char" + std::to_string(m) + "_";
    const auto* faceEntry = pic(pre + "face.png");
    // The dust picture is the probe for the treatment pictures. The lookups below are dereferenced
    // without a test, so whatever registers the dust must also register the others used here.
    if (!faceEntry || !pic("injeryView_dust_1.png")) return;
    const double fw = faceEntry->width, fh = faceEntry->height;
    // Lower left corner of the face in y-up design units. The dust and injury offsets are added to
    // it, so they follow the size and place of each monster's face.
    const double fx0 = face.x - fw / 2, fy0 = face.y - fh / 2;
    {
        // Works on a copy, because base is shared with the other scene writers and has to stay as
        // main() assembled it.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_surface(cr, base, 0, 0);
        cairo_paint(cr);
        // Dust as fractions of the face's content size, as the first scene places it for monster 1.
        const double dust[5][2] = {{fw / 1.15, fh * 0.5}, {fw / 1.3, fh * 0.25}, {fw / 3.2, fh / 6},
                                   {fw / 6, fh / 2.5}, {fw / 1.8, fh / 6}};
        // Picture names count from 1 and the table from 0. The third speck, for example, is
        // injeryView_dust_3.png, placed fw / 3.2 right of and fh / 6 above the face's lower left
        // corner.
        for (int i = 0; i < 5; ++i)
            place(cr, *pic("injeryView_dust_" + std::to_string(i + 1) + ".png"), fx0 + dust[i][0], fy0 + dust[i][1]);
        place(cr, *pic("injeryView_Injury_Fodo.png"), fx0 + fw / 6, fy0 + fh / 5);
        const double eyeScale[4] = {1.0, 0.95, 0.6, 1.1};
        auto el = anchor(m, Part::EyeAnimLeft);
        place(cr, *pic("injeryview_Character_1.png"), el.x, el.y, eyeScale[m - 1]);
        // Per monster the points are wound, arrow centre, wound, arrow centre. An arrow's centre
        // lies about 71 from its wound: for monster 1, (350, 690) against (380, 625) is 30 across
        // and 65 up, which gives 71.6. runMonsterChecks() compares half the arrow's height with
        // that distance.
        const double wounds[4][4][2] = {
            {{380, 625}, {350, 690}, {617, 507}, {673, 550}}, {{350, 625}, {320, 690}, {617, 507}, {673, 550}},
            {{350, 625}, {320, 690}, {607, 507}, {663, 550}}, {{375, 605}, {350, 670}, {617, 457}, {673, 500}}};
        const auto& w = wounds[m - 1];
        place(cr, *pic("injeryView_Arrow-injury.png"), w[0][0], w[0][1]);
        place(cr, *pic("injeryView_Arrow-injury.png"), w[2][0], w[2][1]);
        for (int k = 0; k < 2; ++k) {
            cairo_save(cr);
            // k picks entries 1 and 3, the two arrow centres. The move comes before the turn, so
            // each arrow spins about its own centre and not about the canvas corner.
            cairo_translate(cr, w[1 + 2 * k][0], 1024 - w[1 + 2 * k][1]);
            // A positive angle turns clockwise on the canvas. At -30 a tip 71 below the centre
            // swings about 35 right and ends 61 below, so from (350, 690) it reaches (385, 629),
            // close to the wound at (380, 625).
            cairo_rotate(cr, (k == 0 ? -30 : 50) * M_PI / 180);
            place(cr, *pic("injeryView_Arrow.png"), 0, 1024);
            cairo_restore(cr);
        }
        // Hit points of the dust (small crosses).
        const double hits[5][2] = {{611, 583}, {585, 464}, {496, 405}, {420, 437}, {389, 523}};
        // The hit points are the same for all four monsters, while the dust moves with the face.
        // The gap between a cross and its speck is what the picture is there to show.
        cairo_set_source_rgb(cr, 1, 0, 0);
        for (const auto& h : hits) {
            cairo_move_to(cr, h[0] - 6, 1024 - h[1]);
            cairo_line_to(cr, h[0] + 6, 1024 - h[1]);
            cairo_move_to(cr, h[0], 1024 - h[1] - 6);
            cairo_line_to(cr, h[0], 1024 - h[1] + 6);
        }
        // One stroke draws all the crosses, since the loop merely collects their lines in the
        // current path.
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (out + "/phase1_" + std::to_string(m) + ".png").c_str());
        cairo_surface_destroy(s);
    }
    {
        // The x-ray screen parked on the fracture marker: black under the screen, skeleton on it.
        const double frac[4][2] = {{589, 618}, {539, 840}, {562, 608}, {556, 642}};
        // Centres of the skeletons. Both this table and frac are repeated in runMonsterChecks()
        // and must change together. Their difference is where the crack has to be: for monster 1,
        // 589 - 497 = 92 right of and 618 - 304 = 314 above the skeleton's centre.
        const double skel[4][2] = {{497, 304}, {510, 494}, {488, 394}, {498, 354}};
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_surface(cr, base, 0, 0);
        cairo_paint(cr);
        const auto* screen = pic("X_Ray-transprent-Black-screen1.png");
        cairo_surface_t* mask = renderEntry(*screen);
        // Top left corner of the screen in canvas pixels, because cairo_mask_surface() takes no
        // anchor. For monster 1 the centre's y of 618 becomes 1024 - 618 = 406 before half the
        // height is taken off.
        const double sx = frac[m - 1][0] - screen->width / 2.0, sy = 1024 - frac[m - 1][1] - screen->height / 2.0;
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Uses the screen's alpha alone, so the area turns black whatever colours the screen
        // picture has.
        cairo_mask_surface(cr, mask, sx, sy);
        // The skeleton is collected in a group of its own so that the same mask can cut it to the
        // screen. Drawn straight onto the canvas, it would show outside the screen as well.
        cairo_push_group(cr);
        place(cr, *pic("Skeleton_Character_" + std::to_string(m) + "_crk.png"), skel[m - 1][0], skel[m - 1][1]);
        cairo_pattern_t* g = cairo_pop_group(cr);
        cairo_set_source(cr, g);
        cairo_mask_surface(cr, mask, sx, sy);
        // The context took its own reference in cairo_set_source(), so this releases the one
        // returned by cairo_pop_group().
        cairo_pattern_destroy(g);
        cairo_surface_destroy(mask);
        // The machine goes over the finished x-ray, which shows through its window.
        // runMonsterChecks() makes sure that the middle of this picture is fully transparent.
        place(cr, *pic("Xray_X_Ray-Machine.png"), frac[m - 1][0], frac[m - 1][1]);
        const double plaster[4][2] = {{513, 645}, {513, 815}, {453, 645}, {513, 615}};
        cairo_set_source_rgb(cr, 1, 0, 0);
        // A red dot marks the plaster's centre, to compare with the fracture under the screen.
        // writePhase3() and runMonsterChecks() hold the same centres, the latter writing monster
        // 4's y as 645 - 30.
        cairo_arc(cr, plaster[m - 1][0], 1024 - plaster[m - 1][1], 6, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (out + "/xray_" + std::to_string(m) + ".png").c_str());
        cairo_surface_destroy(s);
    }
}

// Phase 2 with every tool attached (mask, hung bottle, electrode and monitor, electric machine)
// and the band-aid on the scrape, to check where the pieces meet.
template <typename Pic>
void writePhase2(const std::string& out, int m, cairo_surface_t* base, Pic pic) {
    // The bottle is the probe here: without it no scene is written, and with it the remaining
    // treatment pictures are taken as present and dereferenced.
    if (!pic("phase2_bottle_Bottle.png")) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, base, 0, 0);
    cairo_paint(cr);
    // Monster 4's scrape sits 20 further left and 20 lower, at (383, 420). The band-aid below
    // takes the same shift so that it stays on the scrape.
    const double dy = m == 4 ? -20 : 0, dx = m == 4 ? -20 : 0;
    place(cr, *pic("injeryView_red1_1.png"), 403 + dx, 440 + dy);
    {
        cairo_save(cr);
        // dy is subtracted because it is a y-up distance: -20 gives a canvas y of 604 where the
        // other monsters have 584, which is lower on the picture.
        cairo_translate(cr, 403 + dx, 1024 - 440 - dy);
        cairo_rotate(cr, 40 * M_PI / 180);
        place(cr, *pic("bandaid_inj_1 (3).png"), 0, 1024, 0.6);
        cairo_restore(cr);
    }
    const double mask[4][2] = {{504, 500}, {524, 500}, {524, 470}, {495, 470}};
    // Anchor (0.85, 0.85) is near the mask's upper right corner, so the points in the table are
    // where that corner goes and not the mask's centre.
    place(cr, *pic("phase2_mask_Mask.png"), mask[m - 1][0], mask[m - 1][1], 1.0, 0.85, 0.85);
    // Layers with anchor (0.15, 0.15) of the 768 x 1024 frame: children sit at layer + (c - ref).
    auto inLayer = [&](double lx, double ly, const char* name, double cx, double cy, double sc) {
        // 115.2 and 153.6 are 0.15 of 768 and of 1024. The child (118, 113) of the layer at (644,
        // 713) therefore lands at (646.8, 672.4). sc shrinks a child about its own centre and
        // leaves its offset alone.
        place(cr, *pic(name), lx + cx - 115.2, ly + cy - 153.6, sc);
    };
    // The blood is drawn before the bottle, and the handle after both, so the order of these calls
    // decides what covers what.
    inLayer(644, 713, "phase2_bottle_Blood-in-Bottle.png", 118, 113, 1);
    inLayer(644, 713, "phase2_bottle_Bottle.png", 60, -60, 1);
    inLayer(644, 713, "phase2_bottle_Handle.png", 130, 185, 1);
    place(cr, *pic("phase2_bottle_Angle.png"), 730, 768);
    // Anchored at the middle of its right edge, at x 795. The canvas ends at 768, so the last 27
    // units on the right are cut off.
    place(cr, *pic("ecg_ani_2.png"), 795, 335, 0.5, 1.0, 0.5);
    place(cr, *pic("phase2_ecg_bit.png"), m == 1 ? 530 : 515, 320, 1.0, 0.95, 0.95);
    inLayer(431, 256, "phase2_em_red-Signe.png", 100, 100, 1);
    inLayer(431, 256, "phase2_em_Electron.png", 100, 100, 1);
    inLayer(431, 256, "phase2_em_Body.png", 135, 150, 0.5);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_arc(cr, 502, 1024 - 242, 6, 0, 2 * M_PI);  // the chest marker
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (out + "/phase2_" + std::to_string(m) + ".png").c_str());
    cairo_surface_destroy(s);
}

// Phase 3 with the plaster, the hot bag, the bruise, the spoon of medicine, the syringe in the arm
// and the stethoscope on the chest.
template <typename Pic>
void writePhase3(const std::string& out, int m, cairo_surface_t* base, Pic pic) {
    // Probe for the phase 3 pictures. Past this point lookups are dereferenced directly, the face
    // included.
    if (!pic("phase1_injection_2.png")) return;
    using assets::monsters::anchor;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, base, 0, 0);
    cairo_paint(cr);
    const auto* faceEntry = pic("char" + std::to_string(m) + "_face.png");
    const auto face = anchor(m, Part::Face);
    const double fw = faceEntry->width, fh = faceEntry->height;
    // Offset of the bruise from the face's lower left corner, as fractions of the face's size.
    // Monster 4 has its own fractions, which put the bruise further right and lower in proportion.
    const double bx = m == 4 ? fw / 1.3 : fw / 1.2, by = m == 4 ? fh / 5.9 : fh / 3.3;
    place(cr, *pic("injeryView_Injury.png"), face.x - fw / 2 + bx, face.y - fh / 2 + by);
    // Centre x, centre y and turn in degrees. A negative turn is counterclockwise on the canvas,
    // so monsters 2 and 4 have the plaster tilted that way by 20.
    const double plaster[4][3] = {{513, 645, 0}, {513, 815, -20}, {453, 645, 0}, {513, 615, -20}};
    {
        cairo_save(cr);
        cairo_translate(cr, plaster[m - 1][0], 1024 - plaster[m - 1][1]);
        cairo_rotate(cr, plaster[m - 1][2] * M_PI / 180);
        // Mirrors the plaster for monster 3. The flip comes after the move to the plaster's
        // centre, so it happens in place. Before the move it would throw the picture to the other
        // side of the canvas edge.
        if (m == 3) cairo_scale(cr, -1, 1);
        place(cr, *pic("1plaseter_4.png"), 0, 1024);
        cairo_restore(cr);
    }
    const double hot[4][2] = {{483, 688}, {500, 848}, {483, 688}, {483, 648}};
    place(cr, *pic("phase1_Hot bag.png"), hot[m - 1][0], hot[m - 1][1], 0.5);
    const double spoonY[4] = {427, 377, 367, 357};
    // Anchor (0, 0) puts the spoon's lower left corner at the point. The medicine is then centred
    // 123 right of and 50 above that corner for every monster, so both must move together;
    // runMonsterChecks() tests this pair with monster 1's height.
    place(cr, *pic("phase1_medicine_Spoon.png"), 472, spoonY[m - 1], 1.0, 0.0, 0.0);
    place(cr, *pic("phase1_medicine_Medicine.png"), 595, spoonY[m - 1] + 50);
    place(cr, *pic("phase1_sethoscope_Stethoscope.png"), 500, 299, 1.0, 0.93, 0.9);
    place(cr, *pic("phase1_sethoscope_Back.png"), 672, 205);
    place(cr, *pic("phase1_sethoscope_2.png"), 672, 205);
    // The syringe layer: anchor (0.05, 0.05) of the frame, turned 145 degrees clockwise.
    const double inj[4][2] = {{300, 450}, {273, 465}, {285, 415}, {273, 440}};
    cairo_save(cr);
    cairo_translate(cr, inj[m - 1][0], 1024 - inj[m - 1][1]);
    cairo_rotate(cr, 145 * M_PI / 180);
    // 38.4 and 51.2 are 0.05 of 768 and of 1024, so a child at (100, 100) lies 61.6 right of and
    // 48.8 above the layer's anchor. Because the turn is already in force, this offset swings with
    // it: the pieces end about 22 left of and 75 below the anchor, near (278, 375) for monster 1.
    cairo_translate(cr, 100 - 38.4, -(100 - 51.2));
    // The four pieces share one centre and stack in list order, the needle on top.
    for (const char* n : {"phase1_injection_2.png", "phase1_injection_Waterfor.png", "phase1_injection_Glass.png",
                          "phase1_injection_needle.png"})
        place(cr, *pic(n), 0, 1024);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_arc(cr, 496, 1024 - 259, 6, 0, 2 * M_PI);  // the chest target
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (out + "/phase3_" + std::to_string(m) + ".png").c_str());
    cairo_surface_destroy(s);
}

// Expressions assembled from the frames: rest, laugh, pain, cough, blink, curious, crying.
template <typename Pic>
void writeExpressions(const std::string& out, int m, Pic pic) {
    using assets::monsters::anchor;
    // eyes, lips and brows are frame numbers used to build picture names. whites says whether the
    // eye whites are drawn, and brows matters for monster 3 alone.
    struct Face { int eyes, lips; double lipScale; bool whites; int brows; };
    // The first row repeats the resting face that main() assembles: eye frame 5, lips 14 and brows
    // 5. Change the two together.
    const Face faces[7] = {{5, 14, 0.7, true, 5}, {1, 16, 0.7, true, 5}, {15, 13, 0.8, false, 3},
                           {5, 1, 0.8, true, 3},  {10, 14, 0.7, true, 5}, {1, 5, 1.0, true, 5},
                           {15, 6, 1.0, true, 5}};
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 7 * 300, 340);
    cairo_t* sc = cairo_create(sheet);
    cairo_set_source_rgb(sc, 0.98, 0.92, 0.82);
    cairo_paint(sc);
    const std::string pre = "char" + std::to_string(m) + "_";
    const std::string L = m == 1 ? "" : "_L";
    for (int i = 0; i < 7; ++i) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cairo_t* cr = cairo_create(s);
        // A missing part is skipped without a message here, since main() reports the missing parts
        // of the resting monster.
        auto at = [&](const std::string& name, Part p, double sc2 = 1.0) {
            if (auto* e = pic(name)) place(cr, *e, anchor(m, p).x, anchor(m, p).y, sc2);
        };
        // Calls run from back to front. Monster 2's hair and horns go behind its face, whereas
        // monster 3's hair goes over the face and under the ears. main() uses the same order.
        if (m == 2) { at(pre + "hair.png", Part::Hair); at(pre + "horn_L.png", Part::HornLeft); at(pre + "horn_R.png", Part::HornRight); }
        if (m <= 2) { at(pre + "ear_L.png", Part::EarLeft); at(pre + "ear_R.png", Part::EarRight); }
        at(pre + "face.png", Part::Face);
        if (m == 3) at(pre + "hair.png", Part::Hair);
        if (m >= 3) { at(pre + "ear_L.png", Part::EarLeft); at(pre + "ear_R.png", Part::EarRight); }
        if (faces[i].whites) {
            // Monster 1 has a single eye, whose pictures carry no side in the white and eyeball
            // names and use the left anchors. The others need both sides.
            at(pre + (m == 1 ? "white_part.png" : "white_part_L.png"), Part::WhiteLeft);
            if (m != 1) at(pre + "white_part_R.png", Part::WhiteRight);
        }
        at(pre + (m == 1 ? "eyeball.png" : "eyeball_L.png"), Part::EyeballLeft);
        if (m != 1) at(pre + "eyeball_R.png", Part::EyeballRight);
        at(pre + "eye_ani_L_" + std::to_string(faces[i].eyes) + ".png", Part::EyeAnimLeft);
        if (m != 1) at(pre + "eye_ani_R_" + std::to_string(faces[i].eyes) + ".png", Part::EyeAnimRight);
        if (m != 1) at(pre + "nose.png", Part::Nose);
        if (m == 3) {
            at(pre + "eyebrow_L_" + std::to_string(faces[i].brows) + ".png", Part::BrowLeft);
            at(pre + "eyebrow_R_" + std::to_string(faces[i].brows) + ".png", Part::BrowRight);
        }
        if (m == 1) at(pre + "horn.png", Part::HornLeft);
        at(pre + "lips_" + std::to_string(faces[i].lips) + ".png", Part::Lips, faces[i].lipScale);
        if (m == 2) at(pre + "muche.png", Part::Moustache);
        cairo_destroy(cr);
        const auto f = anchor(m, Part::Face);
        cairo_save(sc);
        // Moves to the middle of the cell, which is 300 wide and 340 high: the third expression is
        // centred at x 750.
        cairo_translate(sc, i * 300 + 150, 170);
        cairo_scale(sc, 0.45, 0.45);
        // Puts the face's anchor on the cell's middle. Monster 2 is raised by a further 60 design
        // units, 27 pixels after scaling. The scaled canvas is about 346 wide and overlaps the
        // next cells, but its empty parts are transparent and erase nothing.
        cairo_set_source_surface(sc, s, -f.x, -(1024 - f.y) - (m == 2 ? 60 : 0));
        cairo_paint(sc);
        cairo_restore(sc);
        cairo_surface_destroy(s);
    }
    cairo_destroy(sc);
    cairo_surface_write_to_png(sheet, (out + "/expressions_" + std::to_string(m) + ".png").c_str());
    cairo_surface_destroy(sheet);
}

// The three phase-1 close-up views and the eye dropper parked over monster 1's eye.
template <typename Pic>
void writeCloseUps(const std::string& out, Pic pic, cairo_surface_t* base1) {
    if (!pic("zoom_Skin-Round.png")) return;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * 384, 512);
    cairo_t* sc = cairo_create(sheet);
    for (int v = 0; v < 4; ++v) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_surface(cr, base1, 0, 0);
        cairo_paint(cr);
        // The first three views are close-ups over a half-darkened scene. The fourth shows tools
        // on the monster itself and keeps full brightness.
        if (v < 3) {
            cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
            cairo_paint(cr);
        }
        if (v == 0) {
            place(cr, *pic("zoom_Skin-Round.png"), 435, 535);
            place(cr, *pic("zoom_Fodo.png"), 435, 535);
            place(cr, *pic("zoom_Magnifyglass.png"), 475, 440);
            place(cr, *pic("phase1_ice-cold-enswell.png"), 300, 800, 0.7, 0.1, 0.9);
        } else if (v == 1) {
            place(cr, *pic("nail_Blancket-Round.png"), 415, 545);
            place(cr, *pic("nailcutter_Hand1.png"), 450, 585);
            const double nails[4][2] = {{319, 597}, {335, 418}, {442, 355}, {544, 449}};
            for (int i = 0; i < 4; ++i) {
                place(cr, *pic("cut_nail_" + std::to_string(i + 1) + ".png"), nails[i][0], nails[i][1]);
                // The first nail is drawn without a cut picture, so the names looked up run from
                // cut_nail_Cut_2.png to cut_nail_Cut_4.png.
                if (i > 0) place(cr, *pic("cut_nail_Cut_" + std::to_string(i + 1) + ".png"), nails[i][0], nails[i][1]);
            }
            place(cr, *pic("zoom_Magnifyglass.png"), 450, 450);
            place(cr, *pic("phase1_nailcutter_Down.png"), 329, 477);
        } else if (v == 2) {
            place(cr, *pic("zoom_Skin-Round.png"), 435, 535);
            place(cr, *pic("teethview_Dirty-Teeth.png"), 435, 535);
            place(cr, *pic("teethview_Germs.png"), 435, 535);
            place(cr, *pic("zoom_Magnifyglass.png"), 475, 440);
            place(cr, *pic("phase1_Brush.png"), 250, 420, 1.0, 0.2, 0.2);
        } else {
            // Eye-drop layer parked at (485, 770): medicine, drop, glass, bottle.
            place(cr, *pic("phase1_dorps_Medicine.png"), 485 + 1, 770 - 150, 1.0, 0.5, 0.0);
            place(cr, *pic("phase1_dorps_Drops.png"), 485, 770 - 62);
            // Anchor (0.5, 1.0) is the top middle, so the glass and the bottle hang down from the
            // parked point, with the drop centred 62 below it. The bottle comes last and covers
            // the rest.
            place(cr, *pic("phase1_dorps_Glass.png"), 485, 770, 1.0, 0.5, 1.0);
            place(cr, *pic("phase1_dorps_Normal.png"), 485, 770, 1.0, 0.5, 1.0);
            place(cr, *pic("phase1_Plate.png"), 650, 218);
            cairo_save(cr);
            cairo_translate(cr, 650, 1024 - 218);
            // The same 50 degrees for which runMonsterChecks() works out whether the plucked arrow
            // covers the plate.
            cairo_rotate(cr, 50 * M_PI / 180);
            place(cr, *pic("whole_arrow.png"), 0, 1024);
            cairo_restore(cr);
            place(cr, *pic("phase1_plucker_Close.png"), 420, 560, 1.0, 0.2, 0.4);
        }
        cairo_destroy(cr);
        cairo_save(sc);
        cairo_translate(sc, v * 384, 0);
        cairo_scale(sc, 0.5, 0.5);
        cairo_set_source_surface(sc, s, 0, 0);
        cairo_paint(sc);
        cairo_restore(sc);
        cairo_surface_destroy(s);
    }
    cairo_destroy(sc);
    cairo_surface_write_to_png(sheet, (out + "/closeups.png").c_str());
    cairo_surface_destroy(sheet);
}

}  // namespace

// Defined in monsters_check.cpp and declared here by hand, so the map type must stay the same as
// Names there or the program will not link. A picture it cannot find ends the process with status
// 1 instead of adding to the count.
int runMonsterChecks(const std::map<std::string, const assets::Pack::PictureEntry*>& pics);

// Registers the pictures and indexes them by name, then either runs the checks and stops, or
// writes the images: each monster at rest, the scenes painted over it, the sheets that join them,
// and last the contact sheet. Bad usage returns 2 and failed checks return 1.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [NAME-FILTER] | --check\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const bool check = out == "--check";
    assets::Pack pack;
    assets::registerMonsters(pack);
#ifdef FEZZY_PREVIEW_TREATMENT
    assets::registerTreatment(pack);
#endif
    // Holds pointers to the pack's entries, so all registering has to be finished before this is
    // filled. If two pictures share a name, the later one wins.
    std::map<std::string, const assets::Pack::PictureEntry*> byName;
    for (const auto& e : pack.pictures()) byName[e.name] = &e;
    if (check) {
        const int failed = runMonsterChecks(byName);
        std::printf("%d checks failed\n", failed);
        // The count is reduced to 0 or 1 because an exit status commonly keeps just its low eight
        // bits, where 256 failures would read as success.
        return failed == 0 ? 0 : 1;
    }
    // Returns null for an unknown name, which lets the writers probe for a group of pictures and
    // leave out scenes they cannot draw.
    auto pic = [&](const std::string& n) -> const assets::Pack::PictureEntry* {
        auto it = byName.find(n);
        return it == byName.end() ? nullptr : it->second;
    };

    for (int m = 1; m <= 4; ++m) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 768, 1024);
        cairo_t* cr = cairo_create(s);
        if (auto* bg = pic("ipad_bg_phase1.png"))
            place(cr, *bg, 384, 512);
        else {
            // A plain backdrop keeps the monster readable when the treatment background is not
            // registered.
            cairo_set_source_rgb(cr, 0.95, 0.9, 0.8);
            cairo_paint(cr);
        }
        const std::string pre = "char" + std::to_string(m) + "_";
        const std::string R = m == 1 ? "" : "_R";
        const std::string L = m == 1 ? "" : "_L";
        auto at = [&](const std::string& name, Part p, double sc = 1.0) {
            if (auto* e = pic(name)) {
                auto a = assets::monsters::anchor(m, p);
                place(cr, *e, a.x, a.y, sc);
            } else {
                std::fprintf(stderr, "preview: missing %s\n", name.c_str());
            }
        };
        // From here to the blanket the parts are painted back to front, so moving a call changes
        // what hides what.
        at(pre + "body.png", Part::Body);
        if (m == 2) {
            at(pre + "hair.png", Part::Hair);
            at(pre + "horn_L.png", Part::HornLeft);
            at(pre + "horn_R.png", Part::HornRight);
        }
        if (m <= 2) {
            at(pre + "ear_L.png", Part::EarLeft);
            at(pre + "ear_R.png", Part::EarRight);
        }
        at(pre + "face.png", Part::Face);
        if (m == 3) at(pre + "hair.png", Part::Hair);
        if (m >= 3) {
            at(pre + "ear_L.png", Part::EarLeft);
            at(pre + "ear_R.png", Part::EarRight);
        }
        at(pre + (m == 1 ? "white_part.png" : "white_part_L.png"), Part::WhiteLeft);
        if (m != 1) at(pre + "white_part_R.png", Part::WhiteRight);
        at(pre + (m == 1 ? "eyeball.png" : "eyeball_L.png"), Part::EyeballLeft);
        if (m != 1) at(pre + "eyeball_R.png", Part::EyeballRight);
        at(pre + "eye_ani_L_5.png", Part::EyeAnimLeft);
        if (m != 1) at(pre + "eye_ani_R_5.png", Part::EyeAnimRight);
        if (m != 1) at(pre + "nose.png", Part::Nose);
        if (m == 3) {
            at(pre + "eyebrow_L_5.png", Part::BrowLeft);
            at(pre + "eyebrow_R_5.png", Part::BrowRight);
        }
        if (m == 1) at(pre + "horn.png", Part::HornLeft);
        at(pre + "lips_14.png", Part::Lips, assets::monsters::kLipsRestScale);
        if (m == 2) at(pre + "muche.png", Part::Moustache);
        // Drawn last to cover the lower part of the body. Unlike the monster's own parts, it may
        // be absent without a message.
        if (auto* b = pic("phase1_blanket.png")) place(cr, *b, 455, 90, 1.0);
        cairo_destroy(cr);
        const std::string file = out + "/monster_" + std::to_string(m) + ".png";
        cairo_surface_write_to_png(s, file.c_str());
        // The scene writers use the finished monster as their backdrop, so they run after its
        // context is closed and before s is destroyed. writeExpressions() does without it because
        // it builds bare faces of its own.
        writeScenes(out, m, s, pic);
        writePhase2(out, m, s, pic);
        writePhase3(out, m, s, pic);
        writeExpressions(out, m, pic);
        if (m == 1) writeCloseUps(out, pic, s);
        cairo_surface_destroy(s);
    }

    {
        // The four side by side at half size, for a quick look.
        cairo_surface_t* all = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * 384, 512);
        cairo_t* ca = cairo_create(all);
        for (int m = 1; m <= 4; ++m) {
            const std::string file = out + "/monster_" + std::to_string(m) + ".png";
            // The surfaces of the loop above are already freed, so the monsters are read back from
            // the files it wrote. This block has to stay after that loop.
            cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
            cairo_save(ca);
            cairo_translate(ca, (m - 1) * 384, 0);
            cairo_scale(ca, 0.5, 0.5);
            cairo_set_source_surface(ca, s, 0, 0);
            cairo_paint(ca);
            cairo_restore(ca);
            cairo_surface_destroy(s);
        }
        cairo_destroy(ca);
        cairo_surface_write_to_png(all, (out + "/monsters_all.png").c_str());
        cairo_surface_destroy(all);
    }
    for (const char* kind : {"phase1_", "phase2_", "phase3_", "xray_"}) {
        cairo_surface_t* all = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4 * 384, 512);
        cairo_t* ca = cairo_create(all);
        for (int m = 1; m <= 4; ++m) {
            const std::string file = out + "/" + kind + std::to_string(m) + ".png";
            cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
            // A scene whose pictures were not registered has no file to load. Cairo then returns a
            // surface in an error state, not null, and it still has to be destroyed; the cell
            // stays empty.
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                continue;
            }
            cairo_save(ca);
            cairo_translate(ca, (m - 1) * 384, 0);
            cairo_scale(ca, 0.5, 0.5);
            cairo_set_source_surface(ca, s, 0, 0);
            cairo_paint(ca);
            cairo_restore(ca);
            cairo_surface_destroy(s);
        }
        cairo_destroy(ca);
        cairo_surface_write_to_png(all, (out + "/" + kind + "all.png").c_str());
        cairo_surface_destroy(all);
    }

    // Contact sheet: every picture fitted into a 160 x 160 cell with its name.
    const int cell = 170, cols = 12;
    std::vector<const assets::Pack::PictureEntry*> chosen;
    const std::string filter = argc > 2 ? argv[2] : "";
    // Comma-separated name fragments; a picture is shown when its name holds any of them.
    std::vector<std::string> parts;
    // Splits at the commas, so "ecg,mask" gives "ecg" and "mask". Without a comma the whole filter
    // is one fragment. An empty fragment, such as a trailing comma leaves, is found in every name
    // and selects all pictures.
    for (size_t start = 0;;) {
        const size_t comma = filter.find(',', start);
        parts.push_back(filter.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    for (const auto& e : pack.pictures())
        for (const auto& p : parts)
            if (e.name.find(p) != std::string::npos) {
                // Stops at the first matching fragment, so a picture that matches several is
                // listed once.
                chosen.push_back(&e);
                break;
            }
    const int n = static_cast<int>(chosen.size());
    // Rounds up so that a part-filled last row gets its space: 25 pictures need (25 + 11) / 12 = 3
    // rows.
    const int rows = (n + cols - 1) / cols;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * (cell + 16));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.82, 0.86, 0.9);
    cairo_paint(cr);
    for (int i = 0; i < n; ++i) {
        const auto& e = *chosen[i];
        // Fills row by row, with 16 pixels under each cell for the name. Picture 14 falls in
        // column 2 of row 1, at (340, 186); i / cols has to remain an integer division.
        const double x = (i % cols) * cell, y = (i / cols) * (cell + 16);
        cairo_surface_t* s = renderEntry(e);
        // Fits the longer side into 160 pixels and never enlarges. A 320 x 80 picture gets 0.5 and
        // becomes 160 x 40, while a small one keeps its size.
        const double sc = std::min(1.0, std::min((cell - 10.0) / e.width, (cell - 10.0) / e.height));
        cairo_save(cr);
        cairo_translate(cr, x + cell / 2.0 - e.width * sc / 2, y + cell / 2.0 - e.height * sc / 2);
        cairo_scale(cr, sc, sc);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        // Has to be set after the restore, which brings back the earlier source. For the first
        // picture that is the background colour, in which the name could not be seen.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 10);
        cairo_move_to(cr, x + 3, y + cell + 10);
        cairo_show_text(cr, e.name.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, (out + "/sheet.png").c_str());
    cairo_surface_destroy(sheet);
    std::printf("%d pictures\n", n);
    return 0;
}
