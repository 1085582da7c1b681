#include "hosts/web/WebPlatform.h"

#include <emscripten/emscripten.h>

#include "stage/base/Log.h"
#include "stage/platform/DesktopPlatform.h"

namespace hosts {

namespace {

bool openInBrowser(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        stage::logWarning("PLATFORM: the browser cannot open %s", url.c_str());
        return false;
    }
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

}  // namespace

bool WebPlatform::launchURL(const std::string& url) {
    return openInBrowser(url);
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

bool DesktopPlatform::launchURL(const std::string& url) {
    return hosts::openInBrowser(url);
}

}  // namespace stage

namespace hosts {}  // namespace hosts
