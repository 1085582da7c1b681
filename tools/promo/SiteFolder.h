#pragma once
// SiteFolder: the files fezzy-promo serves beside the offer with --site (the web build's page).
//
// A request path names a file under the folder ("/" and paths ending in "/" name that folder's index.html).
// Refused (no file): paths with "..", "." or empty segments, backslashes or control bytes, hidden names
// (a segment starting with "."), anything that is not a regular file, and links that lead out of the
// folder.
//
// Caching: a name that carries its content's hash before the extension (NAME.HEX.EXT with 8 to 64 lower-case
// hex digits, "fezzy.3fa2b1c9.wasm") never changes its bytes and may be kept for a year without asking again;
// every other name is kept only while its ETag still matches ("no-cache").

#include <filesystem>
#include <string>

namespace promo {

class SiteFolder {
  public:
    // `folder` must exist; it is made absolute and canonical here.
    explicit SiteFolder(const std::filesystem::path& folder);

    // The file a decoded request path names; empty when it is refused or absent.
    std::filesystem::path resolve(const std::string& requestPath) const;
    // The Content-Type for a file by its extension (application/octet-stream when unknown).
    static const char* contentType(const std::filesystem::path& file);
    // Whether a file name (no folder) has the form NAME.HEX.EXT above.
    static bool hasContentHash(const std::string& name);
    // The Cache-Control of a file by its name.
    static const char* cacheControl(const std::filesystem::path& file);

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace promo
