/*
 * Carries the game's links and pictures out to the browser through inline JavaScript. Two
 * file-local helpers do the work, one opening a tab and one offering a download, and both bridge
 * classes here call them. WebPlatform first maps a link to a web address and passes on only a
 * non-empty result; DesktopPlatform hands its links over unmapped. Failures are logged and come
 * back as false.
 */
#include "hosts/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/scenes/title/PromotionParser.h"
#include "stage/base/Log.h"
#include "stage/core/FileIO.h"
#include "stage/core/Settings.h"
#include "stage/platform/DesktopPlatform.h"

namespace hosts {

namespace {

bool openInBrowser(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        stage::logWarning("PLATFORM: the browser cannot open %s", url.c_str());
        return false;
    }
    // With noopener, window.open returns null even when the tab opens, so its result says nothing;
    // only an exception counts as a refusal.
    const int opened = EM_ASM_INT(
        {
            try {
                window.open(UTF8ToString($0), "_blank", "noopener,noreferrer");
                return 1;
            } catch (e) {
                return 0;
            }
        },
        url.c_str());
    if (!opened) stage::logWarning("PLATFORM: the browser refused to open %s", url.c_str());
    return opened != 0;
}

// Offers the file as a download; false when the browser refused it.
bool downloadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (stage::readRegularFile(path, stage::kMaxPictureFileBytes, bytes, why) != stage::ReadStatus::Ok) {
        stage::logError("PLATFORM: cannot read %s to download it: %s", path.c_str(), why.c_str());
        return false;
    }
    // "/out/a.png" is offered as "a.png"; a path without a slash is used whole.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const int done = EM_ASM_INT(
        {
            try {
                // slice copies the bytes out of the WebAssembly heap, so the Blob stays valid
                // after the vector is freed on return.
                const bytes = HEAPU8.slice($0, $0 + $1);
                const url = URL.createObjectURL(new Blob([bytes], {
                    type:
                        "image/png"
                }));
                const link = document.createElement("a");
                link.href = url;
                link.download = UTF8ToString($2);
                link.style.display = "none";
                document.body.appendChild(link);
                link.click();
                link.remove();
                // The click only starts the download, so the object URL must outlive this call; it
                // is released after 60 seconds.
                setTimeout(
                    function() { URL.revokeObjectURL(url); }, 60000);
                return 1;
            } catch (e) {
                return 0;
            }
        },
        bytes.data(), bytes.size(), name.c_str());
    if (!done) stage::logWarning("PLATFORM: the browser refused to download %s", name.c_str());
    return done != 0;
}

}  // namespace

WebPlatform::WebPlatform(std::string storeWebUrl) : storeWebUrl_(std::move(storeWebUrl)) {}

std::string WebPlatform::browserUrlFor(const std::string& url) const {
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return url;
    static const std::string kStoreLink = "market://details?id=";
    if (url.rfind(kStoreLink, 0) != 0) return {};
    const std::string id = url.substr(kStoreLink.size());
    if (!game::checkApplicationId(id).empty()) return {};
    // Works on a copy, since replace edits in place and the stored template must serve later
    // links.
    std::string web = storeWebUrl_;
    const size_t at = web.find(stage::kStoreIdField);
    if (at == std::string::npos) return {};
    return web.replace(at, std::string(stage::kStoreIdField).size(), id);
}

bool WebPlatform::launchURL(const std::string& url) {
    const std::string web = browserUrlFor(url);
    if (web.empty()) {
        stage::logWarning("PLATFORM: the browser cannot open %s", url.c_str());
        return false;
    }
    if (web != url) stage::logInfo("PLATFORM: %s opens as %s", url.c_str(), web.c_str());
    // The prefix test runs again on the mapped address, so a template that is not http(s) fails
    // there.
    return openInBrowser(web);
}

bool WebPlatform::deliverImage(const std::string& path) {
    if (!downloadFile(path)) return false;
    stage::logInfo("PLATFORM: picture %s offered as a download", path.c_str());
    return true;
}

}  // namespace hosts

// The shared services make the desktop bridge before the web host puts its own in place; in the browser
// there are no opener processes, and its links open in the browser too.
namespace stage {

DesktopPlatform::DesktopPlatform(std::string opener) : opener_(std::move(opener)) {}
DesktopPlatform::~DesktopPlatform() = default;

bool DesktopPlatform::waitForOpeners(double) {
    return true;
}

void DesktopPlatform::reapFinished() {}

// No store mapping here: a market: link fails the prefix test and returns false.
bool DesktopPlatform::launchURL(const std::string& url) {
    return hosts::openInBrowser(url);
}

bool DesktopPlatform::deliverImage(const std::string& path) {
    return hosts::downloadFile(path);
}

std::string DesktopPlatform::picturesFolder() {
    return {};
}

}  // namespace stage
