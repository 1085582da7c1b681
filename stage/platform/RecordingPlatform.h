#pragma once
// The headless bridge: opens nothing, records every URL, static call and shared picture (Platform keeps the
// records) and logs each one, so state dumps and tests can see what the game asked for.

#include "stage/platform/Platform.h"

namespace stage {

class RecordingPlatform : public Platform {
  public:
    RecordingPlatform() = default;
    const char* name() const override { return "recording"; }

  protected:
    bool launchURL(const std::string& url) override;      // logs "PLATFORM: open URL ... (recorded)"; true
    bool deliverImage(const std::string& path) override;  // logs "PLATFORM: share ... (recorded)"; true
};

}  // namespace stage
