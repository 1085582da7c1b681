/*
 * Keeps one time line, driven by counted frames or by the steady clock. Virtual time is the frame
 * count over 60 plus advanced seconds; real time is read afresh, independent of the frame lengths
 * handed out. Millisecond readings add a wall base to it.
 */
#include "stage/base/Clock.h"

#include <chrono>

namespace stage {

namespace {
constexpr float kMaxRealFrame = 0.25f;  // a stall (debugger, suspended process) must not jump the game
}

Clock& Clock::instance() {
    static Clock clock;
    return clock;
}

Clock::Clock() {
    reset();
}

double Clock::realSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Clock::reset() {
    mode_ = Mode::Virtual;
    frames_ = 0;
    virtualExtra_ = 0;
    realStart_ = realSeconds();
    lastReal_ = -1;
    realElapsed_ = 0;
    wallBaseMs_ = 0;
}

void Clock::setMode(Mode mode) {
    // Saved because reset() zeroes it; virtual mode restores this base, real mode takes the system
    // clock's.
    const uint64_t base = wallBaseMs_;
    reset();
    mode_ = mode;
    if (mode == Mode::Real) {
        using namespace std::chrono;
        wallBaseMs_ = static_cast<uint64_t>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    } else {
        wallBaseMs_ = base;
    }
}

float Clock::nextFrame() {
    ++frames_;
    if (mode_ == Mode::Virtual) return kVirtualFrame;
    const double t = realSeconds();
    float dt = lastReal_ < 0 ? 0.0f : static_cast<float>(t - lastReal_);
    if (dt < 0) dt = 0;
    if (dt > kMaxRealFrame) dt = kMaxRealFrame;
    // The uncapped reading is stored, so time cut from a stall is not carried into the next frame.
    lastReal_ = t;
    realElapsed_ += dt;
    return dt;
}

void Clock::advance(double seconds) {
    if (mode_ == Mode::Virtual && seconds > 0) virtualExtra_ += seconds;
}

double Clock::now() const {
    if (mode_ == Mode::Virtual) return static_cast<double>(frames_) / 60.0 + virtualExtra_;
    return realSeconds() - realStart_;
}

// The 1e-6 keeps a product just under a whole number from truncating one too low; virtual frames
// 1, 2, 3 read 16, 33, 50.
uint32_t Clock::millisecondNow() const {
    // Integer milliseconds of the time line, so a virtual frame reads 16 or 17 ms as a real one would.
    const auto ms = static_cast<uint64_t>(now() * 1000.0 + 1e-6);
    return static_cast<uint32_t>(wallBaseMs_ + ms);
}

uint32_t millisecondNow() {
    return Clock::instance().millisecondNow();
}

}  // namespace stage
