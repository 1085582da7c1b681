#pragma once
// TextureMemory: giving back the pictures nothing shows any more.
//
// The Director calls releaseUnused when a scene change has settled (the outgoing scene is gone), and a
// host calls it on the platform's low-memory signal. Sprite frames only the frame cache holds and textures
// only the texture cache holds are dropped; whatever a node, an action or the game still holds stays. A
// released picture is decoded again the next time its name is asked for. Then the heap's free pages go back
// to the system: decoded pictures, the outgoing scene's nodes and the driver's copies of released textures
// leave free holes inside the heap, which the C library keeps mapped until asked to trim.

#include <cstddef>

namespace stage {

class TextureMemory {
  public:
    struct Released {
        size_t textures = 0;
        size_t bytes = 0;          // GPU bytes given back
        bool heapTrimmed = false;  // the C library gave free heap pages back to the system
    };
    // Logs "TEXTURE: released N pictures (X MB) on WHY" when anything went.
    static Released releaseUnused(const char* why);
};

}  // namespace stage
