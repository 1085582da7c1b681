#pragma once
// The frame clock: the one source of time for the whole engine.
//
// In real mode each frame lasts the wall time since the previous one (desktop host); in virtual mode
// every frame lasts exactly 1/60 s and nothing depends on the machine (tests, headless runner). The
// millisecond wall clock that gestures read is derived from the same time line, so a virtual run reads
// the same milliseconds every time.

#include <cstdint>

namespace stage {

class Clock {
  public:
    enum class Mode { Real, Virtual };
    static constexpr float kVirtualFrame = 1.0f / 60.0f;  // seconds per virtual frame

    static Clock& instance();  // the process-wide clock (Director::getClock)

    void setMode(Mode mode);  // restarts the time line at 0 in the new mode
    Mode mode() const { return mode_; }
    bool isVirtual() const { return mode_ == Mode::Virtual; }

    // Starts the next frame and returns its length in seconds: 1/60 in virtual mode, the wall time
    // since the previous frame in real mode (0 on the first frame, capped at 0.25 s after a stall).
    float nextFrame();
    // Moves virtual time on without a frame (tests waiting for a gesture window). Ignored in real mode.
    void advance(double seconds);
    // Seconds on the time line since the clock (re)started.
    double now() const;
    uint64_t frames() const { return frames_; }

    // The wall clock in milliseconds, truncated to 32 bits; only differences of two readings are
    // meaningful, and unsigned subtraction keeps them right across the wrap.
    uint32_t millisecondNow() const;
    // The wall-clock reading at time 0 (virtual mode starts at 0; tests set it to check the wrap).
    void setWallBase(uint64_t milliseconds) { wallBaseMs_ = milliseconds; }

    void reset();  // virtual mode, time 0, wall base 0
    // Real mode: the next frame starts from now (after animation was stopped), so the pause is no frame.
    void resync() { lastReal_ = -1; }

  private:
    Clock();
    double realSeconds() const;

    Mode mode_ = Mode::Virtual;
    uint64_t frames_ = 0;
    double virtualExtra_ = 0;  // virtual seconds added by advance()
    double realStart_ = 0;     // realSeconds() when the clock started
    double lastReal_ = -1;     // realSeconds() of the previous frame
    double realElapsed_ = 0;   // real mode: seconds handed out by nextFrame()
    uint64_t wallBaseMs_ = 0;
};

// The wall clock in milliseconds of the process-wide clock (see Clock::millisecondNow).
uint32_t millisecondNow();

}  // namespace stage
