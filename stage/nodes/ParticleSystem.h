#pragma once
// ParticleSystem: a point emitter of textured particles, simulated on the CPU and drawn as one batch of
// quads.
//
// Made from a definition file in the common XML property-list particle format (see ParticleConfig).
// Particles are free: once emitted they stay where they are in the world when the emitter moves. Every
// variance draws from stage::Random, so a seed reproduces a run. A missing or malformed file is logged
// ("PARTICLE: ...") and gives a system that emits nothing, so callers never get null for a bad asset.
// The system steps itself every frame while on the stage.

#include <string>
#include <vector>

#include "stage/nodes/Node.h"
#include "stage/nodes/ParticleConfig.h"

namespace stage {

class Texture2D;

class ParticleSystem : public Node {
public:
    // From a .plist found along the search path; autoreleased, never null (empty when the file is bad).
    static ParticleSystem* create(const std::string& plistFile);
    // From settings made in code; the texture may be null (untextured squares). Autoreleased.
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);

    bool isValid() const { return valid_; }            // false when the definition could not be used
    const std::string& getFile() const { return file_; }   // the .plist it was made from; empty otherwise
    const ParticleConfig& config() const { return config_; }

    // Life of newly emitted particles in seconds; a value <= 0 (the game uses -1) emits nothing visible.
    void setLife(float seconds) { config_.life = seconds; }
    float getLife() const { return config_.life; }
    void setLifeVar(float seconds) { config_.lifeVar = seconds; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond < 0 ? 0 : perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setDuration(float seconds) { config_.duration = seconds; }   // -1: for ever
    void setBlendFunc(BlendFunc b) { config_.blend = b; }
    BlendFunc getBlendFunc() const { return config_.blend; }
    void setTexture(Texture2D* texture);               // retained
    Texture2D* getTexture() const { return texture_; }
    void setPosVar(Vec2 v) { config_.sourcePositionVar = v; }

    void stopSystem();                                 // emits no more; living particles finish
    void resetSystem();                                // removes every particle and emits again from t = 0
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    // When on, the system removes itself from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }

    // Steps the simulation by dt seconds (called every frame while on the stage; tests may call it).
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "ParticleSystem"; }

protected:
    ParticleSystem() = default;
    ~ParticleSystem() override;
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

private:
    struct Particle {
        Vec2 pos;            // relative to where the emitter was at birth, in the emitter's own space
        Vec2 startWorld;     // the emitter's world position at birth
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    void emit();
    Vec2 emitterWorldPosition() const;

    ParticleConfig config_;
    Texture2D* texture_ = nullptr;
    std::vector<Particle> particles_;
    std::vector<Quad> quads_;       // kept between frames to avoid reallocating
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    std::string file_;
    bool valid_ = false;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace stage
