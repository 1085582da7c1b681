#pragma once
// ProgressTimer: shows part of a sprite's picture according to a percentage.
//
// Bar type: along each axis whose bar change rate is 1 the shown part is percentage % of the picture,
// placed around the midpoint and shifted to stay inside it; an axis with rate 0 is always shown whole.
// Midpoint (1, 1) with rate (1, 0) grows from the right edge leftwards; (0, 0) with (1, 0) from the left
// edge rightwards. Radial type: a sweep clockwise from twelve o'clock around the midpoint.
//
// The sprite (retained, not a child) supplies texture, rectangle, flips, tint, opacity and blend
// function; the timer's own displayed opacity and colour multiply into it. Content size is the sprite's.
// Percentages are clamped to 0..100.

#include "stage/nodes/Node.h"
#include "stage/render/Renderer.h"

namespace stage {

class Sprite;

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node {
public:
    // Autoreleased; null for a null sprite. The type starts as Radial, the percentage at 0.
    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);                 // retained; the content size follows it
    Sprite* getSprite() const { return sprite_; }
    void setType(ProgressTimerType type) { type_ = type; }
    ProgressTimerType getType() const { return type_; }
    void setPercentage(float percent);              // 0..100
    float getPercentage() const { return percentage_; }
    void setMidpoint(Vec2 midpoint);                // fractions of the picture, each clamped to 0..1
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);               // per axis 0 (whole) or 1 (follows the percentage)
    Vec2 getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }   // radial: counter-clockwise
    bool isReverseDirection() const { return reverse_; }

    // The bar type's shown rectangle in fractions of the picture (origin bottom-left).
    Rect barFraction() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "ProgressTimer"; }

protected:
    ProgressTimer();
    ~ProgressTimer() override;

private:
    Vertex vertexAt(const Quad& unit, Vec2 fraction, const AffineTransform& nodeToWorld) const;
    void drawBar(Renderer& renderer, const AffineTransform& nodeToWorld, const Quad& unit);
    void drawRadial(Renderer& renderer, const AffineTransform& nodeToWorld, const Quad& unit);

    Sprite* sprite_ = nullptr;
    ProgressTimerType type_ = ProgressTimerType::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace stage
