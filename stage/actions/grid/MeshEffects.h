#pragma once
// Grid effects that deform the node's picture as a mesh. Each create() takes the duration in seconds and
// the grid size (columns x rows) first; lengths in window points, positions in window points, waves and
// twirls as counts over the whole duration. All return autoreleased actions.

#include "stage/actions/grid/GridAction.h"

namespace stage {

// Every vertex jumps randomly within +-range (and in depth too when shakeZ), anew each frame.
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, GridSize size, int range, bool shakeZ);
    Shaky3D* clone() const override;
    void update(float t) override;

protected:
    Shaky3D(float d, GridSize s, int range, bool z) : Grid3DAction(d, s), range_(range), shakeZ_(z) {}
    int range_;
    bool shakeZ_;
};

// Waves running diagonally across the picture, lifting it towards the viewer.
class Waves3D : public Grid3DAction {
public:
    static Waves3D* create(float duration, GridSize size, int waves, float amplitude);
    Waves3D* clone() const override;
    void update(float t) override;

protected:
    Waves3D(float d, GridSize s, int waves, float amplitude) : Grid3DAction(d, s), waves_(waves), amplitude_(amplitude) {}
    int waves_;
    float amplitude_;
};

// Half a turn about the vertical (FlipX3D) or horizontal (FlipY3D) axis through the window's centre.
class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    FlipX3D* clone() const override;
    void update(float t) override;

protected:
    explicit FlipX3D(float d) : Grid3DAction(d, {1, 1}) {}
};

class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    FlipY3D* clone() const override;
    void update(float t) override;

protected:
    using FlipX3D::FlipX3D;
};

// Circular waves spreading from a centre, fading out towards radius.
class Ripple3D : public Grid3DAction {
public:
    static Ripple3D* create(float duration, GridSize size, Vec2 centre, float radius, int waves, float amplitude);
    Ripple3D* clone() const override;
    void update(float t) override;

protected:
    Ripple3D(float d, GridSize s, Vec2 c, float r, int w, float a)
        : Grid3DAction(d, s), centre_(c), radius_(r), waves_(w), amplitude_(a) {}
    Vec2 centre_;
    float radius_;
    int waves_;
    float amplitude_;
};

// The inner vertices wobble in the picture plane like a liquid surface; the border stays.
class Liquid : public Grid3DAction {
public:
    static Liquid* create(float duration, GridSize size, int waves, float amplitude);
    Liquid* clone() const override;
    void update(float t) override;

protected:
    Liquid(float d, GridSize s, int w, float a) : Grid3DAction(d, s), waves_(w), amplitude_(a) {}
    int waves_;
    float amplitude_;
};

// Flat waves: horizontal moves vertices up and down along x, vertical moves them sideways along y.
class Waves : public Grid3DAction {
public:
    static Waves* create(float duration, GridSize size, int waves, float amplitude, bool horizontal, bool vertical);
    Waves* clone() const override;
    void update(float t) override;

protected:
    Waves(float d, GridSize s, int w, float a, bool h, bool v)
        : Grid3DAction(d, s), waves_(w), amplitude_(a), horizontal_(h), vertical_(v) {}
    int waves_;
    float amplitude_;
    bool horizontal_, vertical_;
};

// The picture turns about a centre, more near it than far away, swinging back and forth.
class Twirl : public Grid3DAction {
public:
    static Twirl* create(float duration, GridSize size, Vec2 centre, int twirls, float amplitude);
    Twirl* clone() const override;
    void update(float t) override;

protected:
    Twirl(float d, GridSize s, Vec2 c, int tw, float a) : Grid3DAction(d, s), centre_(c), twirls_(tw), amplitude_(a) {}
    Vec2 centre_;
    int twirls_;
    float amplitude_;
};

// A magnifying lens of the radius at the centre (constant over the duration).
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, GridSize size, Vec2 centre, float radius);
    Lens3D* clone() const override;
    void update(float t) override;

protected:
    Lens3D(float d, GridSize s, Vec2 c, float r) : Grid3DAction(d, s), centre_(c), radius_(r) {}
    Vec2 centre_;
    float radius_;
};

}  // namespace stage
