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

using studio::distance;
using studio::formatted;
using studio::kBrushes;
using studio::kBrushFormat;
using studio::tagOf;

namespace {

constexpr float kHopSeconds = 0.15f, kHopRise = 25, kHopHeight = 15;  // a chosen pencil's hop (design units)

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
    const std::string name = formatted(kBrushFormat, brushIndex);
    stage::TextureCache* cache = stage::TextureCache::getInstance();
    stage::Texture2D* texture = cache->addImage(name);
    if (texture && erasing == 1) {
        const std::string hardName = "eraser:" + name;
        stage::Texture2D* hard = cache->textureForKey(hardName);
        stage::Image image;
        if (!hard && image.initWithFile(texture->path())) {
            hard = stage::Texture2D::createWithImage(hardEdged(image));
            cache->addTexture(hardName, hard);
        }
        if (hard) texture = hard;
    }
    if (!texture || !brush) return;
    brush->setTexture(texture);
    brush->setTextureRect(stage::Rect(stage::Vec2(0, 0), texture->contentSize()));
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

void Design::stamp(stage::Vec2 p) {
    if (!brush || !canvas) return;
    brush->setPosition(p);
    canvas->drawNode(brush);
    ++stampCount;
    lastStamps.push_back(p);
    if (multicolorOn == 1) Change_Color_Scheduler();
}

int Design::stampAt(stage::Vec2 p) {
    lastStamps.clear();
    if (!canvas) return 0;
    stage::RenderTexture::Scope drawing(canvas);
    stamp(p);
    return 1;
}

int Design::stampLine(stage::Vec2 from, stage::Vec2 to) {
    lastStamps.clear();
    if (!canvas) return 0;
    const float d = distance(to, from);
    stage::RenderTexture::Scope drawing(canvas);
    if (!(d > 0)) {
        stamp(to);
        return 1;
    }
    const int m = static_cast<int>(d);
    for (int k = m; k >= 0; --k) stamp(to + (from - to) * (static_cast<float>(k) / d));
    return m + 1;
}
