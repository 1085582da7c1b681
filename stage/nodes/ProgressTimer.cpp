/*
 * Draws a percentage of a sprite's picture, as a rectangle or as a fan of triangles, without
 * visiting the sprite node itself. The setters store clamped values, and the geometry is worked
 * out afresh on each draw(). draw() takes the sprite's quad in its own space, multiplies the
 * timer's colour into it and passes it to drawBar() or drawRadial(). Both work in fractions 0..1
 * of the picture and get world vertices from vertexAt(). They use sprite_ unchecked, so they must
 * be reached through draw(), which tests it.
 */
#include "stage/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stage/nodes/Sprite.h"

namespace stage {

namespace {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

uint8_t lerpByte(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(a + (b - a) * t + 0.5f); }

}  // namespace

ProgressTimer::ProgressTimer() { anchor_ = {0.5f, 0.5f}; }

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* timer = new ProgressTimer();
    if (!timer->init()) {
        timer->release();
        return nullptr;
    }
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retain comes before release, because releasing the old sprite may destroy it and with it the
    // last other reference to the new one.
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) {
    // clamp() lets NaN through, since both its comparisons are false, so non-finite input is
    // replaced by 0; even positive infinity gives 0, not 100.
    percentage_ = std::isfinite(percent) ? clamp(percent, 0, 100) : 0;
}

void ProgressTimer::setMidpoint(Vec2 midpoint) { midpoint_ = {clamp(midpoint.x, 0, 1), clamp(midpoint.y, 0, 1)}; }

void ProgressTimer::setBarChangeRate(Vec2 rate) { barChangeRate_ = {clamp(rate.x, 0, 1), clamp(rate.y, 0, 1)}; }

Rect ProgressTimer::barFraction() const {
    const float alpha = percentage_ / 100.f;
    // Along each axis: the whole picture where the rate is 0, the fraction alpha where it is 1.
    const Vec2 half{((1 - barChangeRate_.x) + alpha * barChangeRate_.x) / 2,
                    ((1 - barChangeRate_.y) + alpha * barChangeRate_.y) / 2};
    // Midpoint (1, 1) and rate (1, 0) at 25%: half is (0.125, 0.5), so x spans 0.875..1.125 and is
    // shifted to 0.75..1, while y spans 0.5..1.5 and becomes 0..1.
    Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
    auto fit = [](float& a, float& b) {
        // Each shift keeps the span's length. half is at most 0.5, so a span is no longer than 1
        // and fits after one shift; the clamps take up rounding.
        if (a < 0) { b -= a; a = 0; }
        if (b > 1) { a -= b - 1; b = 1; }
        a = clamp(a, 0, 1);
        b = clamp(b, 0, 1);
    };
    fit(lo.x, hi.x);
    fit(lo.y, hi.y);
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

Vertex ProgressTimer::vertexAt(const Quad& unit, Vec2 f, const AffineTransform& m) const {
    // `unit` is the sprite's quad in its own space: corners at (0, 0) .. (w, h) with their texture
    // coordinates, flips included; interpolate inside it.
    Vertex v;
    const Vec2 p{unit.bl.position.x + (unit.br.position.x - unit.bl.position.x) * f.x,
                 unit.bl.position.y + (unit.tl.position.y - unit.bl.position.y) * f.y};
    v.position = m.apply(p);
    v.u = unit.bl.u + (unit.br.u - unit.bl.u) * f.x;
    v.v = unit.bl.v + (unit.tl.v - unit.bl.v) * f.y;
    // draw() puts the timer's colour into this corner alone, so it has to be the one read here.
    v.color = unit.bl.color;
    return v;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
    Quad unit = sprite_->makeQuad(AffineTransform::identity());
    // The timer's displayed opacity and colour multiply the (premultiplied) colour of the sprite.
    const float k = getDisplayedOpacity() / 255.f;
    const Color3B tint = getDisplayedColor();
    Color4B& c = unit.bl.color;
    // Premultiplied colour must shrink with the opacity too: at opacity 128 and a white tint, a
    // red of 200 becomes 100 and an alpha of 255 becomes 128.
    c = {lerpByte(0, c.r, k * tint.r / 255.f), lerpByte(0, c.g, k * tint.g / 255.f),
         lerpByte(0, c.b, k * tint.b / 255.f), lerpByte(0, c.a, k)};
    // With a source factor of zero, a transparent source can still change the destination, for
    // example when the destination factor is source alpha, so that case is drawn.
    if (c.a == 0 && sprite_->getBlendFunc().src != blend::kZero) return;
    if (type_ == ProgressTimerType::Bar) drawBar(renderer, nodeToWorld, unit);
    else drawRadial(renderer, nodeToWorld, unit);
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& m, const Quad& unit) {
    const Rect f = barFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    Quad q;
    q.bl = vertexAt(unit, {f.minX(), f.minY()}, m);
    q.br = vertexAt(unit, {f.maxX(), f.minY()}, m);
    q.tl = vertexAt(unit, {f.minX(), f.maxY()}, m);
    q.tr = vertexAt(unit, {f.maxX(), f.maxY()}, m);
    renderer.drawQuads(sprite_->getTexture(), sprite_->getBlendFunc(), &q, 1);
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& m, const Quad& unit) {
    const float alpha = percentage_ / 100.f;
    const float twoPi = 6.28318530718f;
    // The sweep in the unit square: from twelve o'clock, clockwise (counter-clockwise when reversed),
    // each boundary point where a ray from the midpoint at that angle leaves the square.
    auto boundary = [&](float angle) {
        // Sine for x and cosine for y make angle 0 point up. The smallest t is the first edge hit,
        // and the 1e-6 tests skip edges parallel to the ray, which would divide by about zero.
        // From the centre at a quarter turn, t is 0.5 and the point (1, 0.5).
        const float dx = std::sin(angle) * (reverse_ ? -1.f : 1.f), dy = std::cos(angle);
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (1 - midpoint_.x) / dx);
        if (dx < -1e-6f) t = std::min(t, -midpoint_.x / dx);
        if (dy > 1e-6f) t = std::min(t, (1 - midpoint_.y) / dy);
        if (dy < -1e-6f) t = std::min(t, -midpoint_.y / dy);
        return Vec2{clamp(midpoint_.x + dx * t, 0, 1), clamp(midpoint_.y + dy * t, 0, 1)};
    };
    // Enough steps that every corner of the square is close to a step: the fan then hugs the edges.
    const int steps = std::max(2, static_cast<int>(std::ceil(alpha * 64)));
    std::vector<Vertex> vertices;
    // The midpoint, steps + 1 boundary points and up to four corners.
    vertices.reserve(static_cast<size_t>(steps) + 6);
    vertices.push_back(vertexAt(unit, midpoint_, m));
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};   // clockwise from the top right
    std::vector<std::pair<float, Vec2>> points;
    for (int i = 0; i <= steps; ++i) {
        float a = alpha * twoPi * static_cast<float>(i) / static_cast<float>(steps);
        points.emplace_back(a, boundary(a));
    }
    // A triangle between the steps on either side of a corner would cut it off, so corners inside
    // the sweep become points too. At 30% the sweep ends at 108 degrees: from the centre, (1, 1)
    // at 45 is added and (1, 0) at 135 is not.
    for (Vec2 corner : corners) {
        Vec2 d = corner - midpoint_;
        if (reverse_) d.x = -d.x;
        float a = std::atan2(d.x, d.y);
        if (a < 0) a += twoPi;
        if (a > 0 && a < alpha * twoPi) points.emplace_back(a, corner);
    }
    // The corners were appended after the steps, but the fan needs its neighbours in angle order.
    std::sort(points.begin(), points.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (const auto& [angle, p] : points) vertices.push_back(vertexAt(unit, p, m));
    std::vector<uint16_t> indices;
    // A fan around vertex 0. steps is at most 64, so there are at most 70 vertices and the indices
    // fit in 16 bits.
    for (size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<uint16_t>(i));
        indices.push_back(static_cast<uint16_t>(i + 1));
    }
    renderer.drawTriangles(sprite_->getTexture(), sprite_->getBlendFunc(), vertices.data(), vertices.size(),
                           indices.data(), indices.size());
}

}  // namespace stage
