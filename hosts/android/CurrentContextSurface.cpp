/*
 * Reads the current context's default framebuffer into a byte vector, four bytes to a pixel.
 */
#include "hosts/android/CurrentContextSurface.h"

#include <GLES2/gl2.h>

#include <cstddef>

namespace hosts {

bool CurrentContextSurface::readPixels(std::vector<uint8_t>& rgba) {
    if (width_ <= 0 || height_ <= 0) return false;
    rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Alignment 1 leaves no padding between rows, whatever was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

}  // namespace hosts
