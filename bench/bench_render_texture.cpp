// Render texture workloads of the game on the headless surface:
//  - x-ray frame: a full-window scene of 60 sprites redrawn into a window-size render texture, one
//    sprite stamped into it with the erase blend, and the frame drawn with the texture on top (what the
//    phase-3 x-ray does every frame);
//  - stroke: one brush sprite stamped 500 times into a render texture between one begin and end (a fast
//    finger stroke in the studio), also with the colour changing at every stamp (the multicolour pen);
//  - stroke floor: the same 500 quads prebuilt in one buffer and drawn into a framebuffer object of the
//    canvas's size with one draw call and nothing else, in a context of its own, for the ratio.
// Prints, per workload, wall ms with the drawing finished (glFinish), the CPU submit part and the draw
// calls. Usage: bench_render_texture [frames per round]
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/FloorProgram.h"
#include "stage/base/Log.h"
#include "stage/core/Director.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/RenderTexture.h"
#include "stage/nodes/Sprite.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrameW = 640, kFrameH = 960;   // a 2x phone frame for the 320 x 480 window
constexpr int kRounds = 5;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

stage::RefPtr<stage::Texture2D> picture(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool disc) {
    stage::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            bool in = !disc || dx * dx + dy * dy < 0.25f;
            if (in) img.fillRect(x, y, 1, 1, r, g, b, 255);
        }
    return stage::RefPtr<stage::Texture2D>(stage::Texture2D::createWithImage(img));
}

struct Result {
    double wall = 0, submit = 0;
    uint32_t draws = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr int kStamps = 500;
constexpr int kBrush = 24;   // brush side in canvas pixels

// Where stamp k of the stroke lies: one window unit apart along a diagonal, as a fast finger leaves them.
stage::Vec2 stampAt(int k) { return {40.f + k * 0.45f, 60.f + k * 0.7f}; }

// The floor of the stroke: what drawing the 500 brush quads into a canvas costs at least with the same
// vertices (20 bytes: position, colour, texture coordinates) and the same texture-times-colour shading as
// the renderer, but nothing built per frame.
class StrokeFloor {
public:
    bool setUp(int canvasW, int canvasH, const stage::Image& brushImage) {
        surface_ = stage::EglHeadlessSurface::create(kFrameW, kFrameH);
        if (!surface_ || !surface_->makeCurrent()) return false;
        bench::useFloorProgram(static_cast<float>(canvasW), static_cast<float>(canvasH));

        GLuint textures[2];
        glGenTextures(2, textures);
        for (int i = 0; i < 2; ++i) {
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, textures[1]);   // the canvas
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, canvasW, canvasH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &canvasFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);   // the brush, bound for good
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, brushImage.width(), brushImage.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, brushImage.data().data());

        std::vector<stage::Vertex> vertices;
        std::vector<uint16_t> indices;
        const stage::Color4B colour{220, 40, 90, 255};
        const float h = kBrush / 2.0f;
        for (int k = 0; k < kStamps; ++k) {
            const stage::Vec2 p = stampAt(k);
            vertices.push_back({{p.x - h, p.y - h}, colour, 0, 1});
            vertices.push_back({{p.x + h, p.y - h}, colour, 1, 1});
            vertices.push_back({{p.x - h, p.y + h}, colour, 0, 0});
            vertices.push_back({{p.x + h, p.y + h}, colour, 1, 0});
            const uint16_t b = static_cast<uint16_t>(k * 4);
            for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)})
                indices.push_back(i);
        }
        bench::uploadBatch(vertices, indices);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        canvasW_ = canvasW;
        canvasH_ = canvasH;
        return glGetError() == GL_NO_ERROR;
    }
    // One stroke into the canvas; returns the wall and submit milliseconds.
    Result frame() {
        surface_->makeCurrent();
        const auto t0 = Clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, canvasFbo_);
        glViewport(0, 0, canvasW_, canvasH_);
        glDrawElements(GL_TRIANGLES, kStamps * 6, GL_UNSIGNED_SHORT, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
        const auto t1 = Clock::now();
        glFinish();
        const auto t2 = Clock::now();
        return {ms(t2 - t0), ms(t1 - t0), 1};
    }

private:
    std::unique_ptr<stage::EglHeadlessSurface> surface_;
    GLuint canvasFbo_ = 0;
    int canvasW_ = 0, canvasH_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    stage::LogTail::instance().setMinimumEchoLevel(stage::LogLevel::Warning);
    auto surface = stage::EglHeadlessSurface::create(kFrameW, kFrameH);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "no headless GL ES 2 surface\n");
        return 1;
    }
    stage::GLES2Renderer renderer(surface.get());
    if (!renderer.init()) return 1;
    stage::Director* director = stage::Director::getInstance();
    director->setFrameSize(kFrameW, kFrameH);
    director->setRenderer(&renderer);
    const stage::Size win = director->getWinSize();

    // The x-ray scene: a background, the monster in four layers of 14 parts, blanket, hand, screen.
    auto background = picture(320, 480, 90, 180, 220, false);
    auto part = picture(48, 48, 240, 160, 60, true);
    auto cloth = picture(200, 120, 200, 80, 120, false);
    stage::RefPtr<stage::Node> scene(stage::Node::create());
    std::vector<stage::Node*> layers;
    stage::Sprite* bg = stage::Sprite::createWithTexture(background.get());
    bg->setPosition(win.width / 2, win.height / 2);
    scene->addChild(bg);
    layers.push_back(bg);
    for (int l = 0; l < 4; ++l) {
        stage::Node* layer = stage::Node::create();
        for (int k = 0; k < 14; ++k) {
            stage::Sprite* s = stage::Sprite::createWithTexture(part.get());
            s->setPosition(60.f + 15 * k, 120.f + 60 * l + 5 * (k % 3));
            s->setRotation(10.f * k);
            layer->addChild(s);
        }
        scene->addChild(layer);
        layers.push_back(layer);
    }
    for (int k = 0; k < 2; ++k) {   // blanket and hand
        stage::Sprite* s = stage::Sprite::createWithTexture(cloth.get());
        s->setPosition(160, 80.f + 40 * k);
        scene->addChild(s);
        layers.push_back(s);
    }
    auto screenPic = picture(140, 120, 0, 0, 0, true);
    stage::RefPtr<stage::Sprite> screen(stage::Sprite::createWithTexture(screenPic.get()));
    screen->setBlendFunc({stage::blend::kZero, stage::blend::kOneMinusSrcAlpha});
    stage::RefPtr<stage::RenderTexture> xray(stage::RenderTexture::create(static_cast<int>(win.width),
                                                                          static_cast<int>(win.height)));
    xray->setPosition(win.width / 2, win.height / 2);
    size_t spriteCount = 1 + 4 * 14 + 2 + 1;

    // The studio canvas and brush.
    auto brushPic = picture(kBrush, kBrush, 255, 255, 255, true);
    stage::RefPtr<stage::Sprite> brush(stage::Sprite::createWithTexture(brushPic.get()));
    brush->setColor({220, 40, 90});
    stage::RefPtr<stage::RenderTexture> canvas(stage::RenderTexture::create(static_cast<int>(win.width),
                                                                            static_cast<int>(win.height)));

    stage::Image brushImage(kBrush, kBrush);
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            float dx = (x + 0.5f) / kBrush - 0.5f, dy = (y + 0.5f) / kBrush - 0.5f;
            if (dx * dx + dy * dy < 0.25f) brushImage.fillRect(x, y, 1, 1, 255, 255, 255, 255);
        }
    StrokeFloor floor;
    if (!floor.setUp(static_cast<int>(win.width), static_cast<int>(win.height), brushImage)) {
        std::fprintf(stderr, "the stroke floor could not be set up\n");
        return 1;
    }
    surface->makeCurrent();

    std::vector<double> xrayWall, xraySubmit, strokeWall, strokeSubmit, hueWall, hueSubmit, floorWall, floorSubmit;
    uint32_t xrayDraws = 0, strokeDraws = 0, hueDraws = 0;
    for (int round = 0; round < kRounds; ++round) {
        Clock::duration wall{}, submit{};
        for (int f = 0; f < frames; ++f) {
            const auto t0 = Clock::now();
            screen->setPosition(120.f + (f % 60) * 2, 260);
            renderer.beginFrame({0, 0, 0, 1});
            xray->beginWithClear({0, 0, 0, 1});
            for (stage::Node* n : layers) xray->drawNode(n);
            xray->end();
            xray->drawNode(screen.get());
            scene->visit(renderer, stage::AffineTransform::identity());
            xray->visit(renderer, stage::AffineTransform::identity());
            renderer.endFrame();
            const auto t1 = Clock::now();
            renderer.finish();
            const auto t2 = Clock::now();
            submit += t1 - t0;
            wall += t2 - t0;
            xrayDraws = renderer.stats().drawCalls;
        }
        xrayWall.push_back(ms(wall) / frames);
        xraySubmit.push_back(ms(submit) / frames);

        wall = submit = {};
        for (int f = 0; f < frames; ++f) {
            const auto t0 = Clock::now();
            renderer.beginFrame({0, 0, 0, 1});
            {
                stage::RenderTexture::Scope stroke(canvas.get());
                for (int k = 0; k < kStamps; ++k) {
                    brush->setPosition(stampAt(k));
                    canvas->drawNode(brush.get());
                }
            }
            renderer.endFrame();
            const auto t1 = Clock::now();
            renderer.finish();
            const auto t2 = Clock::now();
            submit += t1 - t0;
            wall += t2 - t0;
            strokeDraws = renderer.stats().drawCalls;
        }
        strokeWall.push_back(ms(wall) / frames);
        strokeSubmit.push_back(ms(submit) / frames);

        // The multicolour pen: the brush's colour changes at every stamp.
        wall = submit = {};
        for (int f = 0; f < frames; ++f) {
            const auto t0 = Clock::now();
            renderer.beginFrame({0, 0, 0, 1});
            {
                stage::RenderTexture::Scope stroke(canvas.get());
                for (int k = 0; k < kStamps; ++k) {
                    brush->setColor({255, static_cast<uint8_t>(k % 256), static_cast<uint8_t>(255 - k % 256)});
                    brush->setPosition(stampAt(k));
                    canvas->drawNode(brush.get());
                }
            }
            renderer.endFrame();
            const auto t1 = Clock::now();
            renderer.finish();
            const auto t2 = Clock::now();
            submit += t1 - t0;
            wall += t2 - t0;
            hueDraws = renderer.stats().drawCalls;
        }
        hueWall.push_back(ms(wall) / frames);
        hueSubmit.push_back(ms(submit) / frames);

        double floorMs = 0, floorSubmitMs = 0;
        for (int f = 0; f < frames; ++f) {
            const Result r = floor.frame();
            floorMs += r.wall;
            floorSubmitMs += r.submit;
        }
        surface->makeCurrent();
        floorWall.push_back(floorMs / frames);
        floorSubmit.push_back(floorSubmitMs / frames);
    }

    std::printf("render texture workloads, %d x %d frame, %d frames x %d rounds (medians)\n", kFrameW, kFrameH,
                frames, kRounds);
    std::printf("%-36s %10s %10s %7s\n", "workload", "ms", "submit ms", "draws");
    std::printf("%-36s %10.3f %10.3f %7u\n", ("x-ray frame (" + std::to_string(spriteCount) + " sprites + stamp)").c_str(),
                median(xrayWall), median(xraySubmit), xrayDraws);
    std::printf("%-36s %10.3f %10.3f %7u\n", "stroke of 500 stamps", median(strokeWall), median(strokeSubmit),
                strokeDraws);
    std::printf("%-36s %10.3f %10.3f %7u\n", "stroke, colour at every stamp", median(hueWall), median(hueSubmit),
                hueDraws);
    std::printf("%-36s %10.3f %10.3f %7u\n", "stroke floor (one prebuilt buffer)", median(floorWall),
                median(floorSubmit), 1u);
    std::printf("stroke ours / floor: %.2f x wall, %.2f x submit; multicolour / plain: %.2f x wall\n",
                median(strokeWall) / median(floorWall), median(strokeSubmit) / median(floorSubmit),
                median(hueWall) / median(strokeWall));
    director->setRenderer(nullptr);
    return 0;
}
