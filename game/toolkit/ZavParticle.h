#pragma once
// ZavParticle: particle systems from property-list (.plist) definition files.

namespace stage {
class Node;
class ParticleSystem;
}  // namespace stage

class ZavParticle {
  public:
    // A particle system from the definition file at (x, y) points, added to parent (z 0, no tag);
    // autoreleased. A bad or missing file gives a system that shows nothing (the engine logs it).
    static stage::ParticleSystem* particleAdd(stage::Node* parent, const char* file, float x, float y);
    // Not supported: logs "ZavParticle: particle change not implemented." and does nothing else.
    static void particleChange(const char* file);
};
