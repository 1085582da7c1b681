/*
 * Computes the mesh for each grid effect as a function of progress t. Every update starts from the
 * undeformed vertices and overwrites the current ones, so frames do not accumulate and a shape
 * left by an earlier effect on a reused grid is replaced at the first update. The grid comes from
 * startWithTarget and may be null, in which case updates do nothing. Clones copy the settings only
 * and get a grid when they are started themselves.
 */
#include "stage/actions/grid/MeshEffects.h"

#include <cmath>

#include "stage/actions/grid/MeshMath.h"
#include "stage/base/Random.h"

namespace stage {

namespace {
constexpr float kPi = 3.14159265358979f;

template <class T>
T* made(T* action) {
    action->autorelease();
    return action;
}

// Applied before the size is stored, so that it equals the size the grid reports; the reuse test
// in GridAction::startWithTarget compares the two.
GridSize atLeastOne(GridSize s) { return {s.columns < 1 ? 1 : s.columns, s.rows < 1 ? 1 : s.rows}; }

// Calls f(i, j, original vertex) for every vertex of the grid; f returns the new vertex.
template <class F>
void forEachVertex(Grid3D* g, F f) {
    if (!g) return;
    const GridSize s = g->getGridSize();
    for (int i = 0; i <= s.columns; ++i)
        for (int j = 0; j <= s.rows; ++j) g->setVertex(i, j, f(i, j, g->originalVertex(i, j)));
}
}  // namespace

// --- Shaky3D ---
Shaky3D* Shaky3D::create(float d, GridSize s, int range, bool z) { return made(new Shaky3D(d, atLeastOne(s), range, z)); }
Shaky3D* Shaky3D::clone() const { return create(duration_, gridSize_, range_, shakeZ_); }
void Shaky3D::update(float) {
    Random& r = Random::instance();
    const float range = static_cast<float>(range_);
    // The offsets are drawn around the resting place each time, so the mesh trembles without
    // drifting away. The last update leaves it displaced.
    forEachVertex(grid(), [&](int, int, Vec3 v) {
        v.x += r.minusOneToOne() * range;
        v.y += r.minusOneToOne() * range;
        if (shakeZ_) v.z += r.minusOneToOne() * range;
        return v;
    });
}

// --- Waves3D ---
Waves3D* Waves3D::create(float d, GridSize s, int waves, float a) { return made(new Waves3D(d, atLeastOne(s), waves, a)); }
Waves3D* Waves3D::clone() const { return create(duration_, gridSize_, waves_, amplitude_); }
void Waves3D::update(float t) {
    // One full turn per wave over the duration: 2 waves at t = 0.25 give a phase of pi. At t = 1
    // the phase is a whole number of turns, so the mesh ends as it began.
    const float phase = t * kPi * static_cast<float>(waves_) * 2;
    forEachVertex(grid(), [&](int, int, Vec3 v) {
        // 0.01 radians per point makes a crest about every 628 points of x + y. The mesh is
        // already wavy at t = 0.
        v.z += std::sin(phase + (v.x + v.y) * 0.01f) * amplitude_;
        return v;
    });
}

// --- FlipX3D / FlipY3D ---
FlipX3D* FlipX3D::create(float d) { return made(new FlipX3D(d)); }
FlipX3D* FlipX3D::clone() const { return create(duration_); }
void FlipX3D::update(float t) {
    // At t = 0.5 the picture is edge-on; at t = 1 it is mirrored left to right.
    if (Grid3D* g = grid()) meshRotate(*g, {0, 1}, t * kPi);
}

FlipY3D* FlipY3D::create(float d) { return made(new FlipY3D(d)); }
FlipY3D* FlipY3D::clone() const { return create(duration_); }
void FlipY3D::update(float t) {
    // Ends upside down, mirrored top to bottom.
    if (Grid3D* g = grid()) meshRotate(*g, {1, 0}, t * kPi);
}

// --- Ripple3D ---
Ripple3D* Ripple3D::create(float d, GridSize s, Vec2 c, float r, int w, float a) {
    return made(new Ripple3D(d, atLeastOne(s), c, r, w, a));
}
Ripple3D* Ripple3D::clone() const { return create(duration_, gridSize_, centre_, radius_, waves_, amplitude_); }
void Ripple3D::update(float t) {
    const float phase = t * kPi * static_cast<float>(waves_) * 2;
    forEachVertex(grid(), [&](int, int, Vec3 v) {
        const float dist = std::hypot(v.x - centre_.x, v.y - centre_.y);
        if (dist < radius_ && radius_ > 0) {
            // Squared below, so the lift fades smoothly to 0 at the radius: halfway out rate is
            // 0.5 and a quarter of the amplitude remains.
            const float rate = (radius_ - dist) / radius_;
            v.z += std::sin(phase + dist * 0.1f) * amplitude_ * rate * rate;
        }
        return v;
    });
}

// --- Liquid ---
Liquid* Liquid::create(float d, GridSize s, int w, float a) { return made(new Liquid(d, atLeastOne(s), w, a)); }
Liquid* Liquid::clone() const { return create(duration_, gridSize_, waves_, amplitude_); }
void Liquid::update(float t) {
    Grid3D* g = grid();
    if (!g) return;
    const GridSize s = g->getGridSize();
    const float phase = t * kPi * static_cast<float>(waves_) * 2;
    forEachVertex(g, [&](int i, int j, Vec3 v) {
        // Pinning the border keeps the picture's outline in place. A grid with a single row or
        // column has only border vertices and does not move at all.
        if (i == 0 || j == 0 || i == s.columns || j == s.rows) return v;
        v.x += std::sin(phase + v.x * 0.01f) * amplitude_;
        v.y += std::sin(phase + v.y * 0.01f) * amplitude_;
        return v;
    });
}

// --- Waves ---
Waves* Waves::create(float d, GridSize s, int w, float a, bool h, bool v) {
    return made(new Waves(d, atLeastOne(s), w, a, h, v));
}
Waves* Waves::clone() const { return create(duration_, gridSize_, waves_, amplitude_, horizontal_, vertical_); }
void Waves::update(float t) {
    const float phase = t * kPi * static_cast<float>(waves_) * 2;
    forEachVertex(grid(), [&](int, int, Vec3 v) {
        // Both waves must read the resting position; otherwise the vertical shift of x would leak
        // into the horizontal wave.
        const Vec3 o = v;
        if (vertical_) v.x += std::sin(phase + o.y * 0.01f) * amplitude_;
        if (horizontal_) v.y += std::sin(phase + o.x * 0.01f) * amplitude_;
        return v;
    });
}

// --- Twirl ---
Twirl* Twirl::create(float d, GridSize s, Vec2 c, int tw, float a) { return made(new Twirl(d, atLeastOne(s), c, tw, a)); }
Twirl* Twirl::clone() const { return create(duration_, gridSize_, centre_, twirls_, amplitude_); }
void Twirl::update(float t) {
    Grid3D* g = grid();
    if (!g) return;
    const Size w = g->getWindowSize();
    const float reach = std::hypot(w.width, w.height) / 2;
    // Swings to both sides and is back at about 0 when t = 1, so the picture ends upright.
    const float swing = std::sin(t * kPi * static_cast<float>(twirls_) * 2) * amplitude_;
    forEachVertex(g, [&](int, int, Vec3 v) {
        const float dx = v.x - centre_.x, dy = v.y - centre_.y;
        const float dist = std::hypot(dx, dy);
        // Radians of turn: strongest at the centre, none beyond the window's half diagonal.
        const float k = dist < reach ? (reach - dist) / reach : 0;
        // With a swing of 10 the centre turns by 0.5 radians and a vertex at half the reach, where
        // k = 0.5, by 0.125.
        const float a = swing * k * k * 0.05f;
        const float c = std::cos(a), s = std::sin(a);
        v.x = centre_.x + dx * c - dy * s;
        v.y = centre_.y + dx * s + dy * c;
        return v;
    });
}

// --- Lens3D ---
Lens3D* Lens3D::create(float d, GridSize s, Vec2 c, float r) { return made(new Lens3D(d, atLeastOne(s), c, r)); }
Lens3D* Lens3D::clone() const { return create(duration_, gridSize_, centre_, radius_); }
void Lens3D::update(float) {
    forEachVertex(grid(), [&](int, int, Vec3 v) {
        const float dx = v.x - centre_.x, dy = v.y - centre_.y;
        const float dist = std::hypot(dx, dy);
        // dist is a divisor below, so the exact centre is left out.
        if (dist > 0 && dist < radius_) {
            // Pushing vertices outwards while their picture stays makes the middle look magnified.
            const float pushed = radius_ * std::pow(dist / radius_, 0.7f);
            // For a radius of 100, a vertex at 50 moves out to about 61.6 and one near 100 hardly
            // moves, so the lens joins the rest of the picture without a step.
            v.x = centre_.x + dx / dist * pushed;
            v.y = centre_.y + dy / dist * pushed;
            v.z = (radius_ - dist) * 0.1f;
        }
        return v;
    });
}

}  // namespace stage
