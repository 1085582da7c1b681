#pragma once
// The headless audio output: plays nothing, logs every call with the virtual time ("AUDIO: [1.250] playEffect
// 3 title.m4a loop=0") and keeps what a state dump shows: the music track, both volumes, every effect still
// playing or paused and the 256 most recently started ones that have finished (so a long run stays small).
// Effects and music whose file length is known (WAV, Ogg Vorbis) end on the virtual clock as a mixer would
// end them; looping ones run until stopped.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "stage/audio/AudioBackend.h"

namespace stage {

class RecordingBackend : public AudioBackend {
  public:
    // One sound as a dump shows it. `state`: "playing", "paused", "stopped", "done" (ended by itself),
    // "missing" (no file found); music also "none" before the first track.
    struct Music {
        std::string file;
        bool loop = false;
        std::string state = "none";
    };
    struct Effect {
        unsigned id = 0;
        std::string file;  // the name the game asked for
        bool loop = false;
        std::string state;
        double time = 0;      // virtual seconds when it was started
        float volume = 1.0f;  // the effects volume it plays at (a spared effect keeps the one it had)
    };

    // `now`: virtual seconds; the process-wide Clock when null.
    explicit RecordingBackend(std::function<double()> now = nullptr);
    const char* name() const override { return "recording"; }

    Music music() const;
    static constexpr size_t kFinishedEffectHistory = 256;
    std::vector<Effect> effects() const;  // in the order they were started (finished ones: the latest 256)
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    const std::deque<std::string>& calls() const { return calls_; }  // the latest calls, oldest first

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
    enum class State { None, Playing, Paused, Stopped, Done, Missing };
    struct Track {
        std::string file;
        std::string path;
        bool loop = false;
        State state = State::None;
        double startedAt = 0;     // virtual time of play
        double playedBefore = 0;  // seconds played before the latest resume
        double resumedAt = 0;
        double duration = -1;  // seconds; negative when unknown
    };
    struct EffectTrack {
        unsigned id;
        Track track;
        float volume;
    };

    double now() const;
    void record(const std::string& call);
    State stateOf(const Track& t) const;  // Playing becomes Done once a known length has been played
    void pause(Track& t);
    void resume(Track& t);
    void start(Track& t, const std::string& name, const std::string& path, bool loop);
    EffectTrack* find(unsigned id);
    const EffectTrack* find(unsigned id) const;
    void forgetOldFinishedEffects();  // keeps kFinishedEffectHistory finished effects, the latest
    static const char* stateName(State s);

    std::function<double()> now_;
    Track music_;
    std::vector<EffectTrack> effects_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::deque<std::string> calls_;
};

}  // namespace stage
