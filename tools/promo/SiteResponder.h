#pragma once
// SiteResponder: the answers of fezzy-promo --site for the files of a SiteFolder.
//
// Each file goes out with a strong ETag (its content's SHA-256, from ContentHashes), its SiteFolder
// Content-Type and Cache-Control; If-None-Match with a matching tag (or "*") gets 304 with no body. When
// FILE.br or FILE.gz lies beside FILE (no older than it) and Accept-Encoding allows that coding, the copy is
// sent instead, with "Content-Encoding: br" or "gzip" (the higher q-value; br on a tie), the original's
// Content-Type and an ETag of its own ("HASH-br"); every answer for a file that has such a copy says "Vary:
// Accept-Encoding". A request for FILE.gz itself gets that file as it is. One byte range ("Range: bytes=A-B",
// "A-", "-N") gets 206 or 416; HEAD gets the headers alone. Files are sent from disk by the server, never
// read into memory here.

#include <optional>
#include <string>
#include <string_view>

#include "tools/promo/ContentHashes.h"
#include "tools/promo/HttpServer.h"
#include "tools/promo/SiteFolder.h"

namespace promo {

// A request is put off until its file's hash is in; each hash finished asks again for every request put off.
// One asked this many times (its file keeps changing while it is hashed) gets the file without an ETag.
constexpr int kMaxHashAttempts = 64;

class SiteResponder {
  public:
    // Both must outlive the responder.
    SiteResponder(const SiteFolder& site, ContentHashes& hashes) : site_(site), hashes_(hashes) {}

    // The answer to a GET or HEAD of a site path; HttpResponse::later() while the file's hash is worked out.
    HttpResponse answer(const HttpRequest& request) const;

  private:
    const SiteFolder& site_;
    ContentHashes& hashes_;
};

// The q-value (0..1) an Accept-Encoding value gives a content coding ("br", "gzip"), "*" standing for codings
// it does not name; 0 when it refuses the coding or the header is absent (`value` empty).
double acceptedQuality(std::string_view acceptEncoding, std::string_view coding);
// Whether an If-None-Match value names `etag` (compared without any W/ prefix) or is "*".
bool etagMatches(std::string_view ifNoneMatch, std::string_view etag);

struct ByteRange {
    unsigned long long first = 0, length = 0;
};
// A Range header against a body of `size` bytes: nullopt when the answer is the whole body (no header, a
// header that is not one byte range), a range of length 0 when the range cannot be satisfied (416).
std::optional<ByteRange> parseRange(std::string_view range, unsigned long long size);

}  // namespace promo
