#include "stage/nodes/TextureMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "stage/base/Log.h"
#include "stage/nodes/SpriteFrameCache.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace stage {

TextureMemory::Released TextureMemory::releaseUnused(const char* why) {
    const Texture2D::Residency before = Texture2D::resident();
    const size_t cached = TextureCache::getInstance()->count();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    // Twice: an atlas sheet is held by its pictures' views until the first pass drops them.
    TextureCache::getInstance()->removeUnusedTextures();
    TextureCache::getInstance()->removeUnusedTextures();
    const Texture2D::Residency after = Texture2D::resident();
    Released r;
    r.textures = cached - TextureCache::getInstance()->count();
    r.bytes = before.bytes > after.bytes ? before.bytes - after.bytes : 0;
    if (r.textures > 0)
        logInfo("TEXTURE: released %zu pictures (%.1f MB) on %s", r.textures,
                static_cast<double>(r.bytes) / (1024.0 * 1024.0), why ? why : "request");
#if defined(__GLIBC__)
    // Free chunks between live ones stay resident otherwise: only the top of the heap is trimmed on free.
    r.heapTrimmed = malloc_trim(0) != 0;
#endif
    return r;
}

}  // namespace stage
