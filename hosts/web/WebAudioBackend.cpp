/*
 * Forwards each sound call to the page's Module.fezzyAudio object through inline JavaScript. The
 * class holds no playback state of its own, so the questions about what is playing are put to the
 * page each time. When the page object is absent, commands do nothing and those questions answer
 * false. Sounds are addressed by file path when loaded or started, and effects afterwards by the
 * caller's id.
 */
#include "hosts/web/WebAudioBackend.h"

#include <emscripten/emscripten.h>

#include "stage/audio/SdlMixerBackend.h"

namespace stage {

// There is no SDL_mixer in the browser; the web host installs WebAudioBackend itself.
std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    error = "no SDL_mixer in the browser";
    return nullptr;
}

}  // namespace stage

namespace hosts {

WebAudioBackend::WebAudioBackend() = default;

WebAudioBackend::~WebAudioBackend() {
    // The page object is not owned by this one and can outlive it, so sounds left running would
    // play on.
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.stopAll();
    });
}

void WebAudioBackend::preloadMusic(const std::string&, const std::string& path) {
    if (path.empty()) return;
    // EM_ASM runs at once on the calling thread and UTF8ToString makes a JavaScript string, so the
    // page may keep the path after this call returns.
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.preload(UTF8ToString($0));
        },
        path.c_str());
}

void WebAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
    if (path.empty()) return;
    // The bool crosses over as the number 0 or 1; the double negation turns it back into a
    // JavaScript boolean.
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.playMusic(UTF8ToString($0), !!$1);
        },
        path.c_str(), loop);
}

// The release flag has no effect here: the page gets the same call either way.
void WebAudioBackend::stopMusic(bool) {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.stopMusic();
    });
}

void WebAudioBackend::pauseMusic() {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.pauseMusic();
    });
}

void WebAudioBackend::resumeMusic() {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.resumeMusic();
    });
}

void WebAudioBackend::rewindMusic() {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.rewindMusic();
    });
}

bool WebAudioBackend::isMusicPlaying() const {
    // EM_ASM_INT hands back an integer, so the truth value is mapped to 1 or 0 and compared again
    // here.
    return EM_ASM_INT({ return Module.fezzyAudio && Module.fezzyAudio.isMusicPlaying() ? 1 : 0; }) != 0;
}

void WebAudioBackend::setMusicVolume(float volume) {
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.setMusicVolume($0);
        },
        volume);
}

void WebAudioBackend::playEffect(unsigned id, const std::string&, const std::string& path, bool loop) {
    // With an empty path nothing is started under this id, though the caller may still use the id
    // in later calls.
    if (path.empty()) return;
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.playEffect($0, UTF8ToString($1), !!$2);
        },
        id, path.c_str(), loop);
}

void WebAudioBackend::pauseEffect(unsigned id) {
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.pauseEffect($0);
        },
        id);
}

void WebAudioBackend::resumeEffect(unsigned id) {
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.resumeEffect($0);
        },
        id);
}

void WebAudioBackend::stopEffect(unsigned id) {
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.stopEffect($0);
        },
        id);
}

bool WebAudioBackend::isEffectPlaying(unsigned id) const {
    return EM_ASM_INT({ return Module.fezzyAudio && Module.fezzyAudio.isEffectPlaying($0) ? 1 : 0; }, id) !=
           0;
}

void WebAudioBackend::pauseAllEffects() {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.pauseAllEffects();
    });
}

void WebAudioBackend::resumeAllEffects() {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.resumeAllEffects();
    });
}

void WebAudioBackend::stopAllEffects() {
    EM_ASM({
        if (Module.fezzyAudio) Module.fezzyAudio.stopAllEffects();
    });
}

void WebAudioBackend::setEffectsVolume(float volume) {
    // The empty list means no effect is spared; it is the same page function as in
    // setEffectsVolumeSparing.
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.setEffectsVolume($0, []);
        },
        volume);
}

void WebAudioBackend::setEffectsVolumeSparing(float volume, const std::vector<unsigned>& spared) {
    // $1 is a byte address, while HEAPU32 is indexed in 4-byte words, hence the shift: ids at
    // address 4096 start at index 1024, and three of them are read from 1024 to 1026. They are
    // copied into a JavaScript array, so the page never holds on to the vector's memory. For an
    // empty vector the loop does not run and the pointer is not used.
    EM_ASM(
        {
            if (!Module.fezzyAudio) return;
            var ids = [];
            for (var i = 0; i < $2; ++i) ids.push(HEAPU32[($1 >> 2) + i]);
            Module.fezzyAudio.setEffectsVolume($0, ids);
        },
        volume, spared.data(), static_cast<int>(spared.size()));
}

void WebAudioBackend::preloadEffect(const std::string&, const std::string& path) {
    if (path.empty()) return;
    // Effects and music share one page preload, keyed by path alone.
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.preload(UTF8ToString($0));
        },
        path.c_str());
}

void WebAudioBackend::unloadEffect(const std::string&, const std::string& path) {
    if (path.empty()) return;
    // The path must be spelled as it was for preloadEffect, since it is all the page receives to
    // find the sound.
    EM_ASM(
        {
            if (Module.fezzyAudio) Module.fezzyAudio.unload(UTF8ToString($0));
        },
        path.c_str());
}

}  // namespace hosts
