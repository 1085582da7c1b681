// libFuzzer target of the promotion answer's parser: any bytes give a defined result that matches a
// plain re-statement of the byte-position rules, and the store-link and log helpers keep their promises.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/scenes/title/PromotionParser.h"
#include "tests/fuzz/FuzzCheck.h"

using fuzzcheck::check;

namespace {

// The rules again, by search instead of by counting.
game::PromotionOffer expected(const std::string& body) {
    game::PromotionOffer offer;
    if (body.size() > 9) {
        const std::string region = body.substr(9, 37);  // positions 10..46
        const size_t comma = region.find(',');
        offer.gameName = comma == std::string::npos ? region : region.substr(0, comma + 1);
        const size_t colon = body.find(':', 9);
        if (colon != std::string::npos && colon + 2 < body.size()) offer.packageId = body.substr(colon + 2);
    }
    offer.gameName = game::trimPromotionField(offer.gameName);
    offer.packageId = game::trimPromotionField(offer.packageId);
    return offer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so a read past the end is caught by the address sanitizer.
    const std::vector<uint8_t> bytes(data, data + size);
    const game::PromotionOffer offer = game::parsePromotionBody(bytes.data(), bytes.size());
    const std::string body(bytes.begin(), bytes.end());

    const game::PromotionOffer want = expected(body);
    check(offer.gameName == want.gameName);
    check(offer.packageId == want.packageId);
    check(offer.gameName.size() <= 35);
    check(offer.packageId.size() <= size);

    const std::string why = game::checkApplicationId(offer.packageId);
    const std::string link = game::storeLinkForPackage(offer.packageId);
    check(why.empty() == !link.empty());
    if (!link.empty()) {
        check(link == "market://details?id=" + offer.packageId);
        check(offer.packageId.size() <= game::kMaxApplicationIdLength);
        for (char c : offer.packageId) check(c != '%' && c != ' ' && c != '&' && c != '/' && c != ':');
    }

    for (const std::string& field : {offer.gameName, offer.packageId, body}) {
        const std::string shown = game::printableForLog(field);
        check(shown.size() <= 64 * 4 + 3);
        for (char c : shown) check(c >= 0x20 && c < 0x7f);
    }
    return 0;
}
