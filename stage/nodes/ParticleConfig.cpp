/*
 * Turns a parsed property list into particle settings and finds the texture those settings ask
 * for. The loader reads values through a small Reader that shares the caller's error string, so a
 * bad number is noted while reading goes on, and the result is decided at the end. Missing keys
 * take defaults, except the maximum particle count, which is required. The texture step works from
 * the filled settings: it tries the cache, then picture files or atlas sheets, then the picture
 * embedded in the definition.
 */
#include "stage/nodes/ParticleConfig.h"

#include <cmath>
#include <limits>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/PlistParser.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureAtlas.h"
#include "stage/render/TextureCache.h"

namespace stage {

namespace {

constexpr int kMaxParticleLimit = 100000;
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;  // a particle picture is small; refuse a bomb

// Checked as read, before any conversion: a negative or huge number has no unsigned value to convert to.
bool validBlendFactor(float value) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(value >= 0 && value < 65536)) return false;
    // The cast drops any fraction, so 770.9 is tested as 770; the loader casts the same way when
    // it stores the factor.
    const auto f = static_cast<uint32_t>(value);
    return f == blend::kZero || f == blend::kOne || (f >= blend::kSrcColor && f <= blend::kOneMinusDstColor);
}

// Typed access to the root dict. It holds references only, so the dict and the error string must
// outlive it.
class Reader {
  public:
    Reader(const PlistValue& root, std::string& error) : root_(root), error_(error) {}

    // An absent key quietly gives the fallback. A key that is present but unusable gives the
    // fallback as well, but records an error that makes the whole load fail.
    float number(const char* key, float fallback) {
        const PlistValue* v = root_.find(key);
        if (!v) return fallback;
        // NaN as the fallback marks a value that is no number, so the finite check below catches
        // it together with real NaN and infinity.
        double d = v->asNumber(std::nan(""));
        if (!std::isfinite(d)) {
            // Only the first problem is kept; later ones do not overwrite it.
            if (error_.empty()) error_ = std::string("\"") + key + "\" is not a number";
            return fallback;
        }
        // Beyond the float range the value would become infinite (and the conversion is undefined).
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            if (error_.empty()) error_ = std::string("\"") + key + "\" is out of range";
            return fallback;
        }
        return static_cast<float>(d);
    }
    // Builds four keys from the prefix, such as startColorRed and startColorAlpha. Each channel
    // falls back on its own, so a file may give only some of them.
    Color4F color(const char* prefix, Color4F fallback) {
        std::string p = prefix;
        return {number((p + "Red").c_str(), fallback.r), number((p + "Green").c_str(), fallback.g),
                number((p + "Blue").c_str(), fallback.b), number((p + "Alpha").c_str(), fallback.a)};
    }
    std::string text(const char* key) {
        const PlistValue* v = root_.find(key);
        return v ? v->asString() : std::string();
    }
    bool has(const char* key) const { return root_.find(key) != nullptr; }

  private:
    const PlistValue& root_;
    std::string& error_;
};

}  // namespace

bool loadParticleConfig(const PlistValue& root, ParticleConfig& out, std::string& error) {
    error.clear();
    // Starts from the defaults so nothing from an earlier load survives. After a failure the
    // result may be defaults or partly filled.
    out = ParticleConfig();
    if (!root.isDict()) {
        error = "the root is not a dict";
        return false;
    }
    Reader r(root, error);
    if (!r.has("maxParticles")) {
        error = "\"maxParticles\" is missing";
        return false;
    }
    float maxParticles = r.number("maxParticles", 0);
    // Checked before the cast to int. A value that is no number arrives here as 0 and passes, but
    // its recorded error still fails the load at the end.
    if (!(maxParticles >= 0 && maxParticles <= kMaxParticleLimit)) {
        error = "\"maxParticles\" out of range 0.." + std::to_string(kMaxParticleLimit);
        return false;
    }
    out.maxParticles = static_cast<int>(maxParticles);
    // Exactly 1 selects Radius; any other number, such as 2, means Gravity.
    out.mode = r.number("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    out.duration = r.number("duration", -1);
    out.life = r.number("particleLifespan", 1);
    out.lifeVar = r.number("particleLifespanVariance", 0);
    out.angle = r.number("angle", 90);
    out.angleVar = r.number("angleVariance", 0);
    out.startSize = r.number("startParticleSize", 10);
    out.startSizeVar = r.number("startParticleSizeVariance", 0);
    out.endSize = r.number("finishParticleSize", -1);
    out.endSizeVar = r.number("finishParticleSizeVariance", 0);
    out.startSpin = r.number("rotationStart", 0);
    out.startSpinVar = r.number("rotationStartVariance", 0);
    out.endSpin = r.number("rotationEnd", 0);
    out.endSpinVar = r.number("rotationEndVariance", 0);
    out.startColor = r.color("startColor", {1, 1, 1, 1});
    out.startColorVar = r.color("startColorVariance", {0, 0, 0, 0});
    out.endColor = r.color("finishColor", {1, 1, 1, 0});
    out.endColorVar = r.color("finishColorVariance", {0, 0, 0, 0});
    out.sourcePosition = {r.number("sourcePositionx", 0), r.number("sourcePositiony", 0)};
    out.sourcePositionVar = {r.number("sourcePositionVariancex", 0), r.number("sourcePositionVariancey", 0)};

    const float src = r.number("blendFuncSource", static_cast<float>(blend::kSrcAlpha));
    const float dst = r.number("blendFuncDestination", static_cast<float>(blend::kOneMinusSrcAlpha));
    // Both factors must be known, otherwise the pair is dropped and the default blend from the
    // reset above stays. This only warns and does not fail the load.
    if (validBlendFactor(src) && validBlendFactor(dst)) {
        out.blend = {static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};
    } else {
        logWarning("PARTICLE: unknown blend factors %g / %g, using the alpha blend", static_cast<double>(src),
                   static_cast<double>(dst));
    }

    out.gravity = {r.number("gravityx", 0), r.number("gravityy", 0)};
    out.speed = r.number("speed", 0);
    out.speedVar = r.number("speedVariance", 0);
    out.radialAccel = r.number("radialAcceleration", 0);
    out.radialAccelVar = r.number("radialAccelVariance", 0);
    out.tangentialAccel = r.number("tangentialAcceleration", 0);
    out.tangentialAccelVar = r.number("tangentialAccelVariance", 0);
    out.rotationIsDir = r.number("rotationIsDir", 0) != 0;

    // The radius runs from the file's maximum to its minimum, so maxRadius is the start and
    // minRadius the end.
    out.startRadius = r.number("maxRadius", 0);
    out.startRadiusVar = r.number("maxRadiusVariance", 0);
    out.endRadius = r.number("minRadius", 0);
    out.endRadiusVar = r.number("minRadiusVariance", 0);
    out.rotatePerSecond = r.number("rotatePerSecond", 0);
    out.rotatePerSecondVar = r.number("rotatePerSecondVariance", 0);

    // Without a rate in the file, a full set of particles is spread over one lifespan: 200
    // particles living 4 seconds give 50 per second. The life test avoids dividing by zero.
    out.emissionRate = r.has("emissionRate") ? r.number("emissionRate", 0)
                                             : (out.life > 0 ? out.maxParticles / out.life : 0);
    // A tiny life makes the default rate overflow; no finite rate, no emission.
    if (!(out.emissionRate >= 0) || !std::isfinite(out.emissionRate)) out.emissionRate = 0;
    out.textureFileName = r.text("textureFileName");
    out.textureImageData = r.text("textureImageData");
    // Errors noted by the Reader take effect only here, after every field has been read.
    return error.empty();
}

Texture2D* loadParticleTexture(const ParticleConfig& config, const std::string& plistDir,
                               const std::string& plistName) {
    TextureCache* cache = TextureCache::getInstance();
    FileUtils* files = FileUtils::getInstance();
    const std::string& name = config.textureFileName;
    if (!name.empty()) {
        // An embedded picture decoded earlier for this name is found here too, since it is cached
        // under the same key below.
        if (Texture2D* cached = cache->textureForKey(name)) return cached;
        // With directory "fx" and name "spark.png" this gives "fx/spark.png". An absolute name or
        // an empty directory leaves it empty, which skips the lookup beside the definition.
        std::string beside = plistDir.empty() || name.front() == '/' ? std::string() : plistDir + "/" + name;
        if (!beside.empty() && files->isFileExist(beside)) {
            // A file that exists but fails to load does not end the search; the next source is
            // tried.
            if (Texture2D* t = cache->addImage(beside)) return t;
        }
        // A picture of an atlas sheet needs no loose file (a pack of sheets alone has none).
        if (files->isFileExist(name) || TextureAtlas::getInstance()->find(name)) {
            if (Texture2D* t = cache->addImage(name)) return t;
        }
    }
    if (config.textureImageData.empty()) {
        logError("PARTICLE: %s: no texture (\"%s\" not found and no embedded picture)", plistName.c_str(),
                 name.c_str());
        return nullptr;
    }
    std::vector<uint8_t> packed;
    if (!decodeBase64(config.textureImageData, packed)) {
        logError("PARTICLE: %s: textureImageData is not valid base64", plistName.c_str());
        return nullptr;
    }
    std::vector<uint8_t> png;
    // Gzip data starts with 1f 8b and zlib data commonly with 78, while a PNG starts with 89, so a
    // plain picture is not taken for compressed data. The size test comes first to keep both index
    // reads in bounds.
    bool compressed = packed.size() >= 2 && ((packed[0] == 0x1f && packed[1] == 0x8b) || packed[0] == 0x78);
    if (compressed) {
        if (!inflateData(packed, png, kMaxEmbeddedImageBytes)) {
            logError("PARTICLE: %s: cannot inflate textureImageData", plistName.c_str());
            return nullptr;
        }
    } else {
        png = std::move(packed);
    }
    Image image;
    if (!image.initWithPngData(png.data(), png.size(), plistName + " textureImageData")) return nullptr;
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    // The key is the texture name, so the cache lookup at the top can find it next time; the
    // definition's name stands in when there is none.
    cache->addTexture(name.empty() ? plistName : name, texture);
    return texture;
}

}  // namespace stage
