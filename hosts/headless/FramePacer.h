#pragma once
// How the headless host hands its frames to the GL driver. A display's swap chain lets the driver hold at
// most two frames: the one on screen's way and the one being drawn. Without one, a flush per frame lets the
// driver queue frame after frame while the next is built, and each queued frame keeps its commands and the
// textures it sampled. So after each frame a fence goes in behind it, and the host waits for the fence of
// the frame before (EGL_KHR_fence_sync). Where the EGL display offers no fence, each frame is only flushed.

#include <cstddef>
#include <deque>
#include <functional>

namespace hosts {

class FramePacer {
  public:
    // What the pacer asks of the driver. Without createFence (or when it gives null) frames are only
    // flushed.
    struct Driver {
        std::function<void()> flush;
        std::function<void*()> createFence;    // a fence behind everything submitted so far
        std::function<void(void*)> waitFence;  // until it has passed
        std::function<void(void*)> destroyFence;
    };
    // The current EGL display's fences when it offers them (checked now, with the context current), a flush
    // alone otherwise; useFences false: a flush alone.
    static Driver headless(bool useFences = true);

    explicit FramePacer(Driver driver);
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // After a frame was drawn: hands it to the driver and waits for the frame before it.
    void frameDone();
    // The fences of frames still in flight are let go unwaited (the context is about to go).
    void forget();
    bool fenced() const { return static_cast<bool>(driver_.createFence); }
    size_t inFlight() const { return fences_.size(); }

  private:
    Driver driver_;
    std::deque<void*> fences_;
};

}  // namespace hosts
