// GLES2Renderer: the queue of quads waiting to be drawn, as runs of one state, and how a quad finds its run.
#include <algorithm>

#include "stage/render/GLES2Renderer.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {

Rect quadBounds(const Quad& q) {
    float x0 = q.bl.position.x, x1 = x0, y0 = q.bl.position.y, y1 = y0;
    for (const Vertex* v : {&q.br, &q.tl, &q.tr}) {
        x0 = std::min(x0, v->position.x);
        x1 = std::max(x1, v->position.x);
        y0 = std::min(y0, v->position.y);
        y1 = std::max(y1, v->position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unionOf(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {x0, y0, std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0};
}

// How far back a quad looks for a run of its state: runs passed and quads compared.
constexpr size_t kLookBackRuns = 12;
constexpr size_t kLookBackQuads = 256;

}  // namespace

void GLES2Renderer::queueQuad(Texture2D* texture, BlendFunc blend, const Quad& quad) {
    const Rect box = quadBounds(quad);
    // An opaque quad over the whole target hides everything queued before it there: none of it is drawn.
    if (blend == BlendFunc::disabled() && runCount_ > 0 && coversTarget(quad, box)) dropQueuedRuns();
    auto same = [&](const QueuedRun& r) { return r.texture == texture && r.blend == blend; };
    QueuedRun* into = nullptr;
    if (runCount_ > 0 && same(runs_[runCount_ - 1])) {
        into = &runs_[runCount_ - 1];
    } else if (joinEarlierRuns_ && runCount_ > 1) {
        // Past runs of other states while the quad overlaps none of their quads, to the latest run of its
        // own state.
        size_t compared = 0;
        for (size_t k = runCount_; k-- > 0 && runCount_ - k <= kLookBackRuns;) {
            QueuedRun& r = runs_[k];
            if (same(r)) {
                into = &r;
                break;
            }
            if (!box.intersectsRect(r.bounds)) continue;  // touching counts: nothing that meets moves
            bool clear = true;
            for (const Rect& b : r.boxes) {
                if (++compared > kLookBackQuads || box.intersectsRect(b)) {
                    clear = false;
                    break;
                }
            }
            if (!clear) break;
        }
    }
    if (!into) {
        if (runCount_ == runs_.size()) runs_.emplace_back();
        into = &runs_[runCount_++];
        into->texture = texture;
        if (texture) texture->retain();
        into->blend = blend;
        into->vertices.clear();
        into->boxes.clear();
        into->bounds = box;
        into->area = 0;
    }
    into->area += quadArea(quad) * pixelsPerSquarePoint();
    const auto* v = reinterpret_cast<const Vertex*>(&quad);
    into->vertices.insert(into->vertices.end(), v, v + 4);
    into->boxes.push_back(box);
    into->bounds = unionOf(into->bounds, box);
}

void GLES2Renderer::emitRuns() {
    for (size_t r = 0; r < runCount_; ++r) {
        QueuedRun& run = runs_[r];
        const Vertex* v = run.vertices.data();
        size_t count = run.vertices.size() / 4;
        while (count > 0) {
            appendState(run.texture, run.blend, Mode::Quads);
            size_t take = count;
            if (!uintIndices_) {
                // 16-bit indices address 16,383 quads: a longer run goes out in several draw calls.
                if (batchQuads_ >= kMaxQuads16) submitBatch();
                take = std::min(count, kMaxQuads16 - batchQuads_);
            }
            vertices_.insert(vertices_.end(), v, v + take * 4);
            batchQuads_ += take;
            v += take * 4;
            count -= take;
        }
        current_.coveredPixels += run.area;
        if (run.texture) run.texture->release();
        run.texture = nullptr;
    }
    runCount_ = 0;
}

void GLES2Renderer::dropQueuedRuns() {
    for (size_t i = 0; i < runCount_; ++i) {
        if (runs_[i].texture) runs_[i].texture->release();
        runs_[i].texture = nullptr;
    }
    runCount_ = 0;
}

void GLES2Renderer::setJoinEarlierRuns(bool on) {
    flush();
    joinEarlierRuns_ = on;
}

}  // namespace stage
