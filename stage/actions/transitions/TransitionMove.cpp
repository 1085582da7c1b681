/*
 * Animates whole scenes by setting position, scale, rotation and visibility from the current
 * progress. No value is built up from the previous frame, so skipped frames do no harm. An absent
 * outgoing scene is passed over, and the base class puts both scenes back to their plain state on
 * exit.
 */
#include "stage/actions/transitions/TransitionMove.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {
constexpr float kPi = 3.14159265358979f;
}

TransitionMoveIn* TransitionMoveIn::create(float duration, Scene* in, Edge from, bool pushOut) {
    auto* t = new TransitionMoveIn();
    t->edge_ = from;
    t->push_ = pushOut;
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionMoveIn::onProgress(float t) {
    const Size w = windowSize();
    Vec2 start;
    switch (edge_) {
        case Edge::Bottom: start = {0, -w.height}; break;
        case Edge::Top: start = {0, w.height}; break;
        case Edge::Left: start = {-w.width, 0}; break;
        case Edge::Right: start = {w.width, 0}; break;
    }
    const float k = ease::out(t);
    // The start offset is one whole window away and shrinks to 0. From the left in a window 800
    // wide, t = 0.5 gives k = 0.75 and x = -200; a pushed scene is then at 600, so the two stay
    // edge to edge.
    getInScene()->setPosition(start * (1 - k));
    if (push_ && getOutScene()) getOutScene()->setPosition(-start * k);
}

TransitionZoom* TransitionZoom::create(float duration, Scene* in, Style style) {
    auto* t = new TransitionZoom();
    t->style_ = style;
    if (!t->initWithDuration(duration, in)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionZoom::onProgress(float t) {
    Scene* in = getInScene();
    Scene* out = getOutScene();
    const Size w = windowSize();
    switch (style_) {
        case Style::ZoomJump: {
            // Quarters: out shrinks, out jumps left, in jumps in from the right, in grows.
            const float small = 0.5f;
            // Half a sine wave: 0 at both ends and a quarter of the window height at k = 0.5, so a
            // jump lands at the height where it began.
            auto jump = [&](float k) { return std::sin(k * kPi) * w.height * 0.25f; };
            if (out) {
                // Each quarter has its own clamped 0..1 value, which holds its end value
                // afterwards. At t = 0.375 shrink is 1 and away is 0.5: the scene is at half size,
                // half a window to the left, at the top of its jump.
                const float shrink = std::min(1.f, t / 0.25f);
                const float away = std::clamp((t - 0.25f) / 0.25f, 0.f, 1.f);
                out->setScale(1 - (1 - small) * ease::out(shrink));
                out->setPosition(-w.width * away, jump(away));
                out->setVisible(t < 0.5f);
            }
            const float come = std::clamp((t - 0.5f) / 0.25f, 0.f, 1.f);
            const float grow = std::clamp((t - 0.75f) / 0.25f, 0.f, 1.f);
            in->setVisible(t >= 0.5f);
            in->setScale(small + (1 - small) * ease::out(grow));
            in->setPosition(w.width * (1 - come), jump(come));
            break;
        }
        case Style::SpinZoom: {
            const bool first = t < 0.5f;
            const float k = first ? t * 2 : (1 - t) * 2;   // 0 -> 1 away from the plain state
            if (out) {
                out->setVisible(first);
                // The scale reaches 0 at the middle, where the scenes change over. At t = 0.25, k
                // is 0.5, so the scale is 0.75 and the turn 180 degrees.
                out->setScale(1 - ease::in(k));
                out->setRotation(360 * k);
            }
            in->setVisible(!first);
            in->setScale(first ? 0.f : 1 - ease::in(k));
            in->setRotation(first ? 0 : -360 * k);
            break;
        }
        case Style::ShrinkGrow: {
            const float k = ease::inOut(t);
            // Both scenes stay visible and pass each other at scale 0.6 when k is 0.5.
            if (out) out->setScale(1 - 0.8f * k);
            in->setScale(0.2f + 0.8f * k);
            break;
        }
    }
}

}  // namespace stage
