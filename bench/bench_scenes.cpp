// bench_scenes: the frame cost of every scene of the game, at rest and at its heaviest moment, next to the
// same frame drawn as one prebuilt batch (its floor); start-up to the first title frame; memory through the
// whole-game tour.
//
//   bench_scenes [--frames N] [--tour FILE] [--assets DIR] [--only LABEL] [--promo-url URL]
//   bench_scenes --startup [--no-prefetch] | --memory [--tour FILE] [--assets DIR]   (one figure; the
//   table runs these itself)
//   bench_scenes --before BIN --memory   (the memory table alone, of the build BIN and this one)
//   bench_scenes --startups N   (start-up alone: N fresh processes with the title's pictures prefetched and
//   N without, taking turns)
//
// Each measurement starts a fresh in-process runner (640 x 960 headless EGL frame, seed 1, muted) and plays
// the whole-game tour (scripts/tour.txt) up to its point, so measuring never changes what the tour does
// next. Then N frames (default 300) of 1/60 s are timed one by one, each with its touches and up to
// glFinish: median and 90th percentile, and the median of the part before glFinish. The last frame's draw
// calls and texture switches come from the renderer, resident texture bytes from the textures on the GPU.
// The floor is the geometry of one frame of the scene (every quad and triangle submitted for it, its touches'
// drawing included, into the frame and into its render textures, with atlas coordinates; render-texture
// geometry scaled to cover as many frame pixels as it covered texture pixels) prebuilt in one vertex buffer
// and drawn with one texture (the picture that covers the most of it, the others' coordinates scaled to a
// region of it of their own size) in one draw call, in a GL context of its own, timed the same way.
//
// Over the title: the offer alert, and the parental gate (run with the parental_gate setting on). Heaviest
// moments: the sixth-star celebration of phase 1 (the frames right after the last tool), the x-ray screen
// steered over the monster with the joystick held (turning every 20 frames so it keeps moving), a stroke of
// 500 stamps a frame in the studio (the finger going back and forth across the canvas).

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/FloorProgram.h"
#include "bench/ProcStatus.h"
#include "bench/SceneMemory.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavParentalGate.h"
#include "hosts/headless/Runner.h"
#include "hosts/headless/ScriptParser.h"
#include "hosts/headless/StateDump.h"
#include "stage/core/Director.h"
#include "stage/nodes/Scene.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/RenderTarget.h"
#include "stage/render/Texture2D.h"
#include "tests/memory/GlCounter.h"

namespace {

using bench::memoryFloor;
using bench::memoryTable;
using bench::output;
using bench::procStatus;
using bench::tabbedLines;

using Clock = std::chrono::steady_clock;
constexpr int kFrameW = 640, kFrameH = 960;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1) + 0.5)));
    return v[i];
}

// kB figures of /proc/self/status.
// Forwards everything to the real renderer and keeps a copy of the geometry it is given, from its
// installation on: a frame and whatever was drawn for it before it began (a stroke's stamps, drawn by the
// touch handler). Geometry drawn into a render target is scaled about the target's origin so that it covers
// as many pixels of the floor's frame as it covered in the target.
class CaptureRenderer : public stage::Renderer {
  public:
    explicit CaptureRenderer(stage::Renderer& inner) : inner_(inner) {}
    void beginFrame(stage::Color4F c) override { inner_.beginFrame(c); }
    void endFrame() override { inner_.endFrame(); }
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
        for (size_t i = 0; i < ic; ++i) indices.push_back(base + idx[i]);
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
    stage::RenderStats stats() const override {
        return inner_.stats();
    }
    void pushRenderTarget(stage::RenderTarget* t) override {
        // Points of the target per point of the floor's window, where a window point is
        // kFrameW / 320 pixels.
        scales_.push_back(t && t->pointSize().width > 0
                              ? static_cast<float>(t->pixelWidth()) / t->pointSize().width /
                                    (static_cast<float>(kFrameW) / 320.f)
                              : 1.f);
        inner_.pushRenderTarget(t);
    }
    void popRenderTarget() override {
        if (!scales_.empty()) scales_.pop_back();
        inner_.popRenderTarget();
    }
    void clear(stage::Color4F c) override {
        inner_.clear(c);
    }
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        return inner_.readPixels(rgba, w, h);
    }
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

  private:
    struct Run {
        size_t first, count;
        int w, h;          // of the texture the vertices sample (0: none)
        std::string path;  // its picture file, when it has one
    };
    std::vector<Run> runs_;
    void keepQuads(stage::Texture2D* t, const stage::Quad* q, size_t count) {
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (size_t i = 0; i < count; ++i) {
            const uint32_t k = base + static_cast<uint32_t>(i * 4);
            indices.insert(indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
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
    std::map<std::string, double> perPicture_;
    std::vector<float> scales_;
    size_t indexMark_ = 0;
};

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
        GLuint buffers[2];
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(stage::Vertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(stage::Vertex), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(stage::Vertex),
                              reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(stage::Vertex), reinterpret_cast<void*>(12));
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

struct Options {
    std::string mode;  // "" the whole table; "startup" / "memory": one figure, in a process of its own
    int frames = 300;
    std::string tour;
    std::string assets;
    std::string only;
    // --promo-url: the promotion endpoint. By default none answers (a closed local port), so a service that
    // happens to run on this machine cannot change the figures; the offer's rows open the alert themselves.
    std::string promoUrl = "http://127.0.0.1:9/TolvanService.aspx";
    bool prefetch = true;  // --no-prefetch: the title's pictures decode when the launch asks for them
    int startups = 7;      // fresh processes of each start-up variant
    std::string before;    // --before BIN: the same benchmark built on the old tree, run side by side
    std::string textures;  // --memory-floor SIZES: the textures of the floor program
};

struct Script {
    std::vector<hosts::Command> commands;
    std::vector<std::string> lines;  // the text, for finding the markers
};

// Index of the first command at or after the given 1-based line.
size_t commandAtLine(const Script& s, int line) {
    for (size_t i = 0; i < s.commands.size(); ++i)
        if (s.commands[i].line >= line) return i;
    return s.commands.size();
}

int lineOf(const Script& s, const std::string& text) {
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (s.lines[i].rfind(text, 0) == 0) return static_cast<int>(i + 1);
    return -1;
}

// Where a measurement starts and what happens in each measured frame.
struct Point {
    std::string label;
    size_t before = 0;                                       // commands run before measuring
    std::function<void(hosts::Runner&, int frame)> input{};  // in frame k (may be empty)
    std::function<std::string()> note{};                     // an extra figure after the frames
    std::function<bool(hosts::Runner&)> setUp{};             // after those commands (may be empty)
    bool parentalGate = false;                               // the parental_gate setting for the run
};

struct Row {
    std::string label;
    double median = 0, p90 = 0, submit = 0, floorMedian = 0, floorP90 = 0;
    stage::RenderStats stats;
    stage::Texture2D::Residency resident;
    size_t floorVertices = 0;
    double overdraw = 0;  // pixels covered by the frame's drawing over the frame's pixels
    std::string note;
};

hosts::RunnerOptions runnerOptions(const Options& o, const std::string& dataDir, bool parentalGate = false) {
    hosts::RunnerOptions r;
    r.settings.parentalGate = parentalGate;
    r.settings.frameWidth = kFrameW;
    r.settings.frameHeight = kFrameH;
    r.settings.seed = 1;
    r.settings.mute = true;
    r.settings.dataDir = dataDir;
    if (!o.assets.empty()) r.settings.assetDir = o.assets;
    r.outputDir = dataDir;
    r.prefetch = o.prefetch;
    if (!o.promoUrl.empty()) r.settings.promoUrl = o.promoUrl;
    return r;
}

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

// The first node of type T in the running scene, breadth first (the game layer of a scene).
template <typename T>
T* inRunningScene() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    std::deque<stage::Node*> queue{scene};
    while (!queue.empty()) {
        stage::Node* n = queue.front();
        queue.pop_front();
        if (auto* d = dynamic_cast<T*>(n)) return d;
        for (stage::Node* c : n->getChildren()) queue.push_back(c);
    }
    return nullptr;
}

// The title's offer, as a promotion answer opens it, popped in.
bool openOffer(hosts::Runner& r) {
    MainView* title = inRunningScene<MainView>();
    if (!title) return false;
    title->openAlert();
    r.wait(1);
    return inRunningScene<AlertView>() != nullptr;
}

std::vector<Point> points(const Script& s, bool& ok) {
    std::vector<Point> out;
    ok = true;
    auto atShot = [&](const char* label, const char* shot) {
        const int line = lineOf(s, std::string("shot ") + shot);
        if (line < 0) {
            std::fprintf(stderr, "tour: no \"shot %s\"\n", shot);
            ok = false;
            return;
        }
        out.push_back({.label = label, .before = commandAtLine(s, line)});
    };
    atShot("title", "tour-01-title.png");
    {
        // Over the title: the promotion's offer, and the parental gate its OK button opens (the hold step,
        // its two circles waiting).
        const int line = lineOf(s, "shot tour-01-title.png");
        if (line < 0) {
            ok = false;
        } else {
            Point alert{.label = "title, offer alert", .before = commandAtLine(s, line)};
            alert.setUp = openOffer;
            out.push_back(alert);
            Point gate{.label = "title, parental gate", .before = commandAtLine(s, line)};
            gate.parentalGate = true;
            gate.setUp = [](hosts::Runner& r) {
                if (!ZavParentalGate::openLink("market://details?id=com.example.game")) return false;
                r.wait(1);
                return ZavParentalGate::current() != nullptr;
            };
            out.push_back(gate);
        }
    }
    atShot("selection", "tour-02-selection.png");
    atShot("phase 1 (HelloWorld)", "tour-04-phase1.png");
    {
        // The last frames command before phase 1's closing shot is the celebration of the sixth star.
        const int line = lineOf(s, "shot tour-05-phase1-done.png");
        size_t i = commandAtLine(s, line);
        while (i > 0 && s.commands[i - 1].kind != hosts::CommandKind::Frames) --i;
        if (line < 0 || i == 0) {
            ok = false;
        } else {
            out.push_back({.label = "phase 1, sixth-star celebration", .before = i - 1});
        }
    }
    atShot("phase 2 (BandageView)", "tour-06-phase2.png");
    atShot("phase 3 (XrayView)", "tour-08-phase3.png");
    {
        // The x-ray tool is out and the joystick held: down on the joystick, one frame, then steering.
        const int line = lineOf(s, "# x-ray:");
        size_t i = line < 0 ? s.commands.size() : commandAtLine(s, line);
        while (i < s.commands.size() &&
               !(s.commands[i].kind == hosts::CommandKind::Down && s.commands[i].numbers.size() >= 2 &&
                 s.commands[i].numbers[0] == 600.0 && s.commands[i].numbers[1] == 100.0))
            ++i;
        if (i >= s.commands.size()) {
            std::fprintf(stderr, "tour: no x-ray joystick press\n");
            ok = false;
        } else {
            Point p{.label = "phase 3, x-ray moving over the monster", .before = i + 2};
            p.input = [](hosts::Runner& r, int k) {
                if (k % 20 == 0)
                    r.touch(stage::TouchPhase::Moved, (k / 20) % 2 ? 528.0 : 672.0,
                            (k / 40) % 2 ? 60.0 : 140.0);
            };
            out.push_back(p);
        }
    }
    atShot("studio (Design)", "tour-10-studio.png");
    {
        // Pencil 3 chosen as the tour does, then the finger goes back and forth: 500 stamps a frame.
        const int line = lineOf(s, "# studio: pencil 3");
        size_t i = line < 0 ? s.commands.size() : commandAtLine(s, line);
        if (i + 4 > s.commands.size()) {
            ok = false;
        } else {
            Point p{.label = "studio, 500-stamp stroke", .before = i + 4};
            auto stamps = std::make_shared<size_t>(0);
            // 500 window points apart across the canvas.
            const double ax = 24, ay = 64, bx = 696, by = 947.2;
            p.input = [=](hosts::Runner& r, int k) {
                if (k == 0) r.touch(stage::TouchPhase::Began, ax, ay);
                const bool there = k % 2 == 0;
                r.touch(stage::TouchPhase::Moved, there ? bx : ax, there ? by : ay);
                if (Design* d = inRunningScene<Design>()) *stamps = d->lastStamps.size();
            };
            p.note = [=] { return "stamps a frame: " + std::to_string(*stamps); };
            out.push_back(p);
        }
    }
    return out;
}

// Start-up: a fresh runner launching the game and drawing the first title frame, in wall milliseconds.
double startUp(const Options& o, const std::string& dataDir) {
    hosts::Runner runner(runnerOptions(o, dataDir));
    const auto t0 = Clock::now();
    if (!runner.start()) return -1;
    if (auto* gles = dynamic_cast<stage::GLES2Renderer*>(stage::Director::getInstance()->getRenderer()))
        gles->finish();
    return ms(Clock::now() - t0);
}

// Start-up in fresh processes, the two ways taking turns so both see the same machine: as the hosts start
// (the title's pictures decoding on worker threads while the surface comes up) and with every picture
// decoded when the launch asks for it.
void startUps(const Options& o, const std::string& self, const std::string& passOn) {
    std::vector<double> starts[2];
    for (int k = 0; k < o.startups; ++k) {
        for (int way = 0; way < 2; ++way) {
            const std::string flags = way == 0 ? " --startup" : " --startup --no-prefetch";
            std::FILE* child = ::popen(("'" + self + "'" + flags + passOn + " 2>/dev/null").c_str(), "r");
            // The figure is the last line; the game may print lines of its own before it.
            double v = -1;
            if (child) {
                char line[256];
                while (std::fgets(line, sizeof line, child)) {
                    char* end = nullptr;
                    const double x = std::strtod(line, &end);
                    if (end != line && (*end == '\n' || *end == '\0')) v = x;
                }
                ::pclose(child);
            }
            if (v >= 0) starts[way].push_back(v);
        }
    }
    if (starts[0].empty() || starts[1].empty()) {
        std::printf("start-up: the fresh processes failed\n");
        return;
    }
    const char* what[2] = {"", " (pictures decoded on demand, no prefetch)"};
    for (int way = 0; way < 2; ++way)
        std::printf(
            "start-up to the first title frame%s (a fresh process: services, EGL surface, launch, first "
            "frame "
            "drawn and finished): median %.1f ms of %zu (min %.1f, max %.1f)\n",
            what[way], percentile(starts[way], 0.5), starts[way].size(),
            *std::min_element(starts[way].begin(), starts[way].end()),
            *std::max_element(starts[way].begin(), starts[way].end()));
    std::printf("start-up with prefetch / without: %.2f x\n",
                percentile(starts[0], 0.5) / percentile(starts[1], 0.5));
}

// The whole tour, frame by frame: the highest anonymous memory by scene, at rest and while a transition
// brings it in, with the textures GL holds at that moment (counted through GlCounter), and the peak RSS.
// Printed as "MEM<TAB>key<TAB>kB<TAB>textures" lines (textures as WxHxB, comma separated) for the parent.
void tourMemory(const Options& o, const Script& script, const std::string& dataDir) {
    hosts::Runner runner(runnerOptions(o, dataDir));
    if (!runner.start()) {
        std::fprintf(stderr, "tour: %s\n", runner.error().c_str());
        return;
    }
    struct Peak {
        std::string key;
        long kb = 0;
        std::vector<memtest::GlTexture> textures;
    };
    std::vector<Peak> peaks;
    long highest = 0;
    auto sample = [&] {
        stage::Director* d = stage::Director::getInstance();
        std::string scene = hosts::sceneClassName(d->getRunningScene());
        if (scene.empty()) scene = "-";
        if (d->isInTransition()) scene += " (change into)";
        const long anon = procStatus("RssAnon");
        highest = std::max(highest, anon);
        if (peaks.empty() || peaks.back().key != scene) peaks.push_back({scene, 0, {}});
        if (anon > peaks.back().kb) {
            peaks.back().kb = anon;
            peaks.back().textures = memtest::liveGlTextureList();
        }
    };
    for (const hosts::Command& c : script.commands) {
        if (c.kind == hosts::CommandKind::Shot || c.kind == hosts::CommandKind::Dump) continue;
        if ((c.kind == hosts::CommandKind::Frames || c.kind == hosts::CommandKind::Wait) &&
            !c.numbers.empty()) {
            const long long n = c.kind == hosts::CommandKind::Frames
                                    ? static_cast<long long>(c.numbers[0])
                                    : static_cast<long long>(std::llround(c.numbers[0] * 60));
            for (long long k = 0; k < n; ++k) {
                runner.frames(1);
                sample();
            }
            continue;
        }
        if (!runner.execute(c)) {
            std::fprintf(stderr, "tour: %s\n", runner.error().c_str());
            break;
        }
        sample();
    }
    for (const Peak& p : peaks) {
        std::string textures;
        for (const memtest::GlTexture& t : p.textures)
            textures += (textures.empty() ? "" : ",") + std::to_string(t.width) + "x" +
                        std::to_string(t.height) + "x" + std::to_string(t.bytesPerPixel);
        std::printf("MEM\t%s\t%ld\t%s\n", p.key.c_str(), p.kb, textures.empty() ? "-" : textures.c_str());
    }
    std::printf("MEMTOTAL\t%ld\t%ld\n", highest, procStatus("VmHWM"));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--frames") {
            o.frames = std::max(10, std::atoi(next().c_str()));
        } else if (a == "--tour") {
            o.tour = next();
        } else if (a == "--assets") {
            o.assets = next();
        } else if (a == "--only") {
            o.only = next();
        } else if (a == "--startup" || a == "--memory") {
            o.mode = a.substr(2);
        } else if (a == "--startups") {
            o.mode = "startups";
            o.startups = std::max(1, std::atoi(next().c_str()));
        } else if (a == "--promo-url") {
            o.promoUrl = next();
        } else if (a == "--no-prefetch") {
            o.prefetch = false;
        } else if (a == "--before") {
            o.before = next();
        } else if (a == "--row") {
            o.mode = "row";
            o.only = next();
        } else if (a == "--memory-floor") {
            o.mode = "memory-floor";
            o.textures = next();
        } else {
            std::fprintf(
                stderr,
                "usage: bench_scenes [--frames N] [--tour FILE] [--assets DIR] [--only LABEL] "
                "[--promo-url URL] [--before BIN] [--startup [--no-prefetch] | --startups N | --memory | "
                "--row LABEL | --memory-floor SIZES]\n");
            return 2;
        }
    }
    if (o.mode == "memory-floor") {
        std::printf("%ld\n", memoryFloor(o.textures));
        return 0;
    }
    if (o.tour.empty()) o.tour = std::string(FEZZY_SOURCE_DIR) + "/scripts/tour.txt";
    std::ifstream in(o.tour);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", o.tour.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Script script;
    hosts::ParseError bad;
    if (!hosts::parseScript(text.str(), script.commands, bad)) {
        std::fprintf(stderr, "%s\n", bad.message.c_str());
        return 1;
    }
    std::istringstream lines(text.str());
    for (std::string l; std::getline(lines, l);) script.lines.push_back(l);

    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("bench-scenes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);

    if (o.mode == "startup") {
        std::printf("%.3f\n", startUp(o, dataDir.string()));
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    // Start-up and the tour's memory each in a fresh process: nothing of an earlier run is warm or held.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string passOn = " --tour '" + o.tour + "'";
    if (!o.assets.empty()) passOn += " --assets '" + o.assets + "'";
    if (!o.promoUrl.empty()) passOn += " --promo-url '" + o.promoUrl + "'";
    if (o.mode == "memory") {
        // With --before: only the two builds' memory tables side by side, each tour in a process of its own.
        if (!o.before.empty())
            memoryTable({{"before", o.before}, {"after", self}}, passOn);
        else
            tourMemory(o, script, dataDir.string());
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    if (o.mode != "row") startUps(o, self, passOn);
    if (o.mode == "startups") {
        std::filesystem::remove_all(dataDir);
        return 0;
    }

    bool ok = true;
    const std::vector<Point> all = points(script, ok);
    if (o.mode == "row") {
        // One row, machine-readable, for a parent running two builds side by side.
        for (const Point& p : all) {
            if (p.label != o.only) continue;
            Row r;
            if (!measure(o, script, p, dataDir.string(), r)) break;
            std::printf("ROW\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%u\t%u\t%u\t%.1f\t%zu\t%.2f\t%s\n", r.label.c_str(),
                        r.median, r.p90, r.submit, r.floorMedian, r.stats.drawCalls, r.stats.textureSwitches,
                        r.stats.quads, r.resident.bytes / (1024.0 * 1024.0), r.resident.count, r.overdraw,
                        r.note.c_str());
        }
        std::filesystem::remove_all(dataDir);
        return 0;
    }
    if (!o.before.empty()) {
        // Each row in fresh processes of both builds, taking turns (which one goes first alternates).
        std::printf("\n%-40s | %s | %s\n", "scene (640 x 960)", "before: ratio  draws  overdraw  tex MB",
                    "after: ratio  draws  overdraw  tex MB   (ms med / floor)");
        int turn = 0;
        for (const Point& p : all) {
            if (!o.only.empty() && p.label.find(o.only) == std::string::npos) continue;
            std::vector<std::string> f[2];
            for (int k = 0; k < 2; ++k) {
                const int which = (k + turn) % 2;
                const std::string bin = which == 0 ? o.before : self;
                const auto rows =
                    tabbedLines(output("'" + bin + "' --row '" + p.label + "'" + passOn + " --frames " +
                                       std::to_string(o.frames) + " 2>/dev/null"),
                                "ROW");
                if (!rows.empty()) f[which] = rows[0];
            }
            ++turn;
            auto cells = [](const std::vector<std::string>& r) {
                if (r.size() < 12) return std::string("failed");
                const double med = std::atof(r[2].c_str()), fl = std::atof(r[5].c_str());
                char buf[160];
                std::snprintf(buf, sizeof buf, "%5.2fx %5s %8s %7s   (%s / %s)", fl > 0 ? med / fl : 0.0,
                              r[6].c_str(), r[11].c_str(), r[9].c_str(), r[2].c_str(), r[5].c_str());
                return std::string(buf);
            };
            std::printf("%-40s | %s | %s\n", p.label.c_str(), cells(f[0]).c_str(), cells(f[1]).c_str());
            std::fflush(stdout);
            if (f[0].size() < 12 || f[1].size() < 12) ok = false;
        }
        if (o.only.empty()) memoryTable({{"before", o.before}, {"after", self}}, passOn);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        return ok ? 0 : 1;
    }
    std::printf("\n%-40s %8s %8s %8s %8s %8s %7s %7s %7s %9s %8s %8s\n", "scene (640 x 960)", "ms med",
                "ms p90", "submit", "floor", "ratio", "draws", "switch", "quads", "tex MB", "textures",
                "overdraw");
    for (const Point& p : all) {
        if (!o.only.empty() && p.label.find(o.only) == std::string::npos) continue;
        Row r;
        if (!measure(o, script, p, dataDir.string(), r)) {
            std::printf("%-40s failed\n", p.label.c_str());
            ok = false;
            continue;
        }
        std::printf("%-40s %8.3f %8.3f %8.3f %8.3f %7.2fx %7u %7u %7u %9.1f %8zu %8.2f%s%s\n",
                    r.label.c_str(), r.median, r.p90, r.submit, r.floorMedian,
                    r.floorMedian > 0 ? r.median / r.floorMedian : 0.0, r.stats.drawCalls,
                    r.stats.textureSwitches, r.stats.quads, r.resident.bytes / (1024.0 * 1024.0),
                    r.resident.count, r.overdraw, r.note.empty() ? "" : "  ", r.note.c_str());
        std::fflush(stdout);
    }
    if (o.only.empty()) {
        std::fflush(stdout);
        memoryTable({{"now", self}}, passOn);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return ok ? 0 : 1;
}
