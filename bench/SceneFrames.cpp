// The scene benchmark's frame rows: a point's frames timed, and its floor, the same frame's geometry drawn
// as one prebuilt batch with one texture in a GL context of its own.
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/CaptureRenderer.h"
#include "bench/FloorProgram.h"
#include "bench/SceneBench.h"
#include "stage/core/Director.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/RenderTarget.h"

namespace bench {

namespace {

// The captured frame drawn from one prebuilt buffer with one texture in one draw call, in its own context.
class SceneFloor {
  public:
    bool setUp(CaptureRenderer& capture) {
        const std::string picture = capture.busiestPicture();
        surface_ = stage::EglHeadlessSurface::create(kFrameW, kFrameH);
        if (!surface_ || !surface_->makeCurrent()) return false;
        bench::useFloorProgram(320.f, 480.f);
        // The picture that covers the most of the frame (an atlas sheet, say) stands for all of them, the
        // others' vertices sampling a region of it of their own size, so the floor reads texels as the scene
        // does; a small grey texture when the frame has none.
        stage::Image image;
        const bool loaded = !picture.empty() && image.initWithFile(picture);
        if (!loaded) {
            image = stage::Image(128, 128);
            image.fillRect(0, 0, 128, 128, 100, 100, 100, 200);
        }
        capture.sampleFrom(loaded ? picture : std::string(), image.width(), image.height());
        const std::vector<stage::Vertex>& vertices = capture.vertices;
        const std::vector<uint32_t>& indices = capture.indices;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data().data());
        bench::uploadBatch(vertices, indices);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
        glViewport(0, 0, kFrameW, kFrameH);
        count_ = static_cast<GLsizei>(indices.size());
        return glGetError() == GL_NO_ERROR;
    }
    double frame() {
        const auto t0 = Clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        if (count_ > 0) glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
        glFinish();
        return ms(Clock::now() - t0);
    }
    void makeCurrent() { surface_->makeCurrent(); }

  private:
    std::unique_ptr<stage::EglHeadlessSurface> surface_;
    GLsizei count_ = 0;
};

}  // namespace

bool measure(const Options& o, const Script& script, const Point& p, const std::string& dataDir, Row& row) {
    row.label = p.label;
    hosts::Runner runner(runnerOptions(o, dataDir, p.parentalGate));
    if (!runner.start()) {
        std::printf("%s: %s\n", p.label.c_str(), runner.error().c_str());
        return false;
    }
    for (size_t i = 0; i < p.before && i < script.commands.size(); ++i) {
        const hosts::Command& c = script.commands[i];
        if (c.kind == hosts::CommandKind::Shot || c.kind == hosts::CommandKind::Dump) continue;
        if (!runner.execute(c)) {
            std::printf("%s: %s\n", p.label.c_str(), runner.error().c_str());
            return false;
        }
    }
    if (p.setUp && !p.setUp(runner)) {
        std::printf("%s: could not be set up\n", p.label.c_str());
        return false;
    }
    stage::Director* director = stage::Director::getInstance();
    auto* gles = dynamic_cast<stage::GLES2Renderer*>(director->getRenderer());
    if (!gles) return false;
    std::vector<double> times, submits;
    times.reserve(static_cast<size_t>(o.frames));
    submits.reserve(static_cast<size_t>(o.frames));
    for (int k = 0; k < o.frames; ++k) {
        // The frame's touches are part of it: a stroke's stamps are drawn by the touch handler.
        const auto t0 = Clock::now();
        if (p.input) p.input(runner, k);
        director->mainLoopStep();
        const auto t1 = Clock::now();
        gles->finish();
        times.push_back(ms(Clock::now() - t0));
        submits.push_back(ms(t1 - t0));
    }
    row.median = percentile(times, 0.5);
    row.submit = percentile(submits, 0.5);
    row.p90 = percentile(times, 0.9);
    row.stats = gles->stats();
    row.resident = stage::Texture2D::resident();
    if (p.note) row.note = p.note();

    // One more frame through the capture for the floor.
    CaptureRenderer capture(*gles);
    director->setRenderer(&capture);
    if (p.input) p.input(runner, o.frames);
    director->mainLoopStep();
    director->setRenderer(gles);
    row.floorVertices = capture.vertices.size();
#ifdef STAGE_RENDERER_MASKED_QUADS
    // What the renderer drew (it leaves out what an opaque quad over the whole frame hides).
    row.overdraw = gles->stats().overdraw();
#else
    // A renderer that draws everything it is given: the submitted areas (4 frame pixels a point).
    row.overdraw = capture.coveredPoints * 4 / (static_cast<double>(kFrameW) * kFrameH);
#endif
    SceneFloor floor;
    if (!floor.setUp(capture)) {
        std::fprintf(stderr, "%s: the floor could not be set up\n", p.label.c_str());
        return false;
    }
    std::vector<double> floorTimes;
    for (int k = 0; k < o.frames; ++k) floorTimes.push_back(floor.frame());
    row.floorMedian = percentile(floorTimes, 0.5);
    row.floorP90 = percentile(floorTimes, 0.9);
    return true;
}

}  // namespace bench
