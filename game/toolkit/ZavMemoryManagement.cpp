/*
 * Passes the game's picture-memory requests straight to the engine's shared texture cache.
 */
#include "game/toolkit/ZavMemoryManagement.h"

#include "stage/base/Log.h"
#include "stage/render/TextureCache.h"

void ZavMemoryManagement::releaseAllImageCatch() {
    stage::TextureCache::getInstance()->removeAllTextures();
}

void ZavMemoryManagement::releaseUnusedImageCatch() {
    stage::TextureCache::getInstance()->removeUnusedTextures();
}

// The name is used as the cache key; null is logged and leaves the cache untouched.
void ZavMemoryManagement::releaseImageCatchForName(const char* file) {
    if (!file) {
        stage::logWarning("ZavMemoryManagement: null picture name");
        return;
    }
    stage::TextureCache::getInstance()->removeTextureForKey(file);
}

// Returns nothing despite its name; the figures go to the log.
void ZavMemoryManagement::fetchImageCatchMemory() {
    stage::TextureCache::getInstance()->dumpCachedTextureInfo();
}
