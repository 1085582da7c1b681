/*
 * Keeps the promotion URL in one function-local static, first filled from the default Settings and
 * shared by the setter, the getter and the reset.
 */
#include "game/scenes/title/PromotionEndpoint.h"

#include "game/scenes/title/PromotionParser.h"
#include "stage/base/Log.h"
#include "stage/core/Settings.h"

namespace game {

namespace {

std::string& endpoint() {
    static std::string url = stage::Settings{}.promoUrl;
    return url;
}

}  // namespace

bool setPromotionEndpoint(const std::string& url) {
    const std::string why = stage::checkHttpUrl(url);
    if (!why.empty()) {
        stage::logWarning("PROMO: endpoint \"%s\" refused: %s", printableForLog(url, 256).c_str(),
                          why.c_str());
        return false;
    }
    endpoint() = url;
    return true;
}

// The result refers to the live string, so a later set or reset changes what the holder sees.
const std::string& promotionEndpoint() {
    return endpoint();
}

void resetPromotionEndpoint() {
    endpoint() = stage::Settings{}.promoUrl;
}

}  // namespace game
