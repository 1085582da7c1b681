#pragma once
// WebAudioBackend: sound through the page's Web Audio context (the page script's FezzyAudio, fezzy-web.js).
// The browser decodes the pack's Ogg Vorbis files itself (decodeAudioData), so no decoder is compiled in.
// Browsers keep an audio context suspended until the first touch, click or key: until then effects are
// skipped and the music waits, and the page resumes the context (and starts the waiting music) on that first
// gesture. Each effect is a buffer source with a gain of its own, so a spared effect keeps its volume.

#include "stage/audio/AudioBackend.h"

namespace hosts {

class WebAudioBackend : public stage::AudioBackend {
  public:
    WebAudioBackend();
    ~WebAudioBackend() override;  // stops everything
    const char* name() const override { return "web_audio"; }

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
};

}  // namespace hosts
