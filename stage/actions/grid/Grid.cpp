/*
 * Captures a node's drawing in an off-screen target and draws that picture back as a deformed mesh
 * or as loose tiles. Creation sizes the target and records the undeformed corners, which then
 * serve both as the texture mapping and as the state that reset() restores. Per frame,
 * beforeDraw() redirects rendering into the target, the node draws, and afterDraw() restores the
 * previous target and calls the subclass's blit(). Effects only move the working corners or change
 * tile alphas between frames, so blit() rebuilds its vertex and index scratch buffers from them.
 */
#include "stage/actions/grid/Grid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/render/RenderTarget.h"

namespace stage {

namespace {
constexpr float kEyeDistance = 1.15f;   // in window heights
constexpr int kMaxTargetPixels = 4096;
}  // namespace

GridBase::~GridBase() {
    // Null when initWithSize() failed, since the create functions release such a grid too.
    if (target_) target_->release();
}

// The cell limit also keeps vertex numbers within the 16-bit indices: 16000 tiles of four corners
// make 64000 vertices. Columns are clamped first and rows take what is left, so 200 x 100 becomes
// 200 x 80.
bool GridBase::initWithSize(GridSize size, Rect area) {
    const Size window = area.size;
    if (size.columns < 1 || size.rows < 1 || static_cast<long>(size.columns) * size.rows > kMaxCells) {
        logWarning("GRID: %d x %d cells out of range, clamped", size.columns, size.rows);
        size.columns = std::clamp(size.columns, 1, kMaxCells);
        size.rows = std::clamp(size.rows, 1, std::max(1, kMaxCells / size.columns));
    }
    size_ = size;
    window_ = window;
    origin_ = area.origin;
    step_ = {window.width / static_cast<float>(size.columns), window.height / static_cast<float>(size.rows)};
    // One texel per frame pixel keeps the effect as sharp as the scene it replaces.
    const float scale = std::max(1.f, Director::getInstance()->getContentScale());
    // A side of 480 points at scale 2 gets 960 pixels; one of 3000 would need 6000 and is held at
    // 4096, so it is captured less finely while its size in points stays the same.
    const int w = std::clamp(static_cast<int>(std::lround(window.width * scale)), 1, kMaxTargetPixels);
    const int h = std::clamp(static_cast<int>(std::lround(window.height * scale)), 1, kMaxTargetPixels);
    target_ = RenderTarget::create(w, h, window);
    if (!target_) return false;
    target_->retain();
    target_->setPointOrigin(origin_);
    return true;
}

void GridBase::beforeDraw(Renderer& renderer) {
    renderer.pushRenderTarget(target_);
    // Transparent black, so parts the node leaves uncovered add nothing when the picture is
    // blended over the scene.
    renderer.clear({0, 0, 0, 0});
}

void GridBase::afterDraw(Renderer& renderer, Node*) {
    // The pop must come before blit(), which samples this target's texture and has to draw into
    // whatever was bound before.
    renderer.popRenderTarget();
    blit(renderer);
}

// Scales the offset from the area's centre by eye / (eye - z). With a height of 320 the eye is at
// 368, so z = 184 doubles the offset and z = 0 leaves it alone. Capping z at 0.9 of the eye
// distance limits the factor to 10 and keeps the divisor above zero.
Vec2 GridBase::project(const Vec3& p) const {
    const float eye = kEyeDistance * window_.height;
    const float z = std::min(p.z, eye * 0.9f);
    const float k = eye / (eye - z);
    const float cx = origin_.x + window_.width / 2, cy = origin_.y + window_.height / 2;
    return {cx + (p.x - cx) * k, cy + (p.y - cy) * k};
}

// The position comes from the moved corner but the texture coordinates from the original one,
// which is what makes the picture follow the deformation.
Vertex GridBase::makeVertex(const Vec3& p, const Vec3& original, float alpha) const {
    Vertex v;
    v.position = project(p);
    const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.f, 1.f) * 255));
    // The captured picture is premultiplied: fading scales every channel.
    v.color = {a, a, a, a};
    v.u = window_.width > 0 ? (original.x - origin_.x) / window_.width : 0;
    v.v = window_.height > 0 ? (original.y - origin_.y) / window_.height : 0;   // the target's rows are bottom-up
    return v;
}

// --- Grid3D ---

Grid3D* Grid3D::create(GridSize size) { return create(size, Director::getInstance()->getWinSize()); }

Grid3D* Grid3D::create(GridSize size, Size window) {
    auto* g = new Grid3D();
    if (!g->initWithSize(size, Rect{{0, 0}, window})) {
        g->release();
        return nullptr;
    }
    const int c = g->size_.columns, r = g->size_.rows;
    g->original_.resize(static_cast<size_t>(c + 1) * (r + 1));
    // The min() keeps rounding in i * step from pushing the last lines past the window edge.
    for (int i = 0; i <= c; ++i)
        for (int j = 0; j <= r; ++j)
            g->original_[g->index(i, j)] = {std::min(i * g->step_.x, window.width), std::min(j * g->step_.y, window.height), 0};
    g->vertices3_ = g->original_;
    g->autorelease();
    return g;
}

// Vertices are stored column by column with rows + 1 per column: on a 4 x 3 grid, (1, 2) is 1 * 4
// + 2 = 6.
size_t Grid3D::index(int i, int j) const {
    assert(i >= 0 && i <= size_.columns && j >= 0 && j <= size_.rows);
    return static_cast<size_t>(i) * (size_.rows + 1) + j;
}

void Grid3D::blit(Renderer& renderer) {
    const int c = size_.columns, r = size_.rows;
    vertices_.resize(vertices3_.size());
    for (size_t k = 0; k < vertices3_.size(); ++k) vertices_[k] = makeVertex(vertices3_[k], original_[k], 1);
    indices_.clear();
    indices_.reserve(static_cast<size_t>(c) * r * 6);
    for (int i = 0; i < c; ++i)
        for (int j = 0; j < r; ++j) {
            const auto bl = static_cast<uint16_t>(index(i, j)), br = static_cast<uint16_t>(index(i + 1, j));
            const auto tl = static_cast<uint16_t>(index(i, j + 1)), tr = static_cast<uint16_t>(index(i + 1, j + 1));
            // Two triangles sharing the br-tl diagonal, both wound the same way; neighbouring
            // cells reuse the same vertices, so the mesh cannot tear.
            indices_.insert(indices_.end(), {bl, br, tl, br, tr, tl});
        }
    renderer.drawTriangles(target_->texture(), BlendFunc::premultiplied(), vertices_.data(), vertices_.size(),
                           indices_.data(), indices_.size());
}

// --- TiledGrid3D ---

TiledGrid3D* TiledGrid3D::create(GridSize size) { return create(size, Director::getInstance()->getWinSize()); }

TiledGrid3D* TiledGrid3D::create(GridSize size, Size window) { return create(size, Rect{{0, 0}, window}); }

TiledGrid3D* TiledGrid3D::create(GridSize size, Rect area) {
    const Size window = area.size;
    const Vec2 o = area.origin;
    auto* g = new TiledGrid3D();
    if (!g->initWithSize(size, area)) {
        g->release();
        return nullptr;
    }
    const int c = g->size_.columns, r = g->size_.rows;
    g->original_.resize(static_cast<size_t>(c) * r);
    for (int i = 0; i < c; ++i)
        for (int j = 0; j < r; ++j) {
            const float x0 = o.x + i * g->step_.x, y0 = o.y + j * g->step_.y;
            const float x1 = std::min(x0 + g->step_.x, o.x + window.width);
            const float y1 = std::min(y0 + g->step_.y, o.y + window.height);
            g->original_[g->index(i, j)] = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}};
        }
    // Fills the working tiles and alphas from original_, so it has to follow the loop above.
    g->reset();
    g->autorelease();
    return g;
}

void TiledGrid3D::reset() {
    tiles_ = original_;
    alpha_.assign(original_.size(), 1.f);
}

// Only rows entries per column here, as tiles share no corners: (1, 2) on a 4 x 3 grid is 1 * 3 +
// 2 = 5.
size_t TiledGrid3D::index(int i, int j) const {
    assert(i >= 0 && i < size_.columns && j >= 0 && j < size_.rows);
    return static_cast<size_t>(i) * size_.rows + j;
}

void TiledGrid3D::blit(Renderer& renderer) {
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(tiles_.size() * 4);
    indices_.reserve(tiles_.size() * 6);
    for (size_t k = 0; k < tiles_.size(); ++k) {
        const float a = alpha_[k];
        // Fully faded tiles are left out, so a tile's first vertex is taken from the current
        // buffer size rather than from 4 * k.
        if (a <= 0) continue;
        const TileQuad& t = tiles_[k];
        const TileQuad& o = original_[k];
        const auto base = static_cast<uint16_t>(vertices_.size());
        vertices_.push_back(makeVertex(t.bl, o.bl, a));
        vertices_.push_back(makeVertex(t.br, o.br, a));
        vertices_.push_back(makeVertex(t.tl, o.tl, a));
        vertices_.push_back(makeVertex(t.tr, o.tr, a));
        indices_.insert(indices_.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                         static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                                         static_cast<uint16_t>(base + 2)});
    }
    // With all tiles faded there is nothing to draw, and the node does not appear.
    if (indices_.empty()) return;
    renderer.drawTriangles(target_->texture(), BlendFunc::premultiplied(), vertices_.data(), vertices_.size(),
                           indices_.data(), indices_.size());
}

}  // namespace stage
