#pragma once
// The engine's audio facility: one background music track and any number of sound effects with ids.
//
// Files are looked up by name in the asset search path: the exact name first, then the same stem with ".ogg",
// then with ".wav" (so "title.m4a" is served by "title.ogg"). A sound that cannot be found is logged once per
// name ("AUDIO: cannot find sound ...") and plays nothing; playing it still returns a valid effect id.
//
// Output goes to a backend: SdlMixerBackend with a real audio device, RecordingBackend when headless or when
// the device cannot be opened (logged). Volumes are 0..1; muting silences the output without changing the
// volumes the game reads back.
//
// Lowering the effects volume does not reach the one-shot effects started earlier in the same frame: they
// play out at the volume they started with, so a click played just before the game mutes itself is still
// heard. Every other effect, playing or to come, takes the new volume at once. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/audio/AudioBackend.h"

namespace stage {

class RecordingBackend;

class Audio {
  public:
    static Audio& instance();  // recording backend until selectBackend() or setBackend()

    // Backend choice: recording when `headless` or when the audio device cannot be opened, SDL_mixer
    // otherwise.
    static std::unique_ptr<AudioBackend> createBackend(bool headless);
    void selectBackend(bool headless) { setBackend(createBackend(headless)); }
    void setBackend(
        std::unique_ptr<AudioBackend> backend);  // takes ownership; the old one is stopped and dropped
    AudioBackend& backend() { return *backend_; }
    RecordingBackend* recording();  // the backend when it is the recording one, else null

    // Maps an asset name to a readable file path, "" when absent. Default: the asset search path (FileUtils).
    using PathResolver = std::function<std::string(const std::string& name)>;
    void setPathResolver(PathResolver resolver);
    // The file that serves `name` (exact, then stem.ogg, then stem.wav); "" when none.
    std::string resolve(const std::string& name);
    // Seconds of sound in the file that serves `name`, read from its headers (WAV, Ogg Vorbis) once per
    // name; negative when unknown (no such file, another format, cut short), so a caller keeps a time of
    // its own for it.
    double soundDuration(const std::string& name);

    // Music.
    void preloadMusic(const std::string& file);
    void playMusic(const std::string& file, bool loop = false);
    void stopMusic(bool release = false);
    void pauseMusic();
    void resumeMusic();
    void rewindMusic();
    bool willPlayMusic() const;   // a track is started and not stopped (playing or paused)
    bool isMusicPlaying() const;  // playing and not paused
    float getMusicVolume() const { return musicVolume_; }
    void setMusicVolume(float volume);  // clamped to 0..1

    // Effects.
    unsigned playEffect(const std::string& file, bool loop = false);  // a new id, never 0
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    bool isEffectPlaying(unsigned id) const;  // started, neither ended, stopped nor paused (0: false)
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);  // clamped to 0..1
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // Silences the output (the mute setting); the volumes above stay as the game set them.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

    // Closes the audio device (hosts call it before SDL_Quit); later calls go to a recording backend.
    void shutdown();
    // Back to a fresh recording backend, default volumes and resolver, ids from 1 (tests).
    void reset();

  private:
    Audio();
    float clampVolume(float volume, const char* what) const;
    std::string lookUp(const std::string& name);
    std::vector<unsigned>& effectsOfThisFrame();  // one-shot effects started in the current frame

    std::unique_ptr<AudioBackend> backend_;
    PathResolver resolver_;
    std::unordered_map<std::string, std::string> resolved_;  // name -> path ("" when missing)
    std::unordered_map<std::string, double> durations_;      // name -> seconds (negative when unknown)
    std::set<std::string> reportedMissing_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool muted_ = false;
    bool musicStarted_ = false;  // between playMusic and stopMusic
    unsigned nextId_ = 1;
    uint64_t effectsFrame_ = 0;  // the frame effectsOfThisFrame_ belongs to
    std::vector<unsigned> effectsOfThisFrame_;
};

}  // namespace stage
