// The Director's drawing beyond the window: the running scene's backdrop found, mirrored into show-all's
// bands, or drawn out from its edges as expand's calm surround.
#include <algorithm>
#include <vector>

#include "stage/core/Director.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Renderer.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {

// The first visible sprite in drawing order whose picture covers the whole window (the scene's backdrop).
const Sprite* findBackdrop(const Node* node, const AffineTransform& parentToWorld, Rect window,
                           AffineTransform& spriteToWorld) {
    if (!node || !node->isVisible()) return nullptr;
    const AffineTransform world = parentToWorld * node->nodeToParentTransform();
    auto self = [&]() -> const Sprite* {
        const auto* sprite = dynamic_cast<const Sprite*>(node);
        if (!sprite || !sprite->getTexture() || sprite->getOpacity() == 0) return nullptr;
        const Size c = sprite->getContentSize();
        const Rect box = world.apply(Rect{0, 0, c.width, c.height});
        constexpr float kSlack = 1.0f;  // points; pictures a hair short of the window still count
        if (box.minX() > window.minX() + kSlack || box.maxX() < window.maxX() - kSlack ||
            box.minY() > window.minY() + kSlack || box.maxY() < window.maxY() - kSlack)
            return nullptr;
        spriteToWorld = world;
        return sprite;
    };
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        if (const Sprite* s = findBackdrop(children[i], world, window, spriteToWorld)) return s;
    if (const Sprite* s = self()) return s;
    for (; i < children.size(); ++i)
        if (const Sprite* s = findBackdrop(children[i], world, window, spriteToWorld)) return s;
    return nullptr;
}

}  // namespace

const Sprite* Director::sceneBackdrop(AffineTransform& toWorld) const {
    // The scene that stays: during a transition, the incoming one (else the outgoing one).
    const Scene* scene = runningScene_;
    if (const auto* t = dynamic_cast<const TransitionScene*>(scene))
        scene = t->getInScene() ? t->getInScene() : t->getOutScene();
    while (const auto* t = dynamic_cast<const TransitionScene*>(scene)) scene = t->getInScene();
    if (!scene) return nullptr;
    const Rect window{0, 0, designSize_.width, designSize_.height};
    return findBackdrop(scene, AffineTransform::identity(), window, toWorld);
}

void Director::drawSurround() {
    AffineTransform toWorld;
    const Sprite* backdrop = sceneBackdrop(toWorld);
    if (!backdrop || !backdrop->getTexture()) return;
    // The backdrop's outermost rows and columns drawn out to the surface's edges: each side goes on with
    // the colours the picture has along that edge (the art keeps its edges calm for this), the corners
    // with the corner's colour. The centre is the scene's own.
    const Quad picture = backdrop->makeQuad(toWorld);
    const Rect surface = getSurfaceRect();
    // The picture's left and right, bottom and top edges with their texture coordinates (it may be flipped).
    const bool flippedX = picture.bl.position.x > picture.br.position.x;
    const bool flippedY = picture.bl.position.y > picture.tl.position.y;
    const Vertex& left = flippedX ? picture.br : picture.bl;
    const Vertex& right = flippedX ? picture.bl : picture.br;
    const Vertex& bottom = flippedY ? picture.tl : picture.bl;
    const Vertex& top = flippedY ? picture.bl : picture.tl;
    const float x[4] = {std::min(surface.minX(), left.position.x), left.position.x, right.position.x,
                        std::max(surface.maxX(), right.position.x)};
    const float y[4] = {std::min(surface.minY(), bottom.position.y), bottom.position.y, top.position.y,
                        std::max(surface.maxY(), top.position.y)};
    // Half a texel inwards, so the edge texel is sampled alone.
    const Texture2D* texture = backdrop->getTexture();
    const float du = (right.u > left.u ? 0.5f : -0.5f) / static_cast<float>(std::max(1, texture->width()));
    const float dv = (top.v > bottom.v ? 0.5f : -0.5f) / static_cast<float>(std::max(1, texture->height()));
    const float u[4] = {left.u + du, left.u + du, right.u - du, right.u - du};
    const float v[4] = {bottom.v + dv, bottom.v + dv, top.v - dv, top.v - dv};
    std::vector<Quad> quads;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if ((i == 1 && j == 1) || !(x[i + 1] > x[i]) || !(y[j + 1] > y[j])) continue;
            Quad q = picture;
            q.bl.position = {x[i], y[j]};
            q.br.position = {x[i + 1], y[j]};
            q.tl.position = {x[i], y[j + 1]};
            q.tr.position = {x[i + 1], y[j + 1]};
            q.bl.u = q.tl.u = u[i];
            q.br.u = q.tr.u = u[i + 1];
            q.bl.v = q.br.v = v[j];
            q.tl.v = q.tr.v = v[j + 1];
            quads.push_back(q);
        }
    if (!quads.empty())
        renderer_->drawQuads(backdrop->getTexture(), backdrop->getBlendFunc(), quads.data(), quads.size());
}

void Director::drawBackdrop() {
    AffineTransform toWorld;
    const Sprite* backdrop = sceneBackdrop(toWorld);
    if (!backdrop) return;
    // The picture itself (what it has beyond the window shows in the bands), then mirrored across each of
    // its edges that has a band beyond it, so the bands join the window without a seam and go on with what
    // the picture shows at that edge.
    const Rect surface = getSurfaceRect();
    const Size c = backdrop->getContentSize();
    const Rect box = toWorld.apply(Rect{0, 0, c.width, c.height});
    const Quad picture = backdrop->makeQuad(toWorld);
    std::vector<Quad> quads{picture};
    auto mirrored = [&](bool acrossX, float edge) {
        Quad q = picture;
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            if (acrossX)
                v->position.x = 2 * edge - v->position.x;
            else
                v->position.y = 2 * edge - v->position.y;
        }
        quads.push_back(q);
    };
    if (surface.minX() < box.minX()) mirrored(true, box.minX());
    if (surface.maxX() > box.maxX()) mirrored(true, box.maxX());
    if (surface.minY() < box.minY()) mirrored(false, box.minY());
    if (surface.maxY() > box.maxY()) mirrored(false, box.maxY());
    renderer_->setWholeSurface(true);
    renderer_->drawQuads(backdrop->getTexture(), backdrop->getBlendFunc(), quads.data(), quads.size());
    renderer_->setWholeSurface(false);
}

}  // namespace stage
