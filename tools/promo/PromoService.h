#pragma once
// fezzy-promo: the local promotion service the title scene asks for an offer.
//
// It answers GET (and HEAD) "/TolvanService.aspx" with the one-line offer body of its settings file, as plain
// text, other methods there with 405, and every other path with 404 (or a site file, see SiteResponder). It
// listens on 127.0.0.1 only (HttpServer).
//
// Settings file (JSON):
//   port  integer 0..65535   the port to listen on (default 8642; 0 picks a free one)
//   body  string, one line   the offer, for example {"game":"Sky Blocks","pkg":"skyblocks"}
// Unknown keys and bad values are reported by name and the service does not start; so is a settings file
// that is not a regular file or is larger than kMaxSettingsBytes.

#include <cstdint>
#include <string>
#include <vector>

namespace promo {

constexpr const char* kServicePath = "/TolvanService.aspx";
constexpr int kDefaultPort = 8642;
constexpr size_t kMaxBodyBytes = 64 * 1024;
// The settings file is read only if it is a regular file of at most this size.
constexpr size_t kMaxSettingsBytes = 1024 * 1024;

struct PromoSettings {
    int port = kDefaultPort;
    std::string body;
};

// Reads a settings file into `settings`; false with one line per problem in `errors`
// ("PROMO: unknown key \"colour\" in promo.json").
bool loadPromoSettings(const std::string& path, PromoSettings& settings, std::vector<std::string>& errors);
// Why a body cannot be served ("" when it can): one line (no CR or LF), at most kMaxBodyBytes.
std::string checkOfferBody(const std::string& body);

}  // namespace promo
