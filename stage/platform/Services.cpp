#include "stage/platform/Services.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <nlohmann/json.hpp>

#include "stage/audio/Audio.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/core/FileUtils.h"
#include "stage/net/HttpClient.h"
#include "stage/platform/DesktopPlatform.h"
#include "stage/platform/RecordingPlatform.h"

namespace stage {

using nlohmann::json;

void setUpServices(const Settings& settings, std::unique_ptr<Platform> hostPlatform,
                   std::unique_ptr<AudioBackend> hostAudio) {
#if defined(__GLIBC__)
    // Pictures decode into buffers of several MB that live only until they reach the GPU. glibc raises its
    // mmap threshold past the first such buffer it frees, and every later one then lands in the heap, where
    // it stays mapped after the free (134 MB against 106 MB through the tour). A fixed threshold keeps large
    // buffers mapped on their own, so they go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    FileUtils* files = FileUtils::getInstance();
    if (!settings.assetDir.empty()) files->addSearchPath(settings.assetDir, true);
    files->setWritablePath(settings.dataDir);

    std::unique_ptr<Platform> platform = std::move(hostPlatform);
    const char* kind = platform ? platform->name() : settings.headless ? "headless" : "desktop";
    if (!platform && settings.headless) platform = std::make_unique<RecordingPlatform>();
    if (!platform) platform = std::make_unique<DesktopPlatform>();
    platform->setAdRequest(settings.adRequest);
    Platform::setInstance(std::move(platform));

    Audio& audio = Audio::instance();
    if (hostAudio) {
        logInfo("AUDIO: playing through the host's %s backend", hostAudio->name());
        audio.setBackend(std::move(hostAudio));
    } else {
        audio.selectBackend(settings.headless);
    }
    audio.setMuted(settings.mute);

    if (settings.seed) Random::instance().seed(*settings.seed);
    logInfo("PLATFORM: %s services; assets %s; writable %s", kind,
            settings.assetDir.empty() ? "(default)" : settings.assetDir.c_str(), settings.dataDir.c_str());
}

json dumpAudioState() {
    Audio& audio = Audio::instance();
    json out;
    json music = {{"file", ""}, {"loop", false}, {"state", "none"}};
    json effects = json::array();
    if (RecordingBackend* rec = audio.recording()) {
        const RecordingBackend::Music m = rec->music();
        music = {{"file", m.file}, {"loop", m.loop}, {"state", m.state}};
        for (const RecordingBackend::Effect& e : rec->effects())
            effects.push_back(
                {{"id", e.id}, {"file", e.file}, {"loop", e.loop}, {"state", e.state}, {"time", e.time}});
    }
    out["music"] = music;
    out["music_volume"] = audio.getMusicVolume();
    out["effects_volume"] = audio.getEffectsVolume();
    out["effects"] = effects;
    return out;
}

json dumpPlatformState() {
    const Platform& platform = Platform::instance();
    json calls = json::array();
    for (const Platform::StaticCall& c : platform.staticCalls())
        calls.push_back({{"class", c.className}, {"method", c.method}, {"signature", c.signature}});
    return {{"opened_urls", platform.openedUrls()},
            {"static_calls", calls},
            {"shared_images", platform.sharedImages()}};
}

json dumpHttpState(const HttpClient* client) {
    const HttpClient* c = client ? client : HttpClient::getInstance();
    json out = json::array();
    for (const HttpClient::RequestInfo& r : c->requests())
        out.push_back({{"url", r.url}, {"tag", r.tag}, {"state", r.state}});
    return out;
}

}  // namespace stage
