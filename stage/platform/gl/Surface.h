#pragma once
// Surface: a GL ES 2 context with a frame to draw into (a headless EGL frame or an SDL window).

#include <cstdint>
#include <vector>

namespace stage {

class Surface {
public:
    virtual ~Surface() = default;
    virtual bool makeCurrent() = 0;                  // makes the context current on this thread
    virtual int width() const = 0;                   // pixels
    virtual int height() const = 0;                  // pixels
    virtual void swap() = 0;                         // shows the frame (window) or finishes it (headless)
    // The framebuffer object that holds the frame (0 for the default framebuffer).
    virtual uint32_t framebuffer() const = 0;
    // RGBA pixels of the frame, rows bottom-up as GL gives them. False when nothing can be read.
    virtual bool readPixels(std::vector<uint8_t>& rgba) = 0;
};

}  // namespace stage
