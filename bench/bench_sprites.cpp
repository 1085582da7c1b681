// Sprite throughput on the headless surface: N moving, alpha-blended 32 x 32 sprites sharing one texture,
// drawn by our renderer (Sprite nodes, batched), by SDL2's SDL_Renderer (opengles2 driver, batching on)
// and by a minimal hand-written GLES2 loop drawing the same quads from one prebuilt buffer in one draw call.
//
// Prints, per N: wall ms per frame with the drawing finished (glFinish), its CPU submit part, draw calls
// per frame and the ratios. Usage: bench_sprites [frames per round] [N ...]
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "stage/base/Log.h"
#include "stage/nodes/Node.h"
#include "stage/nodes/Sprite.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Renderer.h"
#include "stage/render/Texture2D.h"

namespace {

using Clock = std::chrono::steady_clock;
// The sprite size is also built into the colour ramps of discPixels: 128 + x * 4 peaks at 252 and
// y * 8 at 248 for 32 pixels, so a larger kSprite would overflow the byte.
constexpr int kWidth = 640, kHeight = 960, kSprite = 32;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }


// A soft disc: opaque in the middle, alpha falling off to the edge (straight alpha).
std::vector<uint8_t> discPixels() {
    std::vector<uint8_t> px(kSprite * kSprite * 4);
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            // Distances are taken from pixel centres, which keeps the disc symmetric: columns 15
            // and 16 lie at -0.5 and +0.5.
            float dx = x + 0.5f - kSprite / 2.f, dy = y + 0.5f - kSprite / 2.f;
            float d = std::sqrt(dx * dx + dy * dy) / (kSprite / 2.f);
            // d is 1 at the rim, so alpha stays full up to d = 2/3 (about 10.7 pixels out) and
            // then falls linearly to 0. In the corners d is about 1.37 and the negative result is
            // clamped to 0.
            float a = std::clamp((1.f - d) * 3.f, 0.f, 1.f);
            uint8_t* p = &px[(y * kSprite + x) * 4];
            p[0] = 255;
            p[1] = static_cast<uint8_t>(128 + x * 4);
            p[2] = static_cast<uint8_t>(y * 8);
            p[3] = static_cast<uint8_t>(a * 255);
        }
    return px;
}

// Position is the sprite's lower-left corner in a y-up frame; velocity is in pixels per frame, not
// per second, so the motion does not depend on how fast a contender runs.
struct Mover {
    float x, y, vx, vy;
};

// The fixed seed makes the list repeatable: two calls with the same n give equal movers, and a
// larger n starts with the movers of a smaller one. The order of the four draws per mover is part
// of that.
std::vector<Mover> makeMovers(size_t n) {
    uint32_t state = 7;   // the same start for every contender
    auto uniform = [&](float a, float b) {
        // A linear congruential step that relies on unsigned wrap-around at 32 bits. The upper 24
        // bits divided by 2^24 give a fraction from 0 to just below 1, and 24 bits fit a float
        // exactly.
        state = state * 1664525u + 1013904223u;
        return a + (b - a) * static_cast<float>(state >> 8) / 16777216.f;
    };
    std::vector<Mover> m(n);
    for (auto& s : m) {
        s.x = uniform(0, kWidth - kSprite);
        s.y = uniform(0, kHeight - kSprite);
        s.vx = uniform(-3, 3);
        s.vy = uniform(-3, 3);
    }
    return m;
}

// Bounces by turning the velocity, not by clamping the position, so a sprite may stand up to 3
// pixels outside for a frame. With x = 1 and vx = -3 it goes to -2, vx becomes 3, and the next
// step brings it back to 1.
void step(std::vector<Mover>& movers) {
    for (auto& s : movers) {
        s.x += s.vx;
        s.y += s.vy;
        if (s.x < 0 || s.x > kWidth - kSprite) s.vx = -s.vx;
        if (s.y < 0 || s.y > kHeight - kSprite) s.vy = -s.vy;
    }
}

// Each contender owns its GL context, sets up once per N and draws one frame at a time; frames are
// timed in rounds that rotate the order, so drift of a shared machine hits all three alike.
struct Timing {
    // Both times count from the same start, so frameMs includes submitMs; the wait for the GPU is
    // their difference.
    double submitMs = 0, frameMs = 0;
};

// For each N the order is setUp, then frames, then drawCalls, then tearDown. drawCalls has to come
// before tearDown because Ours reads it from the renderer that tearDown destroys. The same object
// is set up again for the next N.
class Contender {
public:
    virtual ~Contender() = default;
    virtual const char* name() const = 0;
    virtual bool setUp(size_t n) = 0;
    virtual Timing frame() = 0;            // one frame: submit, then glFinish
    virtual double drawCalls() const = 0;  // of the last frame; negative when not known
    virtual void tearDown() = 0;
};

// Ours: Sprite nodes under one root, walked by Node::visit into GLES2Renderer.
class Ours : public Contender {
public:
    // With `alternate`, every other sprite uses a second texture of the same pixels: one draw call a
    // sprite, which shows what a texture switch costs.
    explicit Ours(bool alternate = false) : alternate_(alternate) {}
    const char* name() const override { return alternate_ ? "ours-2tx" : "ours"; }
    bool setUp(size_t n) override {
        surface_ = stage::EglHeadlessSurface::create(kWidth, kHeight);
        if (!surface_) return false;
        renderer_ = std::make_unique<stage::GLES2Renderer>(surface_.get());
        if (!renderer_->init()) return false;
        renderer_->setViewport(kWidth, kHeight, stage::Rect(0, 0, kWidth, kHeight), stage::Size(kWidth, kHeight));
        // Alternating, every sprite stays a draw call of its own, also where it could join an earlier one.
        if (alternate_) renderer_->setJoinEarlierRuns(false);
        stage::Image img(kSprite, kSprite, discPixels(), false);
        img.premultiply();
        texture_ = stage::RefPtr<stage::Texture2D>(stage::Texture2D::createWithImage(img));
        second_ = stage::RefPtr<stage::Texture2D>(stage::Texture2D::createWithImage(img));
        root_ = stage::RefPtr<stage::Node>(stage::Node::create());
        movers_ = makeMovers(n);
        sprites_.clear();
        for (size_t i = 0; i < n; ++i) {
            stage::Sprite* s = stage::Sprite::createWithTexture(alternate_ && (i & 1) ? second_.get() : texture_.get());
            s->setAnchorPoint({0, 0});
            root_->addChild(s);
            sprites_.push_back(s);
        }
        return true;
    }
    Timing frame() override {
        surface_->makeCurrent();
        auto t0 = Clock::now();
        step(movers_);
        for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i]->setPosition(movers_[i].x, movers_[i].y);
        renderer_->beginFrame({0.1f, 0.1f, 0.1f, 1});
        root_->visit(*renderer_, stage::AffineTransform::identity());
        renderer_->endFrame();
        auto t1 = Clock::now();
        glFinish();
        auto t2 = Clock::now();
        return {ms(t1 - t0), ms(t2 - t0)};
    }
    double drawCalls() const override { return renderer_->stats().drawCalls; }
    void tearDown() override {
        sprites_.clear();
        root_.reset();
        texture_.reset();
        second_.reset();
        renderer_.reset();
        surface_.reset();
    }

private:
    // Members are destroyed in reverse order of declaration, so with surface_ first, and renderer_
    // next, an object that never reached tearDown still drops its surface last.
    std::unique_ptr<stage::EglHeadlessSurface> surface_;
    std::unique_ptr<stage::GLES2Renderer> renderer_;
    bool alternate_;
    stage::RefPtr<stage::Texture2D> texture_, second_;
    stage::RefPtr<stage::Node> root_;
    std::vector<stage::Sprite*> sprites_;
    std::vector<Mover> movers_;
};

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Floor: the quads of the first frame in one prebuilt buffer, one draw call a frame, nothing else.
class Floor : public Contender {
public:
    const char* name() const override { return "floor"; }
    bool setUp(size_t n) override {
        n_ = n;
        surface_ = stage::EglHeadlessSurface::create(kWidth, kHeight);
        if (!surface_) return false;
        // The same vertices (position, colour, texture coordinates: 20 bytes) and the same shading (texture
        // times vertex colour) as the renderer draws, so the difference is what the renderer adds.
        const char* vs =
            "attribute vec2 a_position; attribute vec4 a_color; attribute vec2 a_texCoord; uniform mat4 u_projection;"
            "varying lowp vec4 v_color; varying mediump vec2 v_texCoord;"
            "void main(){ gl_Position = u_projection * vec4(a_position, 0.0, 1.0); v_color = a_color;"
            " v_texCoord = a_texCoord; }";
        const char* fs = "precision mediump float; uniform sampler2D u_texture; varying lowp vec4 v_color;"
                         "varying mediump vec2 v_texCoord;"
                         "void main(){ gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }";
        GLuint prog = glCreateProgram();
        glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fs));
        // Attribute locations take effect only at link time, so these calls must precede
        // glLinkProgram. The numbers 0, 1 and 2 are the ones the vertex pointers below use.
        glBindAttribLocation(prog, 0, "a_position");
        glBindAttribLocation(prog, 1, "a_color");
        glBindAttribLocation(prog, 2, "a_texCoord");
        glLinkProgram(prog);
        glUseProgram(prog);
        // Column-major orthographic projection with the origin at the lower left: x = 0 maps to 2
        // / 640 * 0 - 1 = -1 and x = 640 to 1, and likewise y over 960. The last four values are
        // the translation.
        const float proj[16] = {2.f / kWidth, 0, 0, 0, 0, 2.f / kHeight, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(prog, "u_projection"), 1, GL_FALSE, proj);
        glUniform1i(glGetUniformLocation(prog, "u_texture"), 0);
        stage::Image img(kSprite, kSprite, discPixels(), false);
        img.premultiply();
        GLuint tex;
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The default minification filter expects mipmaps; with only level 0 uploaded the texture
        // would be incomplete and would not sample, so a filter without mipmaps has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSprite, kSprite, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data().data());
        // The same generator gives the same starting positions as the other contenders get. They
        // are baked into the buffer and never stepped, so no vertex work is left for frame().
        auto movers = makeMovers(n);
        std::vector<stage::Vertex> v;
        // Indices are 32 bits wide because 16 bits reach only 65536 vertices, or 16384 sprites;
        // 50000 sprites need 200000. In GLES2 this depends on the OES_element_index_uint
        // extension.
        std::vector<uint32_t> idx;
        const stage::Color4B white{255, 255, 255, 255};
        for (size_t i = 0; i < n; ++i) {
            float x = movers[i].x, y = movers[i].y, w = kSprite;
            // Corners go lower left, lower right, upper left, upper right. The v coordinate is 1
            // at the bottom because the first image row is uploaded at v = 0 and belongs at the
            // top of a y-up quad.
            v.push_back({{x, y}, white, 0, 1});
            v.push_back({{x + w, y}, white, 1, 1});
            v.push_back({{x, y + w}, white, 0, 0});
            v.push_back({{x + w, y + w}, white, 1, 0});
            uint32_t b = static_cast<uint32_t>(i * 4);
            // Two triangles sharing the diagonal between corners 1 and 2, both wound
            // counter-clockwise; sprite 1 gets 4, 5, 6, 5, 7, 6.
            uint32_t ii[] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
            idx.insert(idx.end(), ii, ii + 6);
        }
        GLuint vbo, ibo;
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(stage::Vertex), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The stride of 20 is 8 bytes of position, 4 of colour and 8 of texture coordinates. It
        // must agree with sizeof(stage::Vertex), which sized the upload above. GL_TRUE on the
        // colour scales 255 to 1.0 for the shader.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 20, nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, reinterpret_cast<void*>(8));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
        glEnable(GL_BLEND);
        // The blend for premultiplied colour: the source is added as it is, since its alpha is
        // already multiplied in.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Program, buffers, blending, framebuffer and viewport are state of this context and stay
        // bound, which is why frame() only has to make the context current, clear and draw.
        glBindFramebuffer(GL_FRAMEBUFFER, surface_->framebuffer());
        glViewport(0, 0, kWidth, kHeight);
        return true;
    }
    Timing frame() override {
        surface_->makeCurrent();
        auto t0 = Clock::now();
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n_ * 6), GL_UNSIGNED_INT, nullptr);
        auto t1 = Clock::now();
        glFinish();
        auto t2 = Clock::now();
        return {ms(t1 - t0), ms(t2 - t0)};
    }
    double drawCalls() const override { return 1; }
    void tearDown() override { surface_.reset(); }   // its objects die with the context

private:
    size_t n_ = 0;
    std::unique_ptr<stage::EglHeadlessSurface> surface_;
};

// Peer: SDL_Renderer with the opengles2 driver and batching on, on SDL's offscreen video driver (EGL).
class SdlPeer : public Contender {
public:
    const char* name() const override { return "SDL"; }
    // Called once, before the first setUp; window, renderer and texture then serve every N. On
    // failure it returns false with the reason in error_, and whatever was already created is left
    // to the destructor.
    bool open() {
        // The final 0 keeps a driver already chosen in the environment. It has to be set before
        // SDL_Init, which picks the video driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        // Naming the driver turns SDL's batching off unless it is asked for.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
        // GL attributes apply to windows created afterwards, so they come before SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return fail("SDL_CreateWindow");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) return fail("SDL_CreateRenderer");
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        // The driver hint is only a request and SDL may fall back to another renderer, so the name
        // is checked; otherwise the comparison could silently be against a different backend.
        if (std::string(info.name) != "opengles2") {
            error_ = std::string("SDL chose the ") + info.name + " renderer, not opengles2";
            return false;
        }
        // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory
        // as R, G, B, A, the order discPixels writes.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSprite, kSprite);
        if (!texture_) return fail("SDL_CreateTexture");
        auto px = discPixels();
        SDL_UpdateTexture(texture_, nullptr, px.data(), kSprite * 4);
        // SDL's blend mode multiplies by the source alpha itself, so this texture takes the
        // straight-alpha pixels without premultiplying.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        return true;
    }
    const std::string& error() const { return error_; }
    bool setUp(size_t n) override {
        movers_ = makeMovers(n);
        return true;
    }
    Timing frame() override {
        // Our EGL contexts were made current behind SDL's back; this makes SDL bind its own again.
        SDL_GL_MakeCurrent(window_, nullptr);
        auto t0 = Clock::now();
        step(movers_);
        // 25 of 255 is close to the 0.1 grey the other contenders clear to.
        SDL_SetRenderDrawColor(renderer_, 25, 25, 25, 255);
        SDL_RenderClear(renderer_);
        for (const auto& m : movers_) {
            // SDL measures y downwards from the top, so the lower-left y is flipped: y = 0 becomes
            // a top edge of 928, the bottom of the frame, and y = 928 becomes 0.
            SDL_FRect dst{m.x, kHeight - kSprite - m.y, kSprite, kSprite};
            SDL_RenderCopyF(renderer_, texture_, nullptr, &dst);
        }
        // With batching on, the copies are only queued until now. The flush hands them to GL, so
        // that the submit time includes that work and glFinish has the whole frame to wait for.
        SDL_RenderFlush(renderer_);
        auto t1 = Clock::now();
        glFinish();
        auto t2 = Clock::now();
        // Presenting comes after the last clock reading and is not part of either figure.
        SDL_RenderPresent(renderer_);
        return {ms(t1 - t0), ms(t2 - t0)};
    }
    double drawCalls() const override { return -1; }   // SDL does not report them
    // Nothing here belongs to a single N: setUp replaces the movers, and the SDL objects stay for
    // the next count.
    void tearDown() override {}
    // The null checks cover an open() that stopped part way; the texture goes before its renderer
    // and the renderer before its window.
    ~SdlPeer() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

private:
    // Always returns false, so open() can record the SDL error and leave in one statement.
    bool fail(const char* what) {
        error_ = std::string(what) + ": " + SDL_GetError();
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::string error_;
    std::vector<Mover> movers_;
};

// Takes a copy because it sorts. For an even count it returns the upper of the two middle values,
// 3 for {1, 2, 3, 4}; an empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    stage::LogTail::instance().setMinimumEchoLevel(stage::LogLevel::Warning);
    // Plain numbers only: bench/run.sh hands every benchmark the same flags (--benchmark_...), ignored here.
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        // Only an argument that is a positive number to its last character counts: "500" is taken,
        // while "500x", "0" and "--benchmark_..." are passed over. Values are capped at one
        // million before narrowing to int.
        long v = std::strtol(argv[i], &end, 10);
        if (end != argv[i] && *end == '\0' && v > 0) numbers.push_back(static_cast<int>(std::min(v, 1000000L)));
    }
    int frames = numbers.empty() ? 20 : numbers[0];   // per contender per round
    // The first number is the frame count and the rest are sprite counts: 20 500 2000 gives 20
    // frames for N = 500 and 2000. With one number or none the range is empty and the defaults
    // below apply.
    std::vector<size_t> counts(numbers.size() > 1 ? numbers.begin() + 1 : numbers.end(), numbers.end());
    if (counts.empty()) counts = {1000, 10000, 50000};
    constexpr int kRounds = 5;

    SdlPeer sdl;
    const bool sdlOk = sdl.open();
    if (!sdlOk) std::printf("SDL_Renderer peer unavailable: %s\n", sdl.error().c_str());
    Ours ours;
    Floor floor;
    // The positions matter: the ratios below read index 0 as ours, 1 as the floor and 2 as SDL,
    // which is there only when sdlOk.
    std::vector<Contender*> all{&ours, &floor};
    if (sdlOk) all.push_back(&sdl);
    {
        // glGetString needs a current context, so a small surface is made just for the heading and
        // released at the end of this block.
        auto probe = stage::EglHeadlessSurface::create(16, 16);
        if (!probe) {
            std::printf("no headless EGL surface\n");
            return 1;
        }
        std::printf("sprite throughput: %d x %d headless frame (%s), %d x %d alpha-blended moving sprites, one "
                    "texture;\nmedian of %d rounds of %d frames each, contenders rotated; ms with glFinish\n",
                    kWidth, kHeight, reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kSprite, kSprite,
                    kRounds, frames);
    }
    std::printf("%8s  %-6s %10s %10s %7s\n", "N", "who", "ms/frame", "submit ms", "draws");
    for (size_t n : counts) {
        std::vector<std::vector<double>> frameMs(all.size()), submitMs(all.size());
        bool ok = true;
        // setUp stands left of && so that it runs for every contender even after an earlier one
        // has failed.
        for (Contender* c : all) ok = c->setUp(n) && ok;
        if (!ok) {
            std::printf("%8zu  set-up failed\n", n);
            continue;
        }
        for (Contender* c : all)
            for (int f = 0; f < 5; ++f) c->frame();   // warm-up: shader variants, buffers
        for (int round = 0; round < kRounds; ++round) {
            for (size_t k = 0; k < all.size(); ++k) {
                // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0, and so on. Results are stored under
                // i, the contender, not under its turn k.
                size_t i = (k + round) % all.size();
                Timing sum;
                for (int f = 0; f < frames; ++f) {
                    Timing t = all[i]->frame();
                    sum.submitMs += t.submitMs;
                    sum.frameMs += t.frameMs;
                }
                // Each round contributes its mean frame, and the median is taken over the rounds,
                // so a single disturbed round does not shift the result.
                frameMs[i].push_back(sum.frameMs / frames);
                submitMs[i].push_back(sum.submitMs / frames);
            }
        }
        std::vector<double> fm(all.size()), sm(all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            fm[i] = median(frameMs[i]);
            sm[i] = median(submitMs[i]);
            double dc = all[i]->drawCalls();
            if (dc >= 0)
                std::printf("%8zu  %-6s %10.2f %10.2f %7.0f\n", n, all[i]->name(), fm[i], sm[i], dc);
            else
                std::printf("%8zu  %-6s %10.2f %10.2f %7s\n", n, all[i]->name(), fm[i], sm[i], "n/a");
        }
        std::printf("%8zu  ours / floor %.2f x", n, fm[0] / fm[1]);
        if (sdlOk) std::printf("   ours / SDL %.2f x   submit ours / SDL %.2f x", fm[0] / fm[2], sm[0] / sm[2]);
        std::printf("\n");
        for (Contender* c : all) c->tearDown();

        // The same sprites alternating between two textures: a draw call and a switch per sprite.
        if (n <= 10000) {
            // Of the default counts, 1000 and 10000 get this run. It comes after the rotated
            // rounds, on its own, with a fresh context and the same starting movers.
            Ours switching(true);
            if (switching.setUp(n)) {
                for (int f = 0; f < 3; ++f) switching.frame();
                std::vector<double> sw, swSubmit;
                for (int round = 0; round < kRounds; ++round) {
                    Timing sum;
                    for (int f = 0; f < frames; ++f) {
                        Timing t = switching.frame();
                        sum.frameMs += t.frameMs;
                        sum.submitMs += t.submitMs;
                    }
                    sw.push_back(sum.frameMs / frames);
                    swSubmit.push_back(sum.submitMs / frames);
                }
                // The cost of a switch is the extra time over the one-texture run, spread over
                // calls - 1 changes. For example, 3 ms against 1 ms with 1000 calls is 2000 / 999,
                // about 2.0 us. With a single call there is no change to divide by, and 0 is
                // printed.
                const double ms2 = median(sw), calls = switching.drawCalls();
                std::printf("%8zu  %-6s %10.2f %10.2f %7.0f   %.1f us per texture switch\n", n, switching.name(), ms2,
                            median(swSubmit), calls, calls > 1 ? (ms2 - fm[0]) * 1000 / (calls - 1) : 0.0);
                switching.tearDown();
            }
        }
    }
    // A missing SDL peer or a count whose set-up failed is reported in the output only; the exit
    // status is 1 just for a missing EGL surface.
    return 0;
}
