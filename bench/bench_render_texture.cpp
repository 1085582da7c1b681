// Render texture workloads of the game on the headless surface:
//  - x-ray frame: a full-window scene of 60 sprites redrawn into a window-size render texture, one
//    sprite stamped into it with the erase blend, and the frame drawn with the texture on top (what the
//    phase-3 x-ray does every frame);
//  - stroke: one brush sprite stamped 500 times into a render texture between one begin and end (a fast
//    finger stroke in the studio).
// Prints, per workload, wall ms with the drawing finished (glFinish), the CPU submit part and the draw
// calls. Usage: bench_render_texture [frames per round]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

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
    auto brushPic = picture(24, 24, 255, 255, 255, true);
    stage::RefPtr<stage::Sprite> brush(stage::Sprite::createWithTexture(brushPic.get()));
    brush->setColor({220, 40, 90});
    stage::RefPtr<stage::RenderTexture> canvas(stage::RenderTexture::create(static_cast<int>(win.width),
                                                                            static_cast<int>(win.height)));

    std::vector<double> xrayWall, xraySubmit, strokeWall, strokeSubmit;
    uint32_t xrayDraws = 0, strokeDraws = 0;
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
                for (int k = 0; k < 500; ++k) {
                    // One window unit apart along a diagonal, as a fast finger leaves them.
                    brush->setPosition(40.f + k * 0.45f, 60.f + k * 0.7f);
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
    }

    std::printf("render texture workloads, %d x %d frame, %d frames x %d rounds (medians)\n", kFrameW, kFrameH,
                frames, kRounds);
    std::printf("%-36s %10s %10s %7s\n", "workload", "ms", "submit ms", "draws");
    std::printf("%-36s %10.3f %10.3f %7u\n", ("x-ray frame (" + std::to_string(spriteCount) + " sprites + stamp)").c_str(),
                median(xrayWall), median(xraySubmit), xrayDraws);
    std::printf("%-36s %10.3f %10.3f %7u\n", "stroke of 500 stamps", median(strokeWall), median(strokeSubmit),
                strokeDraws);
    director->setRenderer(nullptr);
    return 0;
}
