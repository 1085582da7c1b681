#pragma once
// SiteFolder: the files fezzy-promo serves beside the offer with --site (the web build's page).
//
// A request path names a file under the folder ("/" and paths ending in "/" name that folder's index.html).
// Refused (no file): paths with "..", "." or empty segments, backslashes or control bytes, hidden names
// (a segment starting with "."), anything that is not a regular file, and links that lead out of the
// folder.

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

    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace promo
