/*
 * Draws two kinds of fade from the progress last stored by onProgress. The cross fade lays a
 * picture of the outgoing scene over the incoming one, while the colour fade draws one scene per
 * frame and covers it with a solid colour.
 */
#include "stage/actions/transitions/TransitionFade.h"

namespace stage {

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* in) {
    auto* t = new TransitionCrossFade();
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionCrossFade::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    drawInScene(renderer, nodeToWorld);
    // At the end the picture would be fully transparent, so the capture is spared.
    if (!getOutScene() || progress_ >= 1) return;
    // Captured first so that the outgoing scene fades as one picture, not layer by layer.
    RenderTarget* picture = capture(renderer, getOutScene(), nodeToWorld);
    // Without a picture nothing is drawn here, and the incoming scene simply shows at once.
    drawPicture(renderer, picture, 1 - progress_);
}

TransitionFadeColour* TransitionFadeColour::create(float duration, Scene* in, Color3B colour) {
    auto* t = new TransitionFadeColour();
    t->colour_ = colour;
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionFadeColour::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const bool firstHalf = progress_ < 0.5f;
    if (firstHalf) drawOutScene(renderer, nodeToWorld);
    else drawInScene(renderer, nodeToWorld);
    // The cover is complete at the middle, which hides the change of scene: 0.25 gives 0.5, 0.5
    // gives 1, 0.75 gives 0.5.
    const float cover = firstHalf ? progress_ * 2 : (1 - progress_) * 2;
    drawColour(renderer, {colour_.r / 255.f, colour_.g / 255.f, colour_.b / 255.f, cover});
}

}  // namespace stage
