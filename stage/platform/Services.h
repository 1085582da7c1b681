#pragma once
// Brings up the platform services from the settings, the same way for every host, and shows their state for
// state dumps.
//
// setUpServices():
//   asset_dir  first entry of the FileUtils search path (when set)
//   data_dir   the writable directory (FileUtils, Platform)
//   headless   RecordingPlatform and the recording audio backend; otherwise DesktopPlatform and SDL_mixer
//   (which
//              itself falls back to recording when no audio device opens)
//   ad_request the string Platform::openURL recognises as the advertising request
//   mute       Audio::setMuted
//   seed       the process-wide Random source (when set)
// The promotion endpoint and the frame size are read by the game and the host themselves.

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "stage/audio/AudioBackend.h"
#include "stage/core/Settings.h"
#include "stage/platform/Platform.h"

namespace stage {

class HttpClient;

// A host with a bridge and a sound output of its own (the browser's) passes them in place of the desktop's
// or the recording ones.
void setUpServices(const Settings& settings, std::unique_ptr<Platform> hostPlatform = nullptr,
                   std::unique_ptr<AudioBackend> hostAudio = nullptr);

// {"music": {"file", "loop", "state"}, "music_volume", "effects_volume", "effects": [{"id", "file", "loop",
// "state", "time"}]}; volumes as the game set them (mute aside). Music and effects come from the recording
// backend; with a real device only the volumes are known and the lists are empty.
nlohmann::json dumpAudioState();
// {"opened_urls": [...], "static_calls": [{"class", "method", "signature"}], "shared_images": [paths]}
nlohmann::json dumpPlatformState();
// [{"url", "tag", "state"}], oldest first; the process-wide client when `client` is null.
nlohmann::json dumpHttpState(const HttpClient* client = nullptr);

}  // namespace stage
