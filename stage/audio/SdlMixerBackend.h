#pragma once
// Sound through SDL2_mixer: music as a Mix_Music stream, each playing effect on a mixer channel of its own.
// When every channel is busy the channel count doubles (up to kMaxChannels), so a busy scene never drops a
// sound silently; past the cap the effect is refused with a log line. Decoded effects are cached by path
// until unloaded. The effects volume is each channel's own mixer volume, so a channel spared by a volume
// change keeps what it had until its effect ends; the next effect on it starts at the current volume.
// Channels and music are mixed with 6 dB of headroom and the output stage restores the level, rounding off
// only peaks above 85 % of full scale, so overlapping sounds do not clip. Signed 16-bit output only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace stage {

class SdlMixerBackend : public AudioBackend {
  public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 512;

    // Opens the audio device; null with the reason in `error` when there is none.
    static std::unique_ptr<SdlMixerBackend> open(std::string& error);
    ~SdlMixerBackend() override;  // halts everything, frees the sounds, closes the device
    const char* name() const override { return "sdl_mixer"; }

    int channelCount() const;             // mixer channels allocated now
    int playingChannelCount() const;      // channels playing or paused
    int effectVolume(unsigned id) const;  // the volume (0..128) the effect plays at; -1 when it ended

    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool release) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setEffectsVolumeSparing(float volume, const std::vector<unsigned>& spared) override;
    void preloadEffect(const std::string& name, const std::string& path) override;
    void unloadEffect(const std::string& name, const std::string& path) override;

  private:
    SdlMixerBackend() = default;
    Mix_Chunk* chunk(const std::string& path);  // loads on first use; null when undecodable (logged once)
    bool loadMusic(const std::string& path);
    int channelOf(unsigned id) const;  // -1 when the effect's channel went to another effect
    int freeChannel();                 // grows the channel count when all are busy; -1 at the cap

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, bool> undecodable_;
    Mix_Music* music_ = nullptr;
    std::vector<uint8_t> musicBytes_;  // the file the music streams from, as long as music_ lives
    std::string musicPath_;
    std::vector<unsigned> channelOwner_;  // effect id per channel, 0 when none
    std::unordered_map<unsigned, int> channelOfId_;
    int effectsVolume_ = 128;  // SDL_mixer units, 0..128
};

}  // namespace stage
