#pragma once
// The browser's bridge: an allowed link (http, https; the shared policy in Platform) opens in a new tab with
// no opener, so the page that opened it cannot be reached from the store's page. market: links have no
// opener in a browser and are logged as failed. The advertising request is only recorded and logged, as on
// the desktop. A shared picture is offered as a download: its bytes, read from the in-memory file system,
// become a Blob behind a link with the picture's file name, clicked once and let go.

#include "stage/platform/Platform.h"

namespace hosts {

class WebPlatform : public stage::Platform {
  public:
    const char* name() const override { return "web"; }

  protected:
    bool launchURL(const std::string& url) override;
    bool deliverImage(const std::string& path) override;
};

}  // namespace hosts
