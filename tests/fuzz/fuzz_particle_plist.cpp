// libFuzzer target of the particle definition reader: the property-list parser, the particle settings, the
// embedded picture (base64, gzip or zlib, PNG) and a few simulation steps of the resulting system. Any bytes
// give either a reasoned refusal or settings within the documented limits, and never a fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/base/Ref.h"
#include "stage/nodes/ParticleConfig.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/PlistParser.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stage::LogTail::instance().setEcho(false);  // refusals are expected; echoing them slows the fuzzer
    stage::PlistValue root;
    std::string error;
    if (!stage::parsePlist(data, size, root, error)) {
        check(!error.empty());
        return 0;
    }
    stage::ParticleConfig config;
    if (!stage::loadParticleConfig(root, config, error)) {
        check(!error.empty());
        return 0;
    }
    check(config.maxParticles >= 0 && config.maxParticles <= 100000);
    check(std::isfinite(config.life) && std::isfinite(config.emissionRate));

    // The embedded picture only: a file name from the input is not looked up on this machine.
    config.textureFileName.clear();
    stage::Random::instance().seed(1);
    stage::Texture2D* texture =
        config.textureImageData.empty() ? nullptr : stage::loadParticleTexture(config, "", "fuzz.plist");
    if (texture) check(texture->width() > 0 && texture->height() > 0);

    // A few frames of the simulation, with the particle count kept small enough for the fuzzer's pace.
    if (config.maxParticles <= 2000) {
        stage::ParticleSystem* system = stage::ParticleSystem::createWithConfig(config, texture);
        check(system != nullptr);
        for (int i = 0; i < 4; ++i) system->update(1.0f / 60.0f);
        check(system->getParticleCount() <= static_cast<size_t>(config.maxParticles));
    }
    stage::TextureCache::getInstance()->removeAllTextures();
    stage::AutoreleasePool::instance().drain();
    return 0;
}
