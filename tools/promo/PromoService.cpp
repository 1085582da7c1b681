/*
 * Checks the offer text and loads the service's settings from a JSON file. loadPromoSettings() has
 * the file read under a size bound, parses it and checks it key by key, adding one message per
 * problem to the caller's list so that a single run shows them all. The body goes through
 * checkOfferBody(), where an empty result means acceptable.
 */
#include "tools/promo/PromoService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace promo {

std::string checkOfferBody(const std::string& body) {
    if (body.size() > kMaxBodyBytes) return "longer than " + std::to_string(kMaxBodyBytes) + " bytes";
    if (body.find_first_of("\r\n") != std::string::npos) return "more than one line";
    return {};
}

namespace {

// The whole settings file, or why not: only a regular file (a FIFO or device is never waited on) and at most
// kMaxSettingsBytes.
std::string readSettingsText(const std::string& path, std::string& text) {
    // O_NONBLOCK keeps open() from waiting for a writer on a FIFO. The type is checked on the open
    // descriptor, so it belongs to the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    std::string why;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxSettingsBytes) {
        why = "larger than " + std::to_string(kMaxSettingsBytes) + " bytes";
    } else {
        char buffer[16 * 1024];
        ssize_t n = 0;
        // The size is checked again while reading because the file may grow after fstat(). Text
        // can pass the limit by at most one buffer before the loop ends.
        while (text.size() <= kMaxSettingsBytes && (n = ::read(fd, buffer, sizeof buffer)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        if (n < 0)
            why = std::strerror(errno);
        else if (text.size() > kMaxSettingsBytes)
            why = "larger than " + std::to_string(kMaxSettingsBytes) + " bytes";
    }
    ::close(fd);
    return why;
}

}  // namespace

bool loadPromoSettings(const std::string& path, PromoSettings& settings, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::string text;
    if (const std::string why = readSettingsText(path, text); !why.empty()) {
        errors.push_back("PROMO: cannot read settings file " + path + ": " + why);
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        errors.push_back("PROMO: " + path + " is not valid JSON with an object at the top");
        return false;
    }
    for (const auto& [key, value] : root.items()) {
        if (key == "port") {
            // The type test comes first, as get() throws on a string. 80.0 is refused too, being a
            // float; 0 is allowed.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 65535) {
                errors.push_back("PROMO: \"port\" in " + path + " must be an integer 0..65535");
            } else {
                // Stored at once, so settings may be partly updated even when another key makes
                // the result false.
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
    // Only "body" is required; without "port" the caller's value stays.
    if (!root.contains("body")) errors.push_back("PROMO: " + path + " has no \"body\"");
    // Compares with the count on entry, so messages already in the list do not make this load
    // fail.
    return errors.size() == before;
}

}  // namespace promo
