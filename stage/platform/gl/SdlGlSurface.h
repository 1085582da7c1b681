#pragma once
// SdlGlSurface: the GL ES 2 context of an SDL2 window made by the desktop host.

#include <memory>

#include "stage/platform/gl/Surface.h"

struct SDL_Window;

namespace stage {

class SdlGlSurface : public Surface {
public:
    // Creates a GL ES 2 context for the window (made with SDL_WINDOW_OPENGL), or null (logged).
    // The window stays the host's.
    static std::unique_ptr<SdlGlSurface> create(SDL_Window* window);
    ~SdlGlSurface() override;

    bool makeCurrent() override;
    int width() const override;                      // drawable size in pixels
    int height() const override;
    void swap() override;
    uint32_t framebuffer() const override { return 0; }
    bool readPixels(std::vector<uint8_t>& rgba) override;
    void setVsync(bool on);

private:
    SdlGlSurface() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace stage
