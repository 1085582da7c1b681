/*
 * Gives scene transitions their common tools: easing curves, off-screen pictures of whole scenes,
 * full-window quads and the reset of both scenes. A scene is drawn by capture() into one of two
 * lazily made targets, and drawPicture() then lays that target over the window at a chosen
 * opacity. Once the outgoing scene lives on in such a picture, releaseOutgoingPictures() can free
 * the textures that it alone draws. The targets stay retained until the destructor, while the
 * scenes are put back on exit.
 */
#include "stage/actions/transitions/EffectTransition.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "stage/core/Director.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace ease {
// Two cubic halves meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375. Input outside
// 0..1 is clamped, so the result stays within 0..1 too.
float inOut(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
}
float out(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return 1 - (1 - t) * (1 - t);
}
float in(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t;
}
}  // namespace ease

namespace {

// Draws nothing; notes the textures a scene would draw with (atlas sheets for their pictures).
class TextureCollector : public Renderer {
public:
    // A set, so a sheet shared by many sprites is listed, and later released, once.
    std::set<Texture2D*> textures;
    void beginFrame(Color4F) override {}
    void endFrame() override {}
    void setViewport(int, int, Rect, Size) override {}
    void drawQuads(Texture2D* t, BlendFunc, const Quad*, size_t) override { note(t); }
    void drawMaskedQuads(Texture2D* t, BlendFunc, const Quad*, size_t, Texture2D* mask, const Quad&) override {
        note(t);
        note(mask);
    }
    void drawTriangles(Texture2D* t, BlendFunc, const Vertex*, size_t, const uint16_t*, size_t) override { note(t); }
    void flush() override {}
    RenderStats stats() const override { return {}; }
    void pushRenderTarget(RenderTarget*) override {}
    void popRenderTarget() override {}
    void clear(Color4F) override {}
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        rgba.clear();
        w = h = 0;
        return false;
    }
    bool screenshot(Image&) override { return false; }

private:
    void note(Texture2D* t) {
        if (t) textures.insert(batchTextureOf(t));
    }
};

}  // namespace

// Dry-runs both scenes through collectors and releases the set difference. Call it only after the
// outgoing scene is captured, since its textures lose their GPU copies here.
void EffectTransition::releaseOutgoingPictures(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!getOutScene()) return;
    TextureCollector out, in;
    getOutScene()->visit(out, nodeToWorld);
    getInScene()->visit(in, nodeToWorld);
    size_t released = 0;
    for (Texture2D* t : out.textures)
        if (!in.textures.count(t) && t->releaseGpuCopy()) ++released;
    // Skipped when no texture gave up a copy, as there is then nothing to delete.
    if (released > 0) renderer.deleteReleasedTextures();
}

EffectTransition::~EffectTransition() {
    for (RenderTarget*& t : targets_)
        if (t) t->release();
}

void EffectTransition::onExit() {
    restoreScenes();
    TransitionScene::onExit();
}

void EffectTransition::restore(Scene* scene) {
    if (!scene) return;
    scene->setPosition(0, 0);
    scene->setScale(1);
    scene->setRotation(0);
    scene->setVisible(true);
    scene->setGrid(nullptr);
}

void EffectTransition::restoreScenes() {
    restore(getInScene());
    restore(getOutScene());
}

Size EffectTransition::windowSize() const { return Director::getInstance()->getWinSize(); }

RenderTarget* EffectTransition::capture(Renderer& renderer, Scene* scene, const AffineTransform& nodeToWorld,
                                        int slot) {
    // A reference into the array, so a newly made target is kept for later calls. Capturing into
    // the same slot again replaces its picture; two pictures needed together must use slots 0 and
    // 1.
    RenderTarget*& target = targets_[slot & 1];
    if (!target) {
        const Size w = windowSize();
        // At least one pixel per point: a 480 x 320 window at scale 2 gets 960 x 640 pixels, at
        // scale 0.5 still 480 x 320.
        const float scale = std::max(1.f, Director::getInstance()->getContentScale());
        target = RenderTarget::create(static_cast<int>(std::lround(w.width * scale)),
                                      static_cast<int>(std::lround(w.height * scale)), w);
        if (!target) return nullptr;
        target->retain();
    }
    RenderTargetScope scope(renderer, target);
    // Wipes the previous capture to full transparency; a null scene therefore yields an empty
    // picture.
    renderer.clear({0, 0, 0, 0});
    if (scene) scene->visit(renderer, nodeToWorld);
    return target;
}

void EffectTransition::drawPicture(Renderer& renderer, RenderTarget* target, float alpha) {
    if (!target) return;
    const Size s = target->pointSize();
    // An alpha of 0.5 becomes 128.
    const auto a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255));
    const Color4B c{a, a, a, a};   // the picture is premultiplied
    Quad q;
    // The target's rows are bottom-up: v = 0 is the bottom of what was drawn.
    q.bl = {{0, 0}, c, 0, 0};
    q.br = {{s.width, 0}, c, 1, 0};
    q.tl = {{0, s.height}, c, 0, 1};
    q.tr = {{s.width, s.height}, c, 1, 1};
    renderer.drawQuads(target->texture(), BlendFunc::premultiplied(), &q, 1);
}

void EffectTransition::drawColour(Renderer& renderer, Color4F colour) {
    const Size s = Director::getInstance()->getWinSize();
    const float a = std::clamp(colour.a, 0.f, 1.f);
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    // Premultiplied to match the blend function: (1, 0.5, 0) at alpha 0.5 becomes bytes 128, 64,
    // 0, 128.
    const Color4B c{byte(colour.r * a), byte(colour.g * a), byte(colour.b * a), byte(a)};
    Quad q;
    q.bl = {{0, 0}, c, 0, 0};
    q.br = {{s.width, 0}, c, 1, 0};
    q.tl = {{0, s.height}, c, 0, 1};
    q.tr = {{s.width, s.height}, c, 1, 1};
    renderer.drawQuads(nullptr, BlendFunc::premultiplied(), &q, 1);
}

}  // namespace stage
