#pragma once
// The test's own count of the textures GL holds: its definitions of glGenTextures, glBindTexture,
// glActiveTexture, glTexImage2D and glDeleteTextures (test_gl_counter.cpp) stand in for the GL library's in
// this executable, note what each call makes or deletes, and pass it on to the library. One GL context.

#include <cstddef>

namespace memtest {

struct GlTextures {
    size_t count = 0;   // names with storage
    size_t bytes = 0;   // level-0 storage of those names, as uploaded (width x height x bytes a pixel)
};
GlTextures liveGlTextures();
// Forgets every name (a fresh context).
void resetGlTextures();

}  // namespace memtest
