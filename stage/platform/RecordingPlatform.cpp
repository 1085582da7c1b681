#include "stage/platform/RecordingPlatform.h"

#include "stage/base/Log.h"

namespace stage {

bool RecordingPlatform::launchURL(const std::string& url) {
    // The policy in Platform already refused anything unprintable.
    logInfo("PLATFORM: open URL %s (recorded, not opened)", url.c_str());
    return true;
}

bool RecordingPlatform::deliverImage(const std::string& path) {
    logInfo("PLATFORM: share picture %s (recorded, not handed out)", path.c_str());
    return true;
}

}  // namespace stage
