#pragma once
// The promotion service endpoint the title scene asks (the promo_url setting).
//
// Hosts pass the resolved setting once at start-up; until then the built-in default applies
// ("http://127.0.0.1:8642/TolvanService.aspx", the local fezzy-promo). Main thread only.

#include <string>

namespace game {

// Sets the endpoint for every title scene built from now on; a URL that is not http or https is refused
// (logged) and the endpoint stays as it was. Returns whether it was taken.
bool setPromotionEndpoint(const std::string& url);
// The endpoint in use.
const std::string& promotionEndpoint();
// Back to the built-in default (tests).
void resetPromotionEndpoint();

}  // namespace game
