#pragma once
// CurrentContextSurface: the surface of a platform-side GL view whose context is already current on the
// calling thread (the activity's renderer makes it current and swaps buffers itself). The size is the one
// the platform last reported, in pixels; the frame is the default framebuffer.

#include "stage/platform/gl/Surface.h"

namespace hosts {

class CurrentContextSurface : public stage::Surface {
  public:
    CurrentContextSurface(int width, int height) : width_(width), height_(height) {}
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    bool makeCurrent() override { return true; }  // the platform's renderer keeps it current
    int width() const override { return width_; }
    int height() const override { return height_; }
    void swap() override {}  // the platform swaps after its draw call returns
    uint32_t framebuffer() const override { return 0; }
    bool readPixels(std::vector<uint8_t>& rgba) override;

  private:
    int width_, height_;
};

}  // namespace hosts
