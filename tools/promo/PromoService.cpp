/*
 * Loads the service's settings from JSON and checks them key by key, gathering the problems so one
 * run can report several, though an unreadable or malformed file ends the load at once.
 */
#include "tools/promo/PromoService.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace promo {

std::string checkOfferBody(const std::string& body) {
    if (body.size() > kMaxBodyBytes) return "longer than " + std::to_string(kMaxBodyBytes) + " bytes";
    if (body.find_first_of("\r\n") != std::string::npos) return "more than one line";
    return {};
}

bool loadPromoSettings(const std::string& path, PromoSettings& settings, std::vector<std::string>& errors) {
    // The caller's list may already hold lines, so success means that none were added here.
    const size_t before = errors.size();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back("PROMO: cannot read settings file " + path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad syntax or an empty file gives a discarded value, tested next.
    const nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        errors.push_back("PROMO: " + path + " is not valid JSON with an object at the top");
        return false;
    }
    // Good values are stored as they are met, so a failed load can leave settings partly changed.
    for (const auto& [key, value] : root.items()) {
        if (key == "port") {
            // Compared as long long before narrowing: 4294967376 would become port 80 in a 32-bit
            // int.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 65535) {
                errors.push_back("PROMO: \"port\" in " + path + " must be an integer 0..65535");
            } else {
                settings.port = value.get<int>();
            }
        } else if (key == "body") {
            const std::string why =
                value.is_string() ? checkOfferBody(value.get<std::string>()) : "not a string";
            if (!why.empty()) {
                errors.push_back("PROMO: \"body\" in " + path + ": " + why);
            } else {
                settings.body = value.get<std::string>();
            }
        } else {
            errors.push_back("PROMO: unknown key \"" + key + "\" in " + path);
        }
    }
    // An absent port keeps the value passed in, but body is required, though it may be empty.
    if (!root.contains("body")) errors.push_back("PROMO: " + path + " has no \"body\"");
    return errors.size() == before;
}

}  // namespace promo
