#pragma once
// What a sound output must do for the Audio facade. The facade has already resolved the file (`path` is the
// file to decode, empty when no file was found; `name` is the name the game asked for), clamped volumes to
// 0..1 and handed out the effect id. Effect ids are unique for the process and never reused; an id whose
// effect has ended is ignored. Main thread only.

#include <string>
#include <vector>

namespace stage {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;  // "sdl_mixer", "recording"

    // Background music: a single track.
    virtual void preloadMusic(const std::string& name, const std::string& path) = 0;
    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    virtual void stopMusic(bool release) = 0;  // release: drop the decoded data too
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void rewindMusic() = 0;                 // back to the start, in whatever state the track is
    virtual bool isMusicPlaying() const = 0;        // playing and not paused
    virtual void setMusicVolume(float volume) = 0;  // 0..1

    // Sound effects, each played on its own channel.
    virtual void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // Started and still sounding (or about to, while its data loads): not ended, stopped or paused.
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1, every effect, playing or to come
    // The same, except that the listed effects, where still playing, keep the volume they have until they
    // end (an effect started just before the volume drops plays out as it started).
    virtual void setEffectsVolumeSparing(float volume, const std::vector<unsigned>& spared) = 0;
    virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
    virtual void unloadEffect(const std::string& name,
                              const std::string& path) = 0;  // stops its channels first
};

}  // namespace stage
