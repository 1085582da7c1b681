#pragma once
// Helpers shared by the treatment pictures: registering a picture drawn around its centre (y up),
// tool icons for the tool box, and the tool drawings that icons and carried tools share.

#include "Pack.h"
#include "monsters_kit.h"

#include <functional>
#include <string>

namespace assets::treatment {

// Draws in a y-up frame whose origin is the picture centre, in design units.
using CentredFn = std::function<void(cairo_t* cr)>;

// Registers a w x h picture drawn by fn around its centre, scaled by s.
inline void addCentred(Pack& pack, const std::string& name, int w, int h, CentredFn fn, double s = 1.0) {
    pack.picture(name, w, h, [fn = std::move(fn), s](cairo_t* cr, int pw, int ph) {
        kit::UpFrame f(cr, pw, ph, s);
        fn(cr);
    });
}

// A tool drawing with the size of the box it fills (design units, centred at the origin).
struct Tool {
    double w, h;
    CentredFn draw;
};

// A rounded bar of width w from (x0, y0) to (x1, y1), outlined.
inline void outlinedBar(cairo_t* cr, double x0, double y0, double x1, double y1, double w, kit::Rgb c) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    kit::strokeLine(cr, kit::kInk, w + 2 * kit::kLine * 0.8);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    kit::strokeLine(cr, c, w);
}

// The boil on the face of the first scene, at scale s (its close-up view shows it larger).
void drawBoil(cairo_t* cr, double s);

// Icon side for the tool box: the icons sit 120 design units apart in the box's column.
constexpr int kIconSize = 112;

// A tool-box icon: the tool fitted on a round badge.
void addIcon(Pack& pack, const std::string& name, const Tool& tool, kit::Rgb badge);

// The tools, each centred at the origin in its own reference size.
Tool soapTool();
Tool icePackTool();
Tool eyeDropperTool();
Tool toothBrushTool();
Tool nailCutterTool(bool pressed);
Tool pluckerTool(bool closed);
Tool maskTool();
Tool bloodBottleTool();
Tool ecgTool();
Tool shockMachineTool();
Tool cottonTool(bool bloody);
Tool syringeTool();
Tool stethoscopeTool();
Tool hotBagTool();
Tool xrayTool();
Tool ointmentTool();
Tool medicineTool();

void registerPhase1(Pack& pack);       // tools and injuries of the first scene, then its views
void registerPhase1Views(Pack& pack);  // the first scene's close-up views
void registerPhase2(Pack& pack);    // mask, blood bottle, ECG, shock machine, cotton, band-aids
void registerPhase3(Pack& pack);    // syringe, stethoscope, hot bag, ointment, medicine
void registerXray(Pack& pack);      // x-ray machine and screen, skeletons, joystick, plasters

}  // namespace assets::treatment
