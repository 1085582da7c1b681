/*
 * Follows the program's GL texture calls to know at any moment which names hold level-0 storage
 * and how large it is. glActiveTexture and glBindTexture keep a copy of the unit and binding
 * state, which glTexImage2D needs because GL passes it no texture name; the size is filed under
 * the name bound to the current unit, and glDeleteTextures removes it. The query functions read
 * that record without asking GL. Each wrapper updates the record first and then calls the
 * library's function, found once on first use.
 */
#include "tests/memory/GlCounter.h"

#include <GLES2/gl2.h>

#include <map>
#include <mutex>

namespace {

// Guards gLevels, gBound and gUnit, but not gObserver. It is released before the observer or the
// library is called, so an observer may itself ask for the live textures without deadlock.
std::mutex gMutex;
struct Level0 {
    int width = 0, height = 0, bytesPerPixel = 0;
    // Widened before multiplying, so that a large texture does not overflow int.
    size_t bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel; }
};
std::map<GLuint, Level0> gLevels;   // name -> its level 0
GLuint gBound[32] = {};            // GL_TEXTURE_2D of each unit
GLenum gUnit = 0;
std::function<void(const memtest::GlTexture&)> gObserver;   // set and called on the GL thread

int bytesPerPixel(GLenum format, GLenum type) {
    // The packed types hold a whole pixel in 16 bits whatever the format, so they are tested
    // first: GL_RGB with 5_6_5 is 2 bytes, not 3. Other types are counted as one byte a channel.
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    switch (format) {
        case GL_RGBA: return 4;
        case GL_RGB: return 3;
        case GL_LUMINANCE_ALPHA: return 2;
        default: return 1;
    }
}

}  // namespace

namespace memtest {

GlTextures liveGlTextures() {
    std::lock_guard<std::mutex> lock(gMutex);
    GlTextures t;
    for (const auto& [name, level] : gLevels) {
        // An upload of zero width or height leaves an entry without storage, which is not counted.
        if (level.bytes() == 0) continue;
        ++t.count;
        t.bytes += level.bytes();
    }
    return t;
}

std::vector<GlTexture> liveGlTextureList() {
    std::lock_guard<std::mutex> lock(gMutex);
    std::vector<GlTexture> out;
    for (const auto& [name, level] : gLevels)
        if (level.bytes() > 0) out.push_back({level.width, level.height, level.bytesPerPixel});
    return out;
}

void onTexImage(std::function<void(const GlTexture&)> observer) {
    gObserver = std::move(observer);
}

// The observer stays installed.
void resetGlTextures() {
    std::lock_guard<std::mutex> lock(gMutex);
    gLevels.clear();
    for (GLuint& b : gBound) b = 0;
    gUnit = 0;
}

}  // namespace memtest

extern "C" {

GL_APICALL void GL_APIENTRY glActiveTexture(GLenum texture) {
    static auto next = memtest::nextGl<void (*)(GLenum)>("glActiveTexture");
    {
        std::lock_guard<std::mutex> lock(gMutex);
        // Turns the enum into an index, GL_TEXTURE0 + 3 into 3; the remainder keeps it within
        // gBound.
        gUnit = (texture - GL_TEXTURE0) % 32;
    }
    next(texture);
}

GL_APICALL void GL_APIENTRY glBindTexture(GLenum target, GLuint texture) {
    static auto next = memtest::nextGl<void (*)(GLenum, GLuint)>("glBindTexture");
    if (target == GL_TEXTURE_2D) {
        std::lock_guard<std::mutex> lock(gMutex);
        gBound[gUnit] = texture;
    }
    next(target, texture);
}

GL_APICALL void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                         GLsizei height, GLint border, GLenum format, GLenum type,
                                         const void* pixels) {
    using TexImage2D = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    static auto next = memtest::nextGl<TexImage2D>("glTexImage2D");
    if (target == GL_TEXTURE_2D && level == 0 && width >= 0 && height >= 0) {
        {
            std::lock_guard<std::mutex> lock(gMutex);
            // Assigning replaces the name's earlier size, so uploading again does not count twice.
            // Name 0 is GL's default texture and is left out.
            if (gBound[gUnit] != 0) gLevels[gBound[gUnit]] = {width, height, bytesPerPixel(format, type)};
        }
        // A null pointer only reserves storage: it is counted above, but there are no pixels to
        // report.
        if (pixels && gObserver) gObserver({width, height, bytesPerPixel(format, type)});
    }
    next(target, level, internalformat, width, height, border, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                            GLsizei width, GLsizei height, GLenum format, GLenum type,
                                            const void* pixels) {
    using TexSubImage2D = void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
    static auto next = memtest::nextGl<TexSubImage2D>("glTexSubImage2D");
    // Writes into storage that already exists, so the record stays as it is and only the observer
    // hears of it.
    if (target == GL_TEXTURE_2D && level == 0 && pixels && gObserver)
        gObserver({width, height, bytesPerPixel(format, type)});
    next(target, level, xoffset, yoffset, width, height, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    static auto next = memtest::nextGl<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
    {
        std::lock_guard<std::mutex> lock(gMutex);
        for (GLsizei i = 0; textures && i < n; ++i) {
            gLevels.erase(textures[i]);
            // GL unbinds a deleted texture from its units. Without the same step here, a later
            // upload would be filed under the deleted name.
            for (GLuint& b : gBound)
                if (b == textures[i]) b = 0;
        }
    }
    next(n, textures);
}

}  // extern "C"
