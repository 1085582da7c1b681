/*
 * Hands the game's sound calls straight to the engine's single stage::Audio instance. Calls that
 * take a file name send it through nameOf() first, so a null pointer becomes a logged warning and
 * an empty name instead of a crash. Nothing is remembered here: music state, volumes and effect
 * ids live in the engine.
 */
#include "game/toolkit/ZavSound.h"

#include <string>

#include "stage/audio/Audio.h"
#include "stage/base/Log.h"

namespace {

stage::Audio& audio() {
    return stage::Audio::instance();
}

// A null name is a caller's slip; the engine gets an empty one, which it reports as a missing sound.
std::string nameOf(const char* file) {
    // Building a std::string from a null pointer is undefined behaviour, so the test has to come
    // before the return below. The caller's request still goes ahead: playEffect(nullptr) logs,
    // then asks the engine for an empty name and returns whatever id it gives.
    if (!file) {
        stage::logWarning("ZavSound: null file name");
        return {};
    }
    return file;
}

}  // namespace

void ZavSound::applyPreloadMusic(const char* file) {
    audio().preloadMusic(nameOf(file));
}
void ZavSound::playMusic(const char* file, bool loop) {
    audio().playMusic(nameOf(file), loop);
}
void ZavSound::playMusic(const char* file) {
    audio().playMusic(nameOf(file), false);
}
void ZavSound::stopMusic(bool release) {
    audio().stopMusic(release);
}
void ZavSound::stopMusic() {
    audio().stopMusic(false);
}
void ZavSound::pauseMusic() {
    audio().pauseMusic();
}
void ZavSound::resumeMusic() {
    audio().resumeMusic();
}
void ZavSound::rewindMusic() {
    audio().rewindMusic();
}
bool ZavSound::checkPlayMusic() {
    return audio().willPlayMusic();
}
bool ZavSound::checkMusicPlaying() {
    return audio().isMusicPlaying();
}
float ZavSound::fetchMusicVolume() {
    return audio().getMusicVolume();
}
// The value is passed on as given, with no clamping here, so the caller keeps it within 0..1.
void ZavSound::applyMusicVolume(float volume) {
    audio().setMusicVolume(volume);
}
float ZavSound::fetchEffectsVolume() {
    return audio().getEffectsVolume();
}
void ZavSound::applyEffectsVolume(float volume) {
    audio().setEffectsVolume(volume);
}
// The id is not stored here; a caller that loses it can end a looping effect only through
// stopAllEffects().
unsigned ZavSound::playEffect(const char* file, bool loop) {
    return audio().playEffect(nameOf(file), loop);
}
unsigned ZavSound::playEffect(const char* file) {
    return audio().playEffect(nameOf(file), false);
}
void ZavSound::pauseEffect(unsigned id) {
    audio().pauseEffect(id);
}
void ZavSound::resumeEffect(unsigned id) {
    audio().resumeEffect(id);
}
void ZavSound::stopEffect(unsigned id) {
    audio().stopEffect(id);
}
bool ZavSound::checkEffectPlaying(unsigned id) {
    return audio().isEffectPlaying(id);
}
void ZavSound::pauseAllEffects() {
    audio().pauseAllEffects();
}
void ZavSound::resumeAllEffects() {
    audio().resumeAllEffects();
}
void ZavSound::stopAllEffects() {
    audio().stopAllEffects();
}
double ZavSound::fetchEffectDuration(const char* file) {
    return audio().soundDuration(nameOf(file));
}
void ZavSound::preloadEffect(const char* file) {
    audio().preloadEffect(nameOf(file));
}
void ZavSound::unloadEffect(const char* file) {
    audio().unloadEffect(nameOf(file));
}
