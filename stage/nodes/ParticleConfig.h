#pragma once
// ParticleConfig: the settings of a particle system as the common XML property-list particle format
// gives them, and their loading.
//
// Units: angles in degrees counter-clockwise (0 = +x), speeds in points per second, accelerations in
// points per second squared, sizes in points, life in seconds, colours as floats 0..1, rotation in degrees
// clockwise. Every "...Var" value is the half-range of a uniform variance (value + var x [-1, 1)).

#include <cstdint>
#include <string>

#include "stage/base/Color.h"
#include "stage/base/Geometry.h"
#include "stage/render/Renderer.h"

namespace stage {

class PlistValue;
class Texture2D;

enum class EmitterMode { Gravity = 0, Radius = 1 };

struct ParticleConfig {
    EmitterMode mode = EmitterMode::Gravity;
    int maxParticles = 0;
    float duration = -1;            // seconds; -1 emits for ever
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float startSize = 10, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;   // -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Vec2 sourcePosition, sourcePositionVar;
    BlendFunc blend = BlendFunc::straightAlpha();
    float emissionRate = 0;         // particles per second; maxParticles / life when the file has none

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    std::string textureFileName;
    std::string textureImageData;   // base64 PNG, optionally gzip or zlib compressed
};

// Reads the settings from a parsed property list. False with a reason when the root is not a dict, the
// maximum particle count is missing, negative or above 100,000, or a number is not finite.
bool loadParticleConfig(const PlistValue& root, ParticleConfig& out, std::string& error);

// The texture of the settings: textureFileName looked up next to the definition file (plistDir, may be
// empty) and then along the search path; failing that the embedded textureImageData, decoded and cached
// under the texture file name (or the definition's name). Null (logged "PARTICLE: ...") when neither works.
Texture2D* loadParticleTexture(const ParticleConfig& config, const std::string& plistDir,
                               const std::string& plistName);

}  // namespace stage
