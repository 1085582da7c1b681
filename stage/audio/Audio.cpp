/*
 * Turns the game's sound calls into calls on one replaceable output. File names pass through
 * resolve(), which remembers its answers, and volumes are clamped and stored here, while the
 * output gets only the effective value, 0 during a mute. setBackend() is where the output is
 * swapped, and it carries those volumes over. After construction backend_ is never null, which is
 * why the calls below use it without a check.
 */
#include "stage/audio/Audio.h"

#include <cmath>
#include <filesystem>

#include "stage/audio/RecordingBackend.h"
#include "stage/audio/SdlMixerBackend.h"
#include "stage/audio/SoundFile.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"

namespace stage {
namespace {

std::string defaultResolve(const std::string& name) {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() : backend_(std::make_unique<RecordingBackend>()), resolver_(defaultResolve) {}

std::unique_ptr<AudioBackend> Audio::createBackend(bool headless) {
    if (headless) {
        logInfo("AUDIO: headless; sounds are recorded, not played");
        return std::make_unique<RecordingBackend>();
    }
    std::string error;
    if (auto mixer = SdlMixerBackend::open(error)) {
        logInfo("AUDIO: playing through SDL_mixer");
        return mixer;
    }
    logWarning("AUDIO: cannot open the audio device (%s); sounds are recorded, not played", error.c_str());
    return std::make_unique<RecordingBackend>();
}

// The old output is stopped while it is still there to take the calls; the move then destroys it.
// Effect ids keep counting across the swap, so an old id does not name a new effect.
void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        logError("AUDIO: null backend ignored");
        return;
    }
    // The new output starts where the game's settings are; tracks of the old one end with it.
    backend_->stopAllEffects();
    backend_->stopMusic(true);
    backend_ = std::move(backend);
    musicStarted_ = false;
    backend_->setMusicVolume(muted_ ? 0.0f : musicVolume_);
    backend_->setEffectsVolume(muted_ ? 0.0f : effectsVolume_);
}

RecordingBackend* Audio::recording() {
    return dynamic_cast<RecordingBackend*>(backend_.get());
}

void Audio::setPathResolver(PathResolver resolver) {
    resolver_ = resolver ? std::move(resolver) : PathResolver(defaultResolve);
    // The caches hold the old resolver's answers, misses included, so they go with it; a name
    // still missing is logged once more.
    resolved_.clear();
    durations_.clear();
    reportedMissing_.clear();
}

std::string Audio::lookUp(const std::string& name) {
    if (name.empty()) return {};
    if (std::string exact = resolver_(name); !exact.empty()) return exact;
    const std::filesystem::path p(name);
    if (!p.has_extension()) return {};
    std::filesystem::path stem = p;
    for (const char* ext : {".ogg", ".wav"}) {
        // The exact name has already been tried, so "title.ogg" goes straight on to title.wav.
        if (p.extension() == ext) continue;
        stem.replace_extension(ext);
        if (std::string found = resolver_(stem.string()); !found.empty()) return found;
    }
    return {};
}

// A miss is stored as an empty path, so a file that appears later is not seen until
// setPathResolver() clears the map. insert().second is true only when the name is new to the set,
// which limits the log.
std::string Audio::resolve(const std::string& name) {
    auto it = resolved_.find(name);
    if (it == resolved_.end()) it = resolved_.emplace(name, lookUp(name)).first;
    if (it->second.empty() && reportedMissing_.insert(name).second) {
        if (name.empty())
            logError("AUDIO: empty sound file name");
        else
            logError("AUDIO: cannot find sound %s (nor the same name as .ogg or .wav)", name.c_str());
    }
    return it->second;
}

double Audio::soundDuration(const std::string& name) {
    auto it = durations_.find(name);
    if (it != durations_.end()) return it->second;
    const std::string path = resolve(name);
    return durations_.emplace(name, path.empty() ? -1.0 : soundFileDuration(path)).first->second;
}

float Audio::clampVolume(float volume, const char* what) const {
    // NaN fails both range comparisons below and would be returned as it is, so it is caught
    // first.
    if (std::isnan(volume)) {
        logWarning("AUDIO: %s volume is not a number; using 0", what);
        return 0.0f;
    }
    if (volume < 0.0f || volume > 1.0f) {
        logWarning("AUDIO: %s volume %f outside 0..1; clamped", what, static_cast<double>(volume));
        return volume < 0.0f ? 0.0f : 1.0f;
    }
    return volume;
}

void Audio::preloadMusic(const std::string& file) {
    backend_->preloadMusic(file, resolve(file));
}

void Audio::playMusic(const std::string& file, bool loop) {
    backend_->playMusic(file, resolve(file), loop);
    musicStarted_ = true;
}

void Audio::stopMusic(bool release) {
    backend_->stopMusic(release);
    musicStarted_ = false;
}

void Audio::pauseMusic() {
    backend_->pauseMusic();
}
void Audio::resumeMusic() {
    backend_->resumeMusic();
}
void Audio::rewindMusic() {
    backend_->rewindMusic();
}
// Answers from what the game asked for, not from the output: it stays true after an unlooped track
// has run out, until stopMusic() or setBackend().
bool Audio::willPlayMusic() const {
    return musicStarted_;
}
bool Audio::isMusicPlaying() const {
    return backend_->isMusicPlaying();
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume, "music");
    backend_->setMusicVolume(muted_ ? 0.0f : musicVolume_);
}

std::vector<unsigned>& Audio::effectsOfThisFrame() {
    const uint64_t frame = Clock::instance().frames();
    // The list is emptied on its first use in a new frame, so no per-frame call is needed.
    if (frame != effectsFrame_) {
        effectsFrame_ = frame;
        effectsOfThisFrame_.clear();
    }
    return effectsOfThisFrame_;
}

unsigned Audio::playEffect(const std::string& file, bool loop) {
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 is never an effect id
    backend_->playEffect(id, file, resolve(file), loop);
    // A looping effect has no end to play out to, so it stays off the list and a lower volume
    // reaches it.
    if (!loop) effectsOfThisFrame().push_back(id);
    return id;
}

void Audio::pauseEffect(unsigned id) {
    backend_->pauseEffect(id);
}
void Audio::resumeEffect(unsigned id) {
    backend_->resumeEffect(id);
}
void Audio::stopEffect(unsigned id) {
    backend_->stopEffect(id);
}
bool Audio::isEffectPlaying(unsigned id) const {
    return id != 0 && backend_->isEffectPlaying(id);
}
void Audio::pauseAllEffects() {
    backend_->pauseAllEffects();
}
void Audio::resumeAllEffects() {
    backend_->resumeAllEffects();
}
void Audio::stopAllEffects() {
    backend_->stopAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    // Read before effectsVolume_ is overwritten, to tell a drop from a rise. With effect 7 started
    // this frame, going from 1 to 0 spares it and going from 0.5 to 1 does not; during a mute both
    // values are 0.
    const float before = muted_ ? 0.0f : effectsVolume_;
    effectsVolume_ = clampVolume(volume, "effects");
    const float output = muted_ ? 0.0f : effectsVolume_;
    // A click started this frame and then a mute: the click is what says "muted", so it plays out.
    const std::vector<unsigned>& recent = effectsOfThisFrame();
    if (output < before && !recent.empty())
        backend_->setEffectsVolumeSparing(output, recent);
    else
        backend_->setEffectsVolume(output);
}

void Audio::preloadEffect(const std::string& file) {
    backend_->preloadEffect(file, resolve(file));
}
void Audio::unloadEffect(const std::string& file) {
    backend_->unloadEffect(file, resolve(file));
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    // Volumes set during a mute were stored but sent as 0, and take effect here: after
    // setMusicVolume(0.5) while muted, unmuting sends 0.5.
    backend_->setMusicVolume(muted_ ? 0.0f : musicVolume_);
    backend_->setEffectsVolume(muted_ ? 0.0f : effectsVolume_);
}

void Audio::shutdown() {
    setBackend(std::make_unique<RecordingBackend>());
}

void Audio::reset() {
    // Mute and volumes are restored first because setBackend() sends them to the new output.
    muted_ = false;
    musicVolume_ = effectsVolume_ = 1.0f;
    setBackend(std::make_unique<RecordingBackend>());
    setPathResolver(nullptr);
    nextId_ = 1;
    effectsOfThisFrame_.clear();
}

}  // namespace stage
