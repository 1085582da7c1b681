/*
 * Loads a particle system, places it and hands it to a parent node, whose reference then keeps it
 * alive.
 */
#include "game/toolkit/ZavParticle.h"

#include "stage/base/Log.h"
#include "stage/nodes/ParticleSystem.h"

stage::ParticleSystem* ZavParticle::particleAdd(stage::Node* parent, const char* file, float x, float y) {
    stage::ParticleSystem* system = stage::ParticleSystem::create(file ? file : "");
    if (!system) return nullptr;
    system->setPosition(stage::Vec2{x, y});
    if (parent) {
        parent->addChild(system);
    } else {
        // Without a parent, the caller must retain or add the autoreleased system before the pool
        // drains.
        stage::logWarning("ZavParticle: %s made without a parent", file ? file : "(null)");
    }
    return system;
}

void ZavParticle::particleChange(const char* file) {
    (void)file;
    stage::logInfo("ZavParticle: particle change not implemented.");
}
