#pragma once
// ZavSound: the game's calls on the engine's audio facility (one music track, effects by id).
//
// Pure forwarders: none of them looks at the game's sound state `all_sound`. Muting is done with the volumes
// (music 0 and effects 0; unmuting sets effects 1.0 and music 0.3), so scenes play effects freely.
// Volumes are 0..1. Main thread only.

class ZavSound {
  public:
    static void applyPreloadMusic(const char* file);     // loads the track ahead of playing it
    static void playMusic(const char* file, bool loop);  // starts the background track, looping if loop
    static void playMusic(const char* file);             // the same, not looping
    static void stopMusic(bool release);                 // stops; drops its data when release
    static void stopMusic();                             // stops, keeps its data
    static void pauseMusic();
    static void resumeMusic();
    static void rewindMusic();
    static bool checkPlayMusic();     // a track is about to play (started, not stopped)
    static bool checkMusicPlaying();  // a track is playing now
    static float fetchMusicVolume();
    static void applyMusicVolume(float volume);  // 0..1
    static float fetchEffectsVolume();
    static void applyEffectsVolume(float volume);  // 0..1, every effect
    static unsigned playEffect(const char* file,
                               bool loop);         // returns the effect id (keep it to stop a loop)
    static unsigned playEffect(const char* file);  // plays once; returns the effect id
    static void pauseEffect(unsigned id);
    static void resumeEffect(unsigned id);
    static void stopEffect(unsigned id);
    static bool checkEffectPlaying(unsigned id);  // still sounding: not ended, stopped or paused
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void stopAllEffects();
    // Seconds of sound in the effect's file; negative when unknown (no file, or one whose length its
    // headers do not tell).
    static double fetchEffectDuration(const char* file);
    static void preloadEffect(const char* file);
    static void unloadEffect(const char* file);
};
