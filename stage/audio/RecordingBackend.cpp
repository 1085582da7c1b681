/*
 * Simulates playback without a timer: a sound's position is worked out from clock readings
 * whenever its state is asked for. start(), pause() and resume() keep the times in a Track, and
 * stateOf() derives from them whether the sound has ended. A stored Playing may therefore be out
 * of date, so code that needs the current state goes through stateOf(). Commands are first written
 * to the call history by record(), then applied to the music track or to the effects, which are
 * kept in start order.
 */
#include "stage/audio/RecordingBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "stage/audio/SoundFile.h"
#include "stage/base/Clock.h"
#include "stage/base/Log.h"

namespace stage {
namespace {

constexpr size_t kCallHistory = 1024;

std::string fmt(const char* format, ...) STAGE_PRINTF(1, 2);
// Text beyond 511 characters is cut off, so a very long file name shortens the logged line.
std::string fmt(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

RecordingBackend::RecordingBackend(std::function<double()> now) : now_(std::move(now)) {}

double RecordingBackend::now() const {
    return now_ ? now_() : Clock::instance().now();
}

void RecordingBackend::record(const std::string& call) {
    const std::string line = fmt("[%.3f] %s", now(), call.c_str());
    logDebug("AUDIO: %s", line.c_str());
    calls_.push_back(line);
    if (calls_.size() > kCallHistory) calls_.pop_front();
}

const char* RecordingBackend::stateName(State s) {
    switch (s) {
        case State::None:
            return "none";
        case State::Playing:
            return "playing";
        case State::Paused:
            return "paused";
        case State::Stopped:
            return "stopped";
        case State::Done:
            return "done";
        case State::Missing:
            return "missing";
    }
    return "?";
}

// Done is computed here, not stored. A 2 s sound started at 10, paused at 10.5 and resumed at 20
// has playedBefore 0.5 and ends at 21.5, where 0.5 + (21.5 - 20) reaches 2. A negative duration is
// an unknown length, so such a sound, like a looping one, does not end by itself.
RecordingBackend::State RecordingBackend::stateOf(const Track& t) const {
    if (t.state == State::Playing && !t.loop && t.duration >= 0 &&
        t.playedBefore + (now() - t.resumedAt) >= t.duration)
        return State::Done;
    return t.state;
}

void RecordingBackend::start(Track& t, const std::string& name, const std::string& path, bool loop) {
    t.file = name;
    t.path = path;
    t.loop = loop;
    t.state = path.empty() ? State::Missing : State::Playing;
    t.startedAt = t.resumedAt = now();
    t.playedBefore = 0;
    std::string problem;
    t.duration = path.empty() ? -1 : soundFileDuration(path, &problem);
    // What the mixer would refuse to decode is reported here too, so a headless run shows a broken file.
    const auto endsWith = [&path](const char* ext) {
        const size_t n = std::strlen(ext);
        return path.size() >= n && path.compare(path.size() - n, n, ext) == 0;
    };
    // Only these two formats can be measured, so a negative length with another extension says
    // nothing about the file and is not reported.
    if (!path.empty() && t.duration < 0 && (endsWith(".ogg") || endsWith(".wav"))) {
        if (soundFileCutShort(path))
            logError("AUDIO: %s cannot be played whole: %s", path.c_str(), problem.c_str());
        else
            logError("AUDIO: cannot decode %s: %s", path.c_str(), problem.c_str());
    }
}

void RecordingBackend::pause(Track& t) {
    // Settles an ended sound as Done first; otherwise pausing it would make it Paused and a resume
    // could revive it. A second pause returns at the check below, so the played time is not added
    // twice.
    t.state = stateOf(t);
    if (t.state != State::Playing) return;
    t.playedBefore += now() - t.resumedAt;
    t.state = State::Paused;
}

void RecordingBackend::resume(Track& t) {
    // Moving resumedAt on a sound that is already playing would lose the time played since its
    // last resume.
    if (t.state != State::Paused) return;
    t.resumedAt = now();
    t.state = State::Playing;
}

// The pointer holds only until the next playEffect(), which may grow or prune effects_. An id that
// was pruned or never started gives null, and the callers then do nothing.
RecordingBackend::EffectTrack* RecordingBackend::find(unsigned id) {
    for (EffectTrack& e : effects_)
        if (e.id == id) return &e;
    return nullptr;
}

const RecordingBackend::EffectTrack* RecordingBackend::find(unsigned id) const {
    for (const EffectTrack& e : effects_)
        if (e.id == id) return &e;
    return nullptr;
}

bool RecordingBackend::isEffectPlaying(unsigned id) const {
    const EffectTrack* e = find(id);
    return e && stateOf(e->track) == State::Playing;
}

RecordingBackend::Music RecordingBackend::music() const {
    return {music_.file, music_.loop, stateName(stateOf(music_))};
}

std::vector<RecordingBackend::Effect> RecordingBackend::effects() const {
    std::vector<Effect> out;
    out.reserve(effects_.size());
    for (const EffectTrack& e : effects_)
        out.push_back(
            {e.id, e.track.file, e.track.loop, stateName(stateOf(e.track)), e.track.startedAt, e.volume});
    return out;
}

void RecordingBackend::preloadMusic(const std::string& name, const std::string& path) {
    record("preloadMusic " + name);
}

void RecordingBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    record(fmt("playMusic %s loop=%d", name.c_str(), loop ? 1 : 0));
    start(music_, name, path, loop);
}

void RecordingBackend::stopMusic(bool release) {
    record(fmt("stopMusic release=%d", release ? 1 : 0));
    const State s = stateOf(music_);
    if (s == State::Playing || s == State::Paused) music_.state = State::Stopped;
}

void RecordingBackend::pauseMusic() {
    record("pauseMusic");
    pause(music_);
}

void RecordingBackend::resumeMusic() {
    record("resumeMusic");
    resume(music_);
}

void RecordingBackend::rewindMusic() {
    record("rewindMusic");
    const State s = stateOf(music_);
    if (s == State::None || s == State::Missing) return;
    music_.playedBefore = 0;
    music_.resumedAt = now();
    // Matters when pause() has already stored Done; a track that simply ran out still has Playing
    // stored and restarts from the times set above.
    if (s == State::Done) music_.state = State::Playing;  // a mixer restarts an ended track on rewind
}

bool RecordingBackend::isMusicPlaying() const {
    return stateOf(music_) == State::Playing;
}

void RecordingBackend::setMusicVolume(float volume) {
    record(fmt("setMusicVolume %.3f", volume));
    musicVolume_ = volume;
}

void RecordingBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop) {
    record(
        fmt("playEffect %u %s loop=%d%s", id, name.c_str(), loop ? 1 : 0, path.empty() ? " (missing)" : ""));
    // The entry is added first because start() fills it in place, and it takes the effects volume
    // of this moment. Pruning comes last, as it may rebuild the vector; a missing file counts as
    // finished there.
    effects_.push_back({id, {}, effectsVolume_});
    start(effects_.back().track, name, path, loop);
    forgetOldFinishedEffects();
}

void RecordingBackend::forgetOldFinishedEffects() {
    size_t finished = 0;
    for (const EffectTrack& e : effects_) {
        const State s = stateOf(e.track);
        finished += s != State::Playing && s != State::Paused;
    }
    if (finished <= kFinishedEffectHistory) return;
    // With 258 finished and 3 playing effects, drop is 2: the second pass skips the first two
    // finished entries, the oldest because the list is in start order, and keeps the other 259.
    size_t drop = finished - kFinishedEffectHistory;  // the oldest ones go
    std::vector<EffectTrack> kept;
    kept.reserve(effects_.size() - drop);
    for (EffectTrack& e : effects_) {
        const State s = stateOf(e.track);
        if (drop > 0 && s != State::Playing && s != State::Paused) {
            --drop;
            continue;
        }
        kept.push_back(std::move(e));
    }
    effects_ = std::move(kept);
}

void RecordingBackend::pauseEffect(unsigned id) {
    record(fmt("pauseEffect %u", id));
    if (EffectTrack* e = find(id)) pause(e->track);
}

void RecordingBackend::resumeEffect(unsigned id) {
    record(fmt("resumeEffect %u", id));
    if (EffectTrack* e = find(id)) resume(e->track);
}

void RecordingBackend::stopEffect(unsigned id) {
    record(fmt("stopEffect %u", id));
    if (EffectTrack* e = find(id)) {
        const State s = stateOf(e->track);
        if (s == State::Playing || s == State::Paused) e->track.state = State::Stopped;
    }
}

void RecordingBackend::pauseAllEffects() {
    record("pauseAllEffects");
    for (EffectTrack& e : effects_) pause(e.track);
}

// Effects that were paused one by one resume here as well.
void RecordingBackend::resumeAllEffects() {
    record("resumeAllEffects");
    for (EffectTrack& e : effects_) resume(e.track);
}

void RecordingBackend::stopAllEffects() {
    record("stopAllEffects");
    for (EffectTrack& e : effects_) {
        const State s = stateOf(e.track);
        if (s == State::Playing || s == State::Paused) e.track.state = State::Stopped;
    }
}

void RecordingBackend::setEffectsVolume(float volume) {
    setEffectsVolumeSparing(volume, {});
}

void RecordingBackend::setEffectsVolumeSparing(float volume, const std::vector<unsigned>& spared) {
    std::string sparedIds;
    // At volume 0, ids 3 and 4 give "setEffectsVolume 0.000 sparing 3,4"; an empty list adds
    // nothing.
    for (unsigned id : spared) sparedIds += (sparedIds.empty() ? " sparing " : ",") + std::to_string(id);
    record(fmt("setEffectsVolume %.3f%s", volume, sparedIds.c_str()));
    effectsVolume_ = volume;
    for (EffectTrack& e : effects_) {
        const State s = stateOf(e.track);
        // A paused effect can still be resumed, so it is spared too; a finished one takes the new
        // volume even when listed.
        const bool sounding = s == State::Playing || s == State::Paused;
        const bool spare = sounding && std::find(spared.begin(), spared.end(), e.id) != spared.end();
        if (!spare) e.volume = volume;
    }
}

void RecordingBackend::preloadEffect(const std::string& name, const std::string& path) {
    record("preloadEffect " + name);
}

void RecordingBackend::unloadEffect(const std::string& name, const std::string& path) {
    record("unloadEffect " + name);
    for (EffectTrack& e : effects_) {
        const State s = stateOf(e.track);
        // Compared by path because two names can be served by one file, such as title.m4a and
        // title.ogg.
        if (e.track.path == path && !path.empty() && (s == State::Playing || s == State::Paused))
            e.track.state = State::Stopped;
    }
}

}  // namespace stage
