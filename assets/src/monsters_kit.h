#pragma once
// Drawing kit of the monster and treatment pictures: the pack's shared style (Style.h) plus the
// design-space frame that lets a part be drawn where it hangs on the monster.
//
// Inside a DesignFrame coordinates are design units of the 768 x 1024 reference frame with y
// pointing up, so a part is drawn at its place on the assembled monster and the picture is cut
// around its anchor. UpFrame is the same for pictures that are not parts: (0, 0) at the centre.

#include "Style.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assets::kit {

using style::Rgb;
using style::hex;
using style::mix;
using style::lighter;
using style::darker;
using style::setColor;
using style::ellipsePath;
using style::circlePath;
using style::roundRectPath;
using style::shadeFill;
using style::flatFill;
using style::gradientFill;
using style::strokeLine;
using style::gloss;
using style::dropShadow;
using style::kInk;
using style::kLine;
using style::kThin;
using style::kWhite;

// A few colours of the treatment room, mixed from the palette.
inline constexpr Rgb kBlood = style::kRed;
inline constexpr Rgb kMetal = hex(0xc9d3dc);
inline constexpr Rgb kGlass = hex(0xd8f1fb);
inline constexpr Rgb kGold = style::kGold;
inline constexpr Rgb kTeal = style::kTeal;

// Sets up a picture of w x h pixels whose centre is the design point (ax, ay): afterwards the
// drawing calls take design coordinates with y up. Restores the matrix when it goes out of scope.
class DesignFrame {
public:
    DesignFrame(cairo_t* cr, int w, int h, double ax, double ay) : cr_(cr) {
        cairo_save(cr_);
        cairo_translate(cr_, w / 2.0, h / 2.0);
        cairo_scale(cr_, 1, -1);
        cairo_translate(cr_, -ax, -ay);
    }
    ~DesignFrame() { cairo_restore(cr_); }
    DesignFrame(const DesignFrame&) = delete;
    DesignFrame& operator=(const DesignFrame&) = delete;

private:
    cairo_t* cr_;
};

// Local y-up frame centred in a w x h picture, scaled by s: (0, 0) is the picture centre.
class UpFrame {
public:
    UpFrame(cairo_t* cr, int w, int h, double s = 1.0) : cr_(cr) {
        cairo_save(cr_);
        cairo_translate(cr_, w / 2.0, h / 2.0);
        cairo_scale(cr_, s, -s);
    }
    ~UpFrame() { cairo_restore(cr_); }
    UpFrame(const UpFrame&) = delete;
    UpFrame& operator=(const UpFrame&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace assets::kit
