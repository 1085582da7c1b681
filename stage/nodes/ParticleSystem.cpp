/*
 * Advances a set of particles over time and turns the living ones into quads. Both create
 * functions hand settings and a texture to initWithConfig, which arms the emitter. After that,
 * update converts elapsed time into calls of emit, checks the duration, then moves the particles
 * and packs the survivors together for draw. emit fixes a particle's random values and its changes
 * per second at birth, so update only has to add them up, and a later change of life or life
 * variance reaches new particles only.
 */
#include "stage/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/PlistParser.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Takes one number from the shared generator even when v is 0, so the number and order of these
// calls in emit decide what a seed reproduces.
float var(float v) { return v * Random::instance().minusOneToOne(); }

// Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and 1
// becomes 255.5, cut to 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); }

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    system->init();
    system->autorelease();
    system->file_ = plistFile;

    FileUtils* files = FileUtils::getInstance();
    std::vector<uint8_t> bytes;
    // Both early returns leave config_ at its defaults, where emissionRate is 0, and valid_ false,
    // so update emits nothing.
    if (plistFile.empty() || !files->getFileData(plistFile, bytes)) {
        logError("PARTICLE: cannot read %s", plistFile.c_str());
        return system;
    }
    PlistValue root;
    std::string error;
    ParticleConfig config;
    if (!parsePlist(bytes.data(), bytes.size(), root, error) || !loadParticleConfig(root, config, error)) {
        logError("PARTICLE: malformed %s: %s", plistFile.c_str(), error.c_str());
        return system;
    }
    // The texture lookup starts beside the resolved file: "res/fx/fire.plist" gives "res/fx", and
    // a path without a slash gives an empty directory.
    std::string full = files->fullPathForFilename(plistFile);
    size_t slash = full.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : full.substr(0, slash);
    Texture2D* texture = loadParticleTexture(config, dir, plistFile);
    system->initWithConfig(config, texture);
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    auto* system = new ParticleSystem();
    system->init();
    system->initWithConfig(config, texture);
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

// Can be called again to restart with other settings. maxParticles must not be negative, because
// it is cast to size_t here and in update. Reserving the maximum up front means that emission does
// not reallocate the vector.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    config_ = config;
    setTexture(texture);
    particles_.clear();
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    valid_ = true;
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, so an object that only the old
    // texture keeps alive cannot vanish in between. Null just drops the current texture.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    // A system whose definition failed to load stays inactive after a reset.
    active_ = valid_;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Maps the node's own origin to world space; emit stores the result as the particle's fixed
// anchor.
Vec2 ParticleSystem::emitterWorldPosition() const { return convertToWorldSpace(Vec2{0, 0}); }

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = c.life + var(c.lifeVar);
    // Everything below divides by the time to live, so it must be positive. The credit for this
    // particle is still spent by the loop in update.
    if (p.timeToLive <= 0) return;   // a life of -1 (the game's "off") shows nothing
    p.pos = {c.sourcePosition.x + var(c.sourcePositionVar.x), c.sourcePosition.y + var(c.sourcePositionVar.y)};
    p.startWorld = emitterWorldPosition();

    // Both end colours are clamped before the rates are derived, so the fade runs between two
    // displayable colours. Alpha 1 to 0 over 2 seconds gives a rate of -0.5 per second.
    Color4F start{clamp01(c.startColor.r + var(c.startColorVar.r)), clamp01(c.startColor.g + var(c.startColorVar.g)),
                  clamp01(c.startColor.b + var(c.startColorVar.b)), clamp01(c.startColor.a + var(c.startColorVar.a))};
    Color4F end{clamp01(c.endColor.r + var(c.endColorVar.r)), clamp01(c.endColor.g + var(c.endColorVar.g)),
                clamp01(c.endColor.b + var(c.endColorVar.b)), clamp01(c.endColor.a + var(c.endColorVar.a))};
    const float ttl = p.timeToLive;
    p.color = start;
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl};

    p.size = std::max(0.f, c.startSize + var(c.startSizeVar));
    // The exact value -1 is a marker, not a size. In this case endSizeVar draws no random number.
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.f, c.endSize + var(c.endSizeVar));
        p.deltaSize = (endSize - p.size) / ttl;
    }
    float startSpin = c.startSpin + var(c.startSpinVar);
    float endSpin = c.endSpin + var(c.endSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;

    float a = (c.angle + var(c.angleVar)) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        float s = c.speed + var(c.speedVar);
        p.dir = {std::cos(a) * s, std::sin(a) * s};
        p.radialAccel = c.radialAccel + var(c.radialAccelVar);
        p.tangentialAccel = c.tangentialAccel + var(c.tangentialAccelVar);
        // atan2 measures counter-clockwise while rotation is clockwise, hence the minus: a
        // particle heading straight up (90) gets -90. Only the starting rotation is replaced; the
        // spin rate still applies.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.radius = c.startRadius + var(c.startRadiusVar);
        float endRadius = c.endRadius + var(c.endRadiusVar);
        p.deltaRadius = (endRadius - p.radius) / ttl;
        p.angle = a;
        // Holds radians per second despite the field's name, because update adds it to an angle in
        // radians.
        p.degreesPerSecond = (c.rotatePerSecond + var(c.rotatePerSecondVar)) * kDegToRad;
        p.pos = p.pos + Vec2{std::cos(a) * p.radius, std::sin(a) * p.radius};
    }
    particles_.push_back(p);
}

// New particles are emitted before the stepping loop, so they already advance by dt in the call
// that creates them. A negative dt counts as 0.
void ParticleSystem::update(float dt) {
    if (dt < 0) dt = 0;
    const size_t maxCount = static_cast<size_t>(config_.maxParticles);
    if (active_ && config_.emissionRate > 0) {
        // Seconds between two particles. At 10 per second and dt 0.25 the interval is 0.1: two
        // particles are emitted and 0.05 stays as credit for the next step.
        const float rate = 1.f / config_.emissionRate;
        // Credit grows only while there is room, so a full system does not save up a burst for
        // when particles die.
        if (particles_.size() < maxCount) emitCounter_ += dt;
        while (particles_.size() < maxCount && emitCounter_ > rate) {
            emit();
            // Paid even when emit refuses the particle; otherwise the loop would never end for a
            // life that is not positive.
            emitCounter_ -= rate;
        }
        // Particles refused for a non-positive life must not pile up emission credit.
        if (particles_.size() >= maxCount || config_.life + config_.lifeVar <= 0) emitCounter_ = std::min(emitCounter_, rate);
    }
    if (active_) {
        elapsed_ += dt;
        if (config_.duration != -1 && config_.duration < elapsed_) stopSystem();
    }

    const bool gravity = config_.mode == EmitterMode::Gravity;
    // Compacts in place: live is the next free slot and never passes i. If particle 1 of 0, 1, 2
    // dies, particle 2 is copied to slot 1 and the resize below cuts the vector to two, keeping
    // the order.
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (gravity) {
            Vec2 radial{0, 0};
            float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            // A particle exactly at the origin has no outward direction, so both the radial and
            // tangential parts stay zero and only gravity acts.
            if (len > 0) radial = p.pos / len;
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity is updated first and the new velocity then moves the particle; swapping the
            // two lines would change the paths.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = config_.sourcePosition + Vec2{std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (live != i) particles_[live] = p;
        ++live;
    }
    particles_.resize(live);

    // Must stay the last step: removal may drop the final reference to this object, so no member
    // may be used after it.
    if (autoRemoveOnFinish_ && !active_ && particles_.empty() && getParent()) {
        unscheduleUpdate();
        removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (particles_.empty()) return;
    // Particles are drawn with the emitter's current rotation and scale about the point where each was
    // born, which keeps them in place when the emitter moves.
    const float la = nodeToWorld.a, lb = nodeToWorld.b, lc = nodeToWorld.c, ld = nodeToWorld.d;
    // Without a texture the vertex colour is the whole picture, and it is multiplied by alpha
    // below, so it counts as premultiplied.
    const bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    BlendFunc blendFunc = config_.blend;
    // Premultiplied pictures carry their alpha in the colour already: a source factor of source alpha
    // would apply it twice.
    if (premultiplied && blendFunc.src == blend::kSrcAlpha) blendFunc.src = blend::kOne;
    const float opacity = getDisplayedOpacity() / 255.f;

    quads_.clear();
    quads_.reserve(particles_.size());
    for (const Particle& p : particles_) {
        float alpha = clamp01(p.color.a) * opacity;
        // Premultiplied output scales the colour by the final alpha: red 0.8 at alpha 0.5 is
        // written as 0.4, byte 102, while straight alpha keeps 0.8, byte 204.
        float k = premultiplied ? alpha : 1.f;
        Color4B col{toByte(p.color.r * k), toByte(p.color.g * k), toByte(p.color.b * k), toByte(alpha)};
        const float half = p.size / 2;
        const float r = -p.rotation * kDegToRad;   // clockwise degrees
        const float cr = std::cos(r), sr = std::sin(r);
        // Only the linear part of nodeToWorld is used. Its translation is left out because
        // startWorld takes that place, and adding both would offset the particle twice.
        Vec2 centre{p.startWorld.x + la * p.pos.x + lc * p.pos.y, p.startWorld.y + lb * p.pos.x + ld * p.pos.y};
        auto corner = [&](float x, float y) {
            Vec2 local{x * cr - y * sr, x * sr + y * cr};
            return Vec2{centre.x + la * local.x + lc * local.y, centre.y + lb * local.x + ld * local.y};
        };
        Quad q;
        // The v coordinate is 1 at the bottom corners and 0 at the top, so the first texture row
        // appears at the upper edge.
        q.bl = {corner(-half, -half), col, 0, 1};
        q.br = {corner(half, -half), col, 1, 1};
        q.tl = {corner(-half, half), col, 0, 0};
        q.tr = {corner(half, half), col, 1, 0};
        quads_.push_back(q);
    }
    renderer.drawQuads(texture_, blendFunc, quads_.data(), quads_.size());
}

}  // namespace stage
