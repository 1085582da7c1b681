/*
 * Holds the one active platform object and the checks shared by its implementations. Requests to
 * open links, call static methods or share pictures enter through public methods that record them
 * and then pass them to overridable hooks, whose versions here only log. A link must pass
 * checkOpenableUrl() before launchURL() sees it, unless it equals the advertising request. The
 * records pile up until clearRecords() is called.
 */
#include "stage/platform/Platform.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "stage/base/Log.h"
#include "stage/core/FileIO.h"
#include "stage/core/FileUtils.h"
#include "stage/core/Settings.h"
#include "stage/platform/RecordingPlatform.h"

namespace stage {
namespace {

// A URL of exactly 2048 bytes passes and 2049 is refused. The refusal text in checkOpenableUrl()
// spells the number out, so change both together; printable() cuts its output at the same length.
constexpr size_t kMaxUrlLength = 2048;

// A static inside the function is built on first use, so the slot is ready even when called during
// another file's static initialisation.
std::unique_ptr<Platform>& slot() {
    static std::unique_ptr<Platform> platform;
    return platform;
}

// URLs can come from the network (the store link carries a package id from the promotion response), so the
// log shows them with anything unprintable masked.
std::string printable(const std::string& s) {
    std::string out;
    const size_t n = std::min(s.size(), kMaxUrlLength);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes of 0x80 and above pass unchanged, so UTF-8 text stays readable in the log.
        out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
    }
    if (s.size() > n) out += "...";
    return out;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

// Without an installed platform the first call creates a RecordingPlatform, so callers get a valid
// object each time.
Platform& Platform::instance() {
    std::unique_ptr<Platform>& p = slot();
    if (!p) p = std::make_unique<RecordingPlatform>();
    return *p;
}

// The previous platform is destroyed here, so references obtained from instance() before must not
// be used afterwards. Passing null makes the next instance() call create a new RecordingPlatform.
void Platform::setInstance(std::unique_ptr<Platform> platform) {
    slot() = std::move(platform);
}

Platform::Platform() : adRequest_(Settings().adRequest) {}

Platform::~Platform() = default;

const char* Platform::outcomeName(UrlOutcome outcome) {
    switch (outcome) {
        case UrlOutcome::Opened:
            return "opened";
        case UrlOutcome::Advertising:
            return "advertising";
        case UrlOutcome::Refused:
            return "refused";
        case UrlOutcome::Failed:
            return "failed";
    }
    return "?";
}

// Returns the reason for a refusal, or an empty string when the URL may be opened. The scheme list
// is closed: a "file:" link, for example, falls through to the last line.
std::string Platform::checkOpenableUrl(const std::string& url) {
    if (url.empty()) return "empty URL";
    if (url.size() > kMaxUrlLength) return "URL longer than 2048 bytes";
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "URL contains spaces or control characters";
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://") ||
        startsWithNoCase(url, "market:"))
        return {};
    return "only http, https and market links are opened";
}

bool Platform::openURL(const std::string& url) {
    // This comes before the URL check because the request need not be an openable link. An empty
    // adRequest_ is excluded, so an empty URL is refused below instead of counting as advertising.
    if (!adRequest_.empty() && url == adRequest_) {
        urls_.push_back({url, UrlOutcome::Advertising});
        handleAdRequest(url);
        return true;
    }
    if (const std::string why = checkOpenableUrl(url); !why.empty()) {
        urls_.push_back({url, UrlOutcome::Refused});
        logWarning("PLATFORM: refusing to open \"%s\": %s", printable(url).c_str(), why.c_str());
        return false;
    }
    const bool opened = launchURL(url);
    // Recorded after the launch because the outcome is part of the entry; every path through this
    // method adds exactly one record.
    urls_.push_back({url, opened ? UrlOutcome::Opened : UrlOutcome::Failed});
    return opened;
}

bool Platform::callStaticMethod(const std::string& className, const std::string& method,
                                const std::string& signature) {
    calls_.push_back({className, method, signature});
    // The hook receives a reference into calls_, so an override must not call clearRecords() while
    // still using it.
    return invokeStaticMethod(calls_.back());
}

bool Platform::shareImage(const std::string& path) {
    // Recorded before the check, so the list also holds paths that turn out to be unreadable.
    shared_.push_back(path);
    if (path.empty() || !isFileReadable(path)) {
        logError("PLATFORM: cannot share \"%s\": no such picture", printable(path).c_str());
        return false;
    }
    return deliverImage(path);
}

bool Platform::deliverImage(const std::string& path) {
    logWarning("PLATFORM: %s has nowhere to put the picture %s", name(), printable(path).c_str());
    return false;
}

void Platform::handleAdRequest(const std::string& request) {
    logInfo(
        "PLATFORM: advertising request \"%s\" recorded; there is no advertising network here, nothing opened",
        printable(request).c_str());
}

bool Platform::invokeStaticMethod(const StaticCall& call) {
    logInfo("PLATFORM: static call %s.%s%s recorded; there is no activity here",
            printable(call.className).c_str(), printable(call.method).c_str(),
            printable(call.signature).c_str());
    // False tells the caller that nothing was run; the call is still in the records.
    return false;
}

std::string Platform::getWritablePath() {
    return FileUtils::getInstance()->getWritablePath();
}

void Platform::setWritablePath(const std::string& directory) {
    if (directory.empty()) {
        logWarning("PLATFORM: ignoring an empty writable directory");
        return;
    }
    FileUtils::getInstance()->setWritablePath(directory);
}

bool Platform::isFileReadable(const std::string& path) const {
    if (path.empty()) return false;
    std::string why;
    // Callers learn only yes or no; the explanation in why is dropped.
    return checkRegularFile(path, SIZE_MAX, why) == ReadStatus::Ok;
}

// Applies from the next openURL() on; an empty string switches the advertising match off.
void Platform::setAdRequest(const std::string& request) {
    adRequest_ = request;
}

// Despite the name this lists every URL asked for, in order, including refused and failed ones and
// advertising requests.
std::vector<std::string> Platform::openedUrls() const {
    std::vector<std::string> out;
    out.reserve(urls_.size());
    for (const UrlRecord& r : urls_) out.push_back(r.url);
    return out;
}

// Clears the history only; the advertising request and the writable path stay as set.
void Platform::clearRecords() {
    urls_.clear();
    calls_.clear();
    shared_.clear();
}

}  // namespace stage
