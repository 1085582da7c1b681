/*
 * Splits the response body into two fields in one pass over a running position counter, then trims
 * both by length alone. What comes out is still raw: storeLinkForPackage runs the id check itself
 * and gives an empty link for a bad id, and printableForLog turns bytes into plain ASCII before
 * they are logged.
 */
#include "game/scenes/title/PromotionParser.h"

namespace game {

namespace {

constexpr size_t kNameFirst = 10;  // 1-based positions of the name region
constexpr size_t kNameLast = 46;
// Once the name's comma is seen, the position counter jumps past the name region so that no later byte
// joins the name; it keeps counting from there and so stays beyond the region for any body length.
constexpr size_t kNameClosed = 1000;

}  // namespace

PromotionOffer parsePromotionBody(const uint8_t* body, size_t size) {
    PromotionOffer offer;
    if (body == nullptr || size == 0) return offer;

    size_t j = 0;
    bool started = false;
    size_t count = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(body[i]);
        ++j;
        if (j >= kNameFirst && j <= kNameLast) {
            // The comma is still appended after the jump, so the trim has two bytes to remove: Sky
            // Blocks", becomes Sky Blocks.
            if (c == ',') j = kNameClosed;
            offer.gameName.push_back(c);
        }
        // In {"game":"Sky Blocks","pkg":"skyblocks"} the colon at position 8 is too early to
        // count; the one after "pkg" starts the package, because the jump to 1000 keeps j past the
        // limit.
        if ((c == ':' && j > kNameFirst - 1) || started) {
            started = true;
            ++count;
            if (count > 2) offer.packageId.push_back(c);
        }
    }
    offer.gameName = trimPromotionField(offer.gameName);
    offer.packageId = trimPromotionField(offer.packageId);
    return offer;
}

std::string trimPromotionField(const std::string& field) {
    const size_t length = field.size();
    if (length >= 4) return field.substr(0, length - 2);
    if (length == 3) return std::string{field[0], field[2]};
    return field;
}

std::string checkApplicationId(const std::string& id) {
    if (id.empty()) return "empty";
    if (id.size() > kMaxApplicationIdLength) {
        return "longer than " + std::to_string(kMaxApplicationIdLength) + " bytes";
    }
    for (size_t i = 0; i < id.size(); ++i) {
        const auto c = static_cast<unsigned char>(id[i]);
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '.';
        if (!ok) return "byte " + std::to_string(i + 1) + " is not a letter, digit, '_' or '.'";
    }
    return {};
}

std::string storeLinkForPackage(const std::string& id) {
    if (!checkApplicationId(id).empty()) return {};
    return "market://details?id=" + id;
}

std::string printableForLog(const std::string& bytes, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t shown = bytes.size() < maxBytes ? bytes.size() : maxBytes;
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so both halves index kHex within 0..15; a negative char would not. A newline
        // becomes \x0a, so the output can be four times as long as the bytes shown.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        }
    }
    if (shown < bytes.size()) out += "...";
    return out;
}

}  // namespace game
