#pragma once
// The browser's bridge: an allowed link (http, https; the shared policy in Platform) opens in a new tab with
// no opener, so the page that opened it cannot be reached from the store's page. A browser has no opener
// for market: links, so a store link, "market://details?id=ID", opens the store's web page for the same
// application id instead (the store_web_url setting, {id} replaced); any other market: link is logged as
// failed. The advertising request is only recorded and logged, as on the desktop. A shared picture is
// offered as a download: its bytes, read from the in-memory file system, become a Blob behind a link with
// the picture's file name, clicked once and let go.

#include <string>

#include "stage/platform/Platform.h"

namespace hosts {

class WebPlatform : public stage::Platform {
  public:
    // storeWebUrl: an http(s) URL holding {id} once (stage::checkStoreWebUrl).
    explicit WebPlatform(std::string storeWebUrl);
    const char* name() const override { return "web"; }

    // The web page a link opens in a browser: http(s) as it is, a store link through the store's web page;
    // empty when the browser cannot open it.
    std::string browserUrlFor(const std::string& url) const;

  protected:
    bool launchURL(const std::string& url) override;
    bool deliverImage(const std::string& path) override;

  private:
    std::string storeWebUrl_;
};

}  // namespace hosts
