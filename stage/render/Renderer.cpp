/*
 * Small helpers for batching by texture and measuring drawn area, plus the pixel readback of the
 * renderer that draws nothing.
 */
#include "stage/render/Renderer.h"

#include <cmath>

#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {

Texture2D* batchTextureOf(Texture2D* texture) {
    return texture ? texture->batchTexture() : nullptr;
}

// Half the cross product of two edges, made positive so that winding does not matter: (0,0),
// (4,0), (0,3) gives 6.
float triangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

float quadArea(const Quad& q) {
    // The two triangles the quad is drawn as: (bl, br, tl) and (br, tr, tl).
    return triangleArea(q.bl.position, q.br.position, q.tl.position) +
           triangleArea(q.br.position, q.tr.position, q.tl.position);
}

bool NullRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    rgba.clear();
    width = height = 0;
    // The main frame, or a null target pushed on the stack, has nothing to read.
    if (targets_.empty() || !targets_.back()) return false;
    width = targets_.back()->pixelWidth();
    height = targets_.back()->pixelHeight();
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

}  // namespace stage
