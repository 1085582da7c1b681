// The studio's painting: choosing the paint and the brush, the multicolour cycle, and stamping the brush
// into the canvas.
#include <algorithm>
#include <cstdio>

#include "game/input/ZavScroll.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/studio/DesignShared.h"
#include "game/toolkit/ZavActionLists.h"
#include "game/toolkit/ZavActions.h"
#include "game/toolkit/ZavDesign.h"
#include "stage/base/Log.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace studio {

std::string formatted(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

int tagOf(stage::Ref* item) {
    auto* node = dynamic_cast<stage::Node*>(item);
    return node ? node->getTag() : 0;
}

}  // namespace studio

using namespace studio;

namespace {

constexpr float kHopSeconds = 0.15f, kHopRise = 25, kHopHeight = 15;  // a chosen pencil's hop (design units)

// The part of a brush picture that can leave anything in the canvas, in picture pixels (top-left origin):
// the pixels with any colour or alpha (premultiplied, so a clear pixel is all zero), one pixel wider on
// every side as linear filtering reaches one pixel out, within the picture; empty for a clear picture.
// Outside it a stamp samples clear pixels only, under which both the paint and the erase blend leave the
// canvas as it was.
stage::Rect paintedPart(const stage::Image& picture) {
    const int w = picture.width(), h = picture.height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = picture.pixel(x, y);
            if ((px[0] | px[1] | px[2] | px[3]) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(w, x1 + 2), y1 = std::min(h, y1 + 2);
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
            static_cast<float>(y1 - y0)};
}

// The eraser's shape for a brush picture: opaque wherever the brush or a neighbouring pixel has any alpha,
// so that wherever filtering lets the brush leave paint, the eraser samples only opaque pixels. Colour does
// not matter to the erase blend.
stage::Image hardEdged(const stage::Image& brush) {
    const int w = brush.width(), h = brush.height();
    stage::Image hard(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool any = false;
            for (int ny = std::max(0, y - 1); !any && ny <= std::min(h - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); !any && nx <= std::min(w - 1, x + 1); ++nx)
                    any = brush.pixel(nx, ny)[3] != 0;
            }
            if (any) hard.fillRect(x, y, 1, 1, 255, 255, 255, 255);
        }
    }
    return hard;
}

}  // namespace

// --- Paint and brushes
// ---------------------------------------------------------------------------------------------

void Design::Paint1_Menu_Touch(stage::Ref* item) {
    playButtonSound();
    const int n = tagOf(item) - 2000;
    if (n < 1 || n > kPencils + 2) {
        stage::logWarning("Design: paint item %d unknown", n);
        return;
    }
    for (ZavScroll* strip : {paintStrip1, paintStrip2}) {
        stage::MenuItem* hopper = strip ? strip->fetchItem(n - 1) : nullptr;
        if (!hopper) continue;
        hopper->runAction(ZavSequence::applySequence(
            ZavJumpBy::applyJump(kHopSeconds, 0, zav::designY(kHopRise), zav::designY(kHopHeight), 1),
            ZavJumpBy::applyJump(0, 0, -zav::designY(kHopRise), 0, 1), nullptr));
    }
    multicolorOn = n == 2 ? 1 : 0;
    if (n >= 3) pencilColour = kPalette[n - 3];
    if (!brush) return;
    brush->setColor(pencilColour);
    brush->setBlendFunc(n == 1 ? kEraseBlend : kPaintBlend);
    if ((n == 1) != (erasing == 1)) {
        erasing = n == 1 ? 1 : 0;
        applyBrushPicture();
    }
}

void Design::Brush_Menu_Touch(stage::Ref* item) {
    playButtonSound();
    const int n = tagOf(item) - 1000;
    if (n < 1 || n > kBrushes) {
        stage::logWarning("Design: brush %d unknown", n);
        return;
    }
    brushIndex = n;
    applyBrushPicture();
}

void Design::applyBrushPicture() {
    if (!brush) return;
    const std::string name = formatted(kBrushFormat, brushIndex);
    stage::TextureCache* cache = stage::TextureCache::getInstance();
    stage::Texture2D* texture = cache->addImage(name);
    if (!texture) return;
    stage::Image shape;
    const bool decoded = shape.initWithFile(texture->path());
    if (decoded && erasing == 1) {
        shape = hardEdged(shape);
        const std::string hardName = "eraser:" + name;
        stage::Texture2D* hard = cache->textureForKey(hardName);
        if (!hard && (hard = stage::Texture2D::createWithImage(shape))) cache->addTexture(hardName, hard);
        if (hard) texture = hard;
    }
    brush->setTexture(texture);
    // The brush shows only the part of its picture that can leave anything, placed where it lies in the
    // whole picture, so a stamp changes the same canvas pixels in the same way as the whole picture's quad
    // (most of which is clear) and fills a fraction of its pixels.
    const stage::Size whole = texture->contentSize();
    stage::Rect part(stage::Vec2(0, 0), whole);
    if (decoded && shape.width() == static_cast<int>(whole.width) &&
        shape.height() == static_cast<int>(whole.height)) {
        const stage::Rect painted = paintedPart(shape);
        if (painted.size.width > 0 && painted.size.height > 0) part = painted;
    }
    brush->setTextureRect(part);
    brush->setAnchorPoint({(whole.width / 2 - part.minX()) / part.size.width,
                           (part.maxY() - whole.height / 2) / part.size.height});
}

void Design::Change_Color_Scheduler() {
    int r = hueColour.r, g = hueColour.g, b = hueColour.b;
    switch (huePhase) {
        case 1:
            r = 255, g = 0;
            if (b++ == 254) huePhase = 2;
            break;
        case 2:
            g = 0, b = 255;
            if (r-- == 1) huePhase = 3;
            break;
        case 3:
            r = 0, b = 255;
            if (g++ == 254) huePhase = 4;
            break;
        case 4:
            g = 255, r = 0;
            if (b-- == 1) huePhase = 5;
            break;
        case 5:
            g = 255, b = 0;
            if (r++ == 254) huePhase = 6;
            break;
        default:
            b = 0, r = 255;
            if (g-- == 1) huePhase = 1;
            break;
    }
    hueColour = {static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
                 static_cast<uint8_t>(std::clamp(b, 0, 255))};
    if (brush) brush->setColor(hueColour);
}

bool Design::stamp(stage::Vec2 p) {
    if (!brush || !canvas) return false;
    brush->setPosition(p);
    // A stamp wholly off the canvas (a finger beyond the window, on a screen that shows more than the
    // window) would leave nothing; it is not drawn, but the multicolour cycle steps all the same.
    const bool drawn = brush->boundingBox().intersectsRect(canvas->boundingBox());
    if (drawn) {
        canvas->drawNode(brush);
        ++stampCount;
        lastStamps.push_back(p);
    }
    if (multicolorOn == 1) Change_Color_Scheduler();
    return drawn;
}

int Design::stampAt(stage::Vec2 p) {
    lastStamps.clear();
    if (!canvas) return 0;
    stage::RenderTexture::Scope drawing(canvas);
    return stamp(p) ? 1 : 0;
}

int Design::stampLine(stage::Vec2 from, stage::Vec2 to) {
    lastStamps.clear();
    if (!canvas) return 0;
    const float d = distance(to, from);
    stage::RenderTexture::Scope drawing(canvas);
    if (!(d > 0)) return stamp(to) ? 1 : 0;
    const int m = static_cast<int>(d);
    int made = 0;
    for (int k = m; k >= 0; --k) made += stamp(to + (from - to) * (static_cast<float>(k) / d)) ? 1 : 0;
    return made;
}
