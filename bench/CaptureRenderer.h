#pragma once
// A renderer that forwards everything to the real one and keeps a copy of the geometry it is given: what the
// floors draw as one prebuilt batch.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/SceneBench.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Renderer.h"
#include "stage/render/Texture2D.h"

namespace bench {

// Forwards everything to the real renderer and keeps a copy of the geometry it is given, from its
// installation on: a frame and whatever was drawn for it before it began (a stroke's stamps, drawn by the
// touch handler). With keepLastFrame, each frame's geometry is set aside whole at its end (lastFrame) and the
// next one starts empty. Geometry drawn into a render target is scaled about the target's origin so that it
// covers as many pixels of the floor's frame as it covered in the target.
class CaptureRenderer : public stage::Renderer {
  public:
    // One frame's geometry split by where it was drawn: into the frame, and into render targets (the
    // largest of them targetWidth x targetHeight pixels). Positions in the floor's window points.
    struct Frame {
        std::vector<stage::Vertex> vertices;
        std::vector<uint32_t> frameIndices, targetIndices;
        int targetWidth = 0, targetHeight = 0;
    };

    explicit CaptureRenderer(stage::Renderer& inner, bool keepLastFrame = false)
        : inner_(inner), keepLastFrame_(keepLastFrame) {}
    void beginFrame(stage::Color4F c) override { inner_.beginFrame(c); }
    void endFrame() override {
        inner_.endFrame();
        ++framesEnded;
        if (!keepLastFrame_) return;
        lastFrame.vertices.swap(vertices);
        lastFrame.frameIndices.swap(current_.frameIndices);
        lastFrame.targetIndices.swap(current_.targetIndices);
        lastFrame.targetWidth = current_.targetWidth;
        lastFrame.targetHeight = current_.targetHeight;
        vertices.clear();
        indices.clear();
        current_ = Frame{};
        runs_.clear();
        perPicture_.clear();
        indexMark_ = 0;
        coveredPoints = 0;
    }
    void setViewport(int w, int h, stage::Rect vp, stage::Size win) override {
        inner_.setViewport(w, h, vp, win);
    }
    void drawQuads(stage::Texture2D* t, stage::BlendFunc b, const stage::Quad* q, size_t count) override {
        keepQuads(t, q, count);
        inner_.drawQuads(t, b, q, count);
    }
#ifdef STAGE_RENDERER_MASKED_QUADS
    // (The floor draws them plainly: one texture, no mask.)
    void drawMaskedQuads(stage::Texture2D* t, stage::BlendFunc b, const stage::Quad* q, size_t count,
                         stage::Texture2D* mask, const stage::Quad& maskQuad) override {
        keepQuads(t, q, count);
        inner_.drawMaskedQuads(t, b, q, count, mask, maskQuad);
    }
#endif
    void drawTriangles(stage::Texture2D* t, stage::BlendFunc b, const stage::Vertex* v, size_t vc,
                       const uint16_t* idx, size_t ic) override {
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < ic; ++i) addIndex(base + idx[i]);
        keep(t, v, vc, base);
        inner_.drawTriangles(t, b, v, vc, idx, ic);
    }
    // The picture file (a sheet or a loose picture) that covers the most pixels of the frame, for the floor.
    std::string busiestPicture() const {
        std::string best;
        double most = 0;
        for (const auto& [path, area] : perPicture_)
            if (area > most) {
                most = area;
                best = path;
            }
        return best;
    }
    void flush() override {
        inner_.flush();
    }
    void deleteReleasedTextures() override {
        inner_.deleteReleasedTextures();
    }
    void setWholeSurface(bool on) override {
        inner_.setWholeSurface(on);
    }
    void setClip(bool on, stage::Rect points) override {
        inner_.setClip(on, points);
    }
    bool isClipped() const override {
        return inner_.isClipped();
    }
    stage::Rect getClip() const override {
        return inner_.getClip();
    }
    stage::RenderStats stats() const override {
        return inner_.stats();
    }
    void pushRenderTarget(stage::RenderTarget* t) override {
        // Points of the target per point of the floor's window, where a window point is
        // kFrameW / 320 pixels.
        targets_.push_back(t != nullptr);
        if (t) {
            current_.targetWidth = std::max(current_.targetWidth, t->pixelWidth());
            current_.targetHeight = std::max(current_.targetHeight, t->pixelHeight());
        }
        scales_.push_back(t && t->pointSize().width > 0
                              ? static_cast<float>(t->pixelWidth()) / t->pointSize().width /
                                    (static_cast<float>(kFrameW) / 320.f)
                              : 1.f);
        inner_.pushRenderTarget(t);
    }
    void popRenderTarget() override {
        if (!scales_.empty()) scales_.pop_back();
        if (!targets_.empty()) targets_.pop_back();
        inner_.popRenderTarget();
    }
    void clear(stage::Color4F c) override {
        inner_.clear(c);
    }
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        return inner_.readPixels(rgba, w, h);
    }
    bool isTargetOpaque() override { return inner_.isTargetOpaque(); }
    bool screenshot(stage::Image& out) override {
        return inner_.screenshot(out);
    }

    // The floor samples one picture of width x height: the texture coordinates of every other picture's
    // vertices are scaled so they sample a region of it as large as their own picture, texel for texel.
    void sampleFrom(const std::string& picture, int width, int height) {
        if (width <= 0 || height <= 0) return;
        for (const Run& r : runs_) {
            if (r.w <= 0 || r.h <= 0 || (!picture.empty() && r.path == picture)) continue;
            const float su = static_cast<float>(r.w) / static_cast<float>(width);
            const float sv = static_cast<float>(r.h) / static_cast<float>(height);
            for (size_t i = r.first; i < r.first + r.count; ++i) {
                vertices[i].u *= su;
                vertices[i].v *= sv;
            }
        }
    }

    std::vector<stage::Vertex> vertices;
    std::vector<uint32_t> indices;
    double coveredPoints = 0;  // area of everything submitted, in the floor's window points
    Frame lastFrame;           // with keepLastFrame: the last frame ended
    long long framesEnded = 0;

  private:
    struct Run {
        size_t first, count;
        int w, h;          // of the texture the vertices sample (0: none)
        std::string path;  // its picture file, when it has one
    };
    std::vector<Run> runs_;
    void addIndex(uint32_t i) {
        indices.push_back(i);
        const bool inTarget = std::find(targets_.begin(), targets_.end(), true) != targets_.end();
        (inTarget ? current_.targetIndices : current_.frameIndices).push_back(i);
    }
    void keepQuads(stage::Texture2D* t, const stage::Quad* q, size_t count) {
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < count; ++i) {
            const uint32_t k = base + static_cast<uint32_t>(i * 4);
            for (uint32_t j : {k, k + 1, k + 2, k + 1, k + 3, k + 2}) addIndex(j);
        }
        keep(t, reinterpret_cast<const stage::Vertex*>(q), count * 4, base);
    }
    // Appends the vertices (atlas coordinates, scaled into the floor's frame) and notes the area the
    // picture covers, from the triangles just indexed.
    void keep(stage::Texture2D* t, const stage::Vertex* v, size_t n, uint32_t base) {
        vertices.insert(vertices.end(), v, v + n);
        stage::Vertex* copy = vertices.data() + base;
        stage::Texture2D* drawn = t ? t->textureForDrawing(copy, n) : nullptr;
        const float s = scales_.empty() ? 1.f : scales_.back();
        if (s != 1.f)
            for (size_t i = 0; i < n; ++i) copy[i].position = copy[i].position * s;
        double area = 0;
        for (size_t i = indexMark_; i + 2 < indices.size(); i += 3) {
            const stage::Vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                              c = vertices[indices[i + 2]].position;
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        indexMark_ = indices.size();
        coveredPoints += area;
        if (drawn && !drawn->path().empty()) perPicture_[drawn->path()] += area;
        runs_.push_back({base, n, drawn ? drawn->width() : 0, drawn ? drawn->height() : 0,
                         drawn ? drawn->path() : std::string()});
    }
    stage::Renderer& inner_;
    bool keepLastFrame_;
    Frame current_;
    std::map<std::string, double> perPicture_;
    std::vector<float> scales_;
    std::vector<bool> targets_;
    size_t indexMark_ = 0;
};

}  // namespace bench
