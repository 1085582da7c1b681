#pragma once
// A count of the textures GL holds, kept by the program itself (the memory test, the scene benchmark): its definitions of glGenTextures, glBindTexture,
// glActiveTexture, glTexImage2D, glTexSubImage2D and glDeleteTextures (GlCounter.cpp) stand in for the GL library's in the
// executable linking it, note what each call makes or deletes, and pass it on to the library. Names are
// counted as of one GL context (a program with several sees them mixed).

#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace memtest {

// The GL library's definition of an entry point that this executable defines too, to pass a call on.
template <typename F>
F nextGl(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "memtest: no %s after the test's own\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

struct GlTextures {
    size_t count = 0;   // names with storage
    size_t bytes = 0;   // level-0 storage of those names, as uploaded (width x height x bytes a pixel)
};
GlTextures liveGlTextures();
// Each texture with storage: its level 0's width, height and bytes a pixel.
struct GlTexture {
    int width = 0, height = 0, bytesPerPixel = 0;
};
std::vector<GlTexture> liveGlTextureList();
// Forgets every name (a fresh context).
void resetGlTextures();
// Called with every level-0 upload of pixels before GL receives it (glTexImage2D with data: the whole level;
// glTexSubImage2D: the rectangle sent); empty: none.
void onTexImage(std::function<void(const GlTexture&)> observer);

}  // namespace memtest
