#pragma once
// WebGlSurface: a WebGL 1 context (GL ES 2 through emscripten's GLES2 headers) on a canvas of the page. The
// frame is the canvas's drawing buffer, the default framebuffer; the browser shows it when the frame's
// callback returns, so swap() has nothing to do. The drawing buffer is preserved, so the last frame can be
// read back at any time (screenshots, the test hook).
//
// A lost context (the browser dropped it, or loseContext() for tests) is reported by isLost(); after the
// browser restores it, every GL object of the old context is gone and the renderer and textures are made
// again through the same path as a phone's new surface.

#include <memory>
#include <string>

#include "stage/platform/gl/Surface.h"

namespace hosts {

class WebGlSurface : public stage::Surface {
  public:
    // A context on the canvas named by the CSS selector ("#canvas"), or null (logged "GL: ...").
    static std::unique_ptr<WebGlSurface> create(const std::string& selector);
    ~WebGlSurface() override;
    WebGlSurface(const WebGlSurface&) = delete;
    WebGlSurface& operator=(const WebGlSurface&) = delete;

    bool makeCurrent() override;
    int width() const override;   // drawing buffer pixels
    int height() const override;  // drawing buffer pixels
    void swap() override {}
    uint32_t framebuffer() const override { return 0; }
    bool readPixels(std::vector<uint8_t>& rgba) override;

    // Sets the drawing buffer's size in pixels (the canvas's width and height attributes).
    void setSize(int width, int height);
    // Destroys the context and makes a new one on the same canvas: every GL object is gone.
    bool recreate();
    bool isLost() const;
    const std::string& selector() const { return selector_; }

  private:
    explicit WebGlSurface(std::string selector) : selector_(std::move(selector)) {}
    bool createContext();

    std::string selector_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
};

}  // namespace hosts
