// GLES2Renderer: quads drawn through a mask, with the masked program and the mask picture on unit 1.
#include <GLES2/gl2.h>

#include <cmath>

#include "stage/base/Log.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Texture2D.h"

namespace stage {

void GLES2Renderer::drawMaskedQuads(Texture2D* texture, BlendFunc blend, const Quad* quads, size_t count,
                                    Texture2D* mask, const Quad& maskQuad) {
    if (!ready_ || !quads || count == 0) return;
    current_.quads += static_cast<uint32_t>(count);
    if (!texture) {
        logError("RENDER: a masked draw needs a texture");
        return;
    }
    if (!uintIndices_ && count > kMaxQuads16) {
        logWarning("RENDER: %zu masked quads at once; the first %zu are drawn", count, kMaxQuads16);
        count = kMaxQuads16;
    }
    // Positions -> (s, t) in the mask's quad: P = bl + s (br - bl) + t (tl - bl).
    const Vec2 o = maskQuad.bl.position, e1 = maskQuad.br.position - o, e2 = maskQuad.tl.position - o;
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (!mask || !(std::fabs(det) > 1e-6f)) return;   // a mask of no area shows nothing
    Quad maskCoords = maskQuad;
    Texture2D* maskTexture = mask->textureForDrawing(reinterpret_cast<Vertex*>(&maskCoords), 4);
    atlasQuads_.assign(quads, quads + count);
    texture = texture->textureForDrawing(reinterpret_cast<Vertex*>(atlasQuads_.data()), count * 4);

    flush();
    applyTargetState();
    // The mask on unit 1; the state cache follows unit 0 only, so it forgets what it knew around this.
    glActiveTexture(GL_TEXTURE1);
    boundTexture_ = kUnknown;
    const bool maskReady = bindTexture(maskTexture);
    glActiveTexture(GL_TEXTURE0);
    boundTexture_ = kUnknown;
    if (!maskReady || !bindTexture(texture)) return;
    useProgram(masked_);
    glUniform3f(masked_.maskSLocation(), e2.y / det, -e2.x / det, -(o.x * e2.y - o.y * e2.x) / det);
    glUniform3f(masked_.maskTLocation(), -e1.y / det, e1.x / det, -(e1.x * o.y - e1.y * o.x) / det);
    const Vertex &bl = maskCoords.bl, &br = maskCoords.br, &tl = maskCoords.tl;
    glUniform2f(masked_.maskOriginLocation(), bl.u, bl.v);
    glUniform2f(masked_.maskAxisSLocation(), br.u - bl.u, br.v - bl.v);
    glUniform2f(masked_.maskAxisTLocation(), tl.u - bl.u, tl.v - bl.v);
    applyBlend(blend);

    // One batch of its own, drawn at once; the next draw starts a new one.
    appendState(texture, blend, Mode::Quads);
    const auto* v = reinterpret_cast<const Vertex*>(atlasQuads_.data());
    vertices_.assign(v, v + count * 4);
    batchQuads_ = count;
    drawQuadIndices(uploadVertices() / 4);
    noteDrawCall(texture);
    for (size_t i = 0; i < count; ++i) current_.coveredPixels += quadArea(atlasQuads_[i]) * pixelsPerSquarePoint();
    vertices_.clear();
    batchQuads_ = 0;
    mode_ = Mode::None;   // the batch state belongs to the masked program: nothing joins it
}

}  // namespace stage
