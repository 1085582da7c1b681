#pragma once
// ZavMemoryManagement: the engine's texture cache, seen from the game.

class ZavMemoryManagement {
  public:
    static void releaseAllImageCatch();                      // removes every texture from the cache
    static void releaseUnusedImageCatch();                   // removes the textures no node uses
    static void releaseImageCatchForName(const char* file);  // removes that one texture
    static void fetchImageCatchMemory();                     // logs the cache's contents and memory use
};
