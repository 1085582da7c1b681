#include "stage/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stage/audio/SoundFile.h"
#include "stage/base/Log.h"
#include "stage/core/FileIO.h"

namespace stage {
namespace {

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// Headroom: every channel and the music are mixed at half their level, so sounds that overlap (the title's
// two voices over the music) add up without hitting the limits of the format; the output stage doubles
// the sum back and rounds off only the peaks above the knee, smoothly, instead of clipping them.
constexpr int kHeadroom = 2;
constexpr double kLimit = 32767.0;
// Below the knee a sample passes unchanged (at full volume, give or take 1).
constexpr double kKnee = 0.85 * kLimit;

int channelVolume(int volume) {
    return volume / kHeadroom;
}

int16_t limited(int sample) {
    const double y = static_cast<double>(sample) * kHeadroom;
    const double size = std::fabs(y);
    if (size <= kKnee) return static_cast<int16_t>(y);
    const double range = kLimit - kKnee;
    const double out = kKnee + range * std::tanh((size - kKnee) / range);
    return static_cast<int16_t>(y < 0 ? -out : out);
}

// SDL_mixer's post-mix hook (the audio thread): the output stage on the mixed signed 16-bit samples.
void outputStage(void*, Uint8* stream, int length) {
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const int count = length / static_cast<int>(sizeof(int16_t));
    for (int i = 0; i < count; ++i) samples[i] = limited(samples[i]);
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(
        MIX_INIT_OGG);  // WAV needs no decoder library; a missing Ogg decoder shows when a file fails to load
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Uint16 format = 0;
    int outputChannels = 0;
    int rate = 0;
    if (!Mix_QuerySpec(&rate, &format, &outputChannels) || format != AUDIO_S16SYS) {
        error = "the audio device does not take signed 16-bit samples";
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    Mix_SetPostMix(outputStage, nullptr);
    Mix_VolumeMusic(channelVolume(MIX_MAX_VOLUME));
    Mix_AllocateChannels(kInitialChannels);
    backend->channelOwner_.assign(kInitialChannels, 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::channelCount() const {
    return Mix_AllocateChannels(-1);
}

int SdlMixerBackend::playingChannelCount() const {
    return Mix_Playing(-1);
}

namespace {

// SDL_mixer decodes as much of a file as is there; a file cut short still plays, its start only.
void reportCutShort(const std::string& path) {
    std::string problem;
    if (soundFileCutShort(path, &problem))
        logError("AUDIO: %s cannot be played whole: %s; its start plays", path.c_str(), problem.c_str());
}

}  // namespace

Mix_Chunk* SdlMixerBackend::chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    if (undecodable_.count(path)) return nullptr;
    // Read through the checked path, so a FIFO or a huge file in a sound's place cannot hold the game up.
    std::vector<uint8_t> bytes;
    std::string why;
    if (readRegularFile(path, kMaxSoundFileBytes, bytes, why) != ReadStatus::Ok) {
        logError("AUDIO: cannot open %s: %s", path.c_str(), why.c_str());
        undecodable_[path] = true;
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!c) {
        logError("AUDIO: cannot decode %s: %s", path.c_str(), Mix_GetError());
        undecodable_[path] = true;
        return nullptr;
    }
    reportCutShort(path);
    chunks_[path] = c;
    return c;
}

bool SdlMixerBackend::loadMusic(const std::string& path) {
    if (music_ && musicPath_ == path) return true;
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicBytes_.clear();
        musicPath_.clear();
    }
    if (path.empty()) return false;
    std::string why;
    if (readRegularFile(path, kMaxSoundFileBytes, musicBytes_, why) != ReadStatus::Ok) {
        logError("AUDIO: cannot open music %s: %s", path.c_str(), why.c_str());
        return false;
    }
    music_ = Mix_LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())), 1);
    if (!music_) {
        logError("AUDIO: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        musicBytes_.clear();
        return false;
    }
    reportCutShort(path);
    musicPath_ = path;
    return true;
}

void SdlMixerBackend::preloadMusic(const std::string& name, const std::string& path) {
    if (!path.empty()) loadMusic(path);
}

void SdlMixerBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    if (!loadMusic(path)) return;
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        logError("AUDIO: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlMixerBackend::stopMusic(bool release) {
    Mix_HaltMusic();
    if (release && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicBytes_.clear();
        musicPath_.clear();
    }
}

void SdlMixerBackend::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}
void SdlMixerBackend::rewindMusic() {
    Mix_RewindMusic();
}
bool SdlMixerBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}
void SdlMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(channelVolume(mixerVolume(volume)));
}

int SdlMixerBackend::freeChannel() {
    int channel = Mix_GroupAvailable(-1);  // a channel neither playing nor paused
    if (channel >= 0) return channel;
    const int count = Mix_AllocateChannels(-1);
    if (count >= kMaxChannels) return -1;
    const int grown = std::min(count * 2, kMaxChannels);
    // The playing channels keep their volumes (one may be spared by a mute); each new effect sets its own.
    Mix_AllocateChannels(grown);
    channelOwner_.resize(static_cast<size_t>(grown), 0);
    logInfo("AUDIO: all %d channels busy; now %d", count, grown);
    return count;
}

void SdlMixerBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) {
    if (path.empty()) return;
    Mix_Chunk* c = chunk(path);
    if (!c) return;
    const int channel = freeChannel();
    if (channel < 0) {
        logError("AUDIO: %d effects already playing; %s not played", kMaxChannels, name.c_str());
        return;
    }
    Mix_Volume(channel, channelVolume(effectsVolume_));
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        logError("AUDIO: cannot play %s: %s", name.c_str(), Mix_GetError());
        return;
    }
    if (unsigned previous = channelOwner_[static_cast<size_t>(channel)]) channelOfId_.erase(previous);
    channelOwner_[static_cast<size_t>(channel)] = id;
    channelOfId_[id] = channel;
}

int SdlMixerBackend::channelOf(unsigned id) const {
    auto it = channelOfId_.find(id);
    if (it == channelOfId_.end()) return -1;
    return channelOwner_[static_cast<size_t>(it->second)] == id ? it->second : -1;
}

void SdlMixerBackend::pauseEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void SdlMixerBackend::resumeEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) const {
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

void SdlMixerBackend::stopEffect(unsigned id) {
    if (int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
}

void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}
void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    effectsVolume_ = mixerVolume(volume);
    Mix_Volume(-1, channelVolume(effectsVolume_));
}

void SdlMixerBackend::setEffectsVolumeSparing(float volume, const std::vector<unsigned>& spared) {
    effectsVolume_ = mixerVolume(volume);
    std::vector<bool> keep(channelOwner_.size(), false);
    for (unsigned id : spared) {
        // Only an effect still sounding is spared; a finished one leaves its channel to the new volume.
        if (int ch = channelOf(id); ch >= 0 && Mix_Playing(ch)) keep[static_cast<size_t>(ch)] = true;
    }
    for (size_t ch = 0; ch < keep.size(); ++ch)
        if (!keep[ch]) Mix_Volume(static_cast<int>(ch), channelVolume(effectsVolume_));
}

int SdlMixerBackend::effectVolume(unsigned id) const {
    const int ch = channelOf(id);
    if (ch < 0 || !Mix_Playing(ch)) return -1;
    return Mix_Volume(ch, -1) * kHeadroom;
}

void SdlMixerBackend::preloadEffect(const std::string& name, const std::string& path) {
    if (!path.empty()) chunk(path);
}

void SdlMixerBackend::unloadEffect(const std::string& name, const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still mixes it.
    const int count = Mix_AllocateChannels(-1);
    for (int ch = 0; ch < count; ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

}  // namespace stage
