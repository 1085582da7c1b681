/*
 * Picks the texture that draws are batched by, and gives the counting renderer a blank read-back
 * sized from the innermost pushed target, or false with empty outputs without one.
 */
#include "stage/render/Renderer.h"

#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {

Texture2D* batchTextureOf(Texture2D* texture) {
    return texture ? texture->batchTexture() : nullptr;
}

bool NullRenderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    rgba.clear();
    width = height = 0;
    if (targets_.empty() || !targets_.back()) return false;
    width = targets_.back()->pixelWidth();
    height = targets_.back()->pixelHeight();
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

}  // namespace stage
