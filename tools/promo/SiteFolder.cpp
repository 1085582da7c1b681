/*
 * Turns request paths into files on disk and picks the headers that follow from a file's name
 * alone. The constructor fixes the folder in resolved form, and resolve relies on that: it
 * resolves each candidate the same way and compares the two paths. The static helpers work on the
 * name only and touch neither the disk nor the stored folder.
 */
#include "tools/promo/SiteFolder.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace promo {

namespace fs = std::filesystem;

SiteFolder::SiteFolder(const fs::path& folder) {
    std::error_code ec;
    folder_ = fs::canonical(folder, ec);
    if (ec) folder_ = fs::absolute(folder).lexically_normal();
}

fs::path SiteFolder::resolve(const std::string& requestPath) const {
    if (requestPath.empty() || requestPath.front() != '/') return {};
    std::string relative = requestPath.substr(1);
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    for (const char c : relative)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return {};
    // Every segment a plain visible name: no "", ".", ".." or hidden file.
    size_t start = 0;
    // For "a/b.js" the segments start at 0 and 2; the last find gives npos, min turns it into the
    // size 6, and start becomes 7, which ends the loop.
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string_view segment(relative.data() + start, end - start);
        if (segment.empty() || segment.front() == '.') return {};
        start = end + 1;
    }
    std::error_code ec;
    // canonical follows links and fails for an absent file, so the check below sees the real
    // target instead of the name that was asked for.
    const fs::path file = fs::canonical(folder_ / relative, ec);
    if (ec || !fs::is_regular_file(file, ec)) return {};
    // A link may point anywhere; only what lies inside the folder is the site's.
    const auto [f, p] = std::mismatch(folder_.begin(), folder_.end(), file.begin(), file.end());
    // Whole path components are compared, so with the folder /srv/site a file in /srv/site-old is
    // refused although its text begins the same way.
    if (f != folder_.end()) return {};
    return file;
}

const char* SiteFolder::contentType(const fs::path& file) {
    // Lower-cased first because the table is matched exactly: "LOGO.PNG" is found as ".png".
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct Type {
        const char* ext;
        const char* type;
    };
    static constexpr Type kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
    };
    for (const Type& t : kTypes)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

bool SiteFolder::hasContentHash(const std::string& name) {
    const size_t extDot = name.rfind('.');
    // A dot at position 0 is refused here so that extDot - 1 below cannot wrap around.
    if (extDot == std::string::npos || extDot == 0 || extDot + 1 == name.size()) return false;
    const size_t hashDot = name.rfind('.', extDot - 1);
    if (hashDot == std::string::npos || hashDot == 0) return false;
    // In "fezzy.3fa2b1c9.wasm" the dots are at 5 and 14, which leaves 14 - 5 - 1 = 8 digits.
    const size_t digits = extDot - hashDot - 1;
    if (digits < 8 || digits > 64) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(hashDot) + 1,
                       name.begin() + static_cast<std::ptrdiff_t>(extDot),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

const char* SiteFolder::cacheControl(const fs::path& file) {
    return hasContentHash(file.filename().string()) ? "public, max-age=31536000, immutable" : "no-cache";
}

}  // namespace promo
