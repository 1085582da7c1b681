/*
 * Answers requests for site files: it opens the original, weighs its precompressed copies against
 * Accept-Encoding, and settles validation and ranges on the one chosen. Size, time and the handle
 * that is sent come from a single open, so they describe the same file even if its name is
 * replaced meanwhile. While the hash is unknown the request is put off, until its attempts run
 * out. The header parsers below cut one item at a time off the front of a string view and copy no
 * text.
 */
#include "tools/promo/SiteResponder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace promo {

namespace fs = std::filesystem;

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The sizes are compared first because std::equal takes no end for b. The casts matter as tolower
// is undefined for negative char values.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "q=0.5" -> 0.5; a missing q is 1, a malformed one refuses.
double quality(std::string_view params) {
    while (!params.empty()) {
        const size_t semi = std::min(params.find(';'), params.size());
        const std::string_view param = trim(params.substr(0, semi));
        // After the last parameter semi equals the size, so the clamp empties the view and the
        // loop ends.
        params.remove_prefix(std::min(semi + 1, params.size()));
        if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') continue;
        const std::string_view number = param.substr(2);
        // Five characters allow three decimals, as in "0.125". Returning 0 makes a malformed
        // weight count as a refusal of the coding.
        if (number.empty() || number.size() > 5 || (number[0] != '0' && number[0] != '1')) return 0;
        if (number.size() > 1 && number[1] != '.') return 0;
        double value = number[0] - '0', scale = 0.1;
        // Starts after the point: "0.75" adds 7 * 0.1 and then 5 * 0.01.
        for (size_t i = 2; i < number.size(); ++i, scale /= 10) {
            if (number[i] < '0' || number[i] > '9') return 0;
            value += (number[i] - '0') * scale;
        }
        // The digit check lets "1.5" through, so the result is capped to keep it within 0 to 1.
        return std::min(value, 1.0);
    }
    return 1;
}

struct Representation {
    fs::path file;
    FileHandle handle;
    unsigned long long size = 0;
    long long mtimeNs = 0;
};

// Opens a file the site folder resolved, only if it is still a regular file (never blocking on anything
// else).
bool openRegular(const fs::path& file, Representation& out) {
    // An empty path is how SiteFolder::resolve refuses, so its result can be passed in unchecked.
    if (file.empty()) return false;
    FileHandle handle(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    // fstat asks about the open descriptor, not the name, so a file swapped in after resolve is
    // still checked for its type. `out` is filled only once everything has succeeded.
    if (!handle || ::fstat(handle.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out.file = file;
    out.handle = std::move(handle);
    out.size = static_cast<unsigned long long>(st.st_size);
    out.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

double acceptedQuality(std::string_view acceptEncoding, std::string_view coding) {
    std::optional<double> named, any;
    while (!acceptEncoding.empty()) {
        const size_t comma = std::min(acceptEncoding.find(','), acceptEncoding.size());
        const std::string_view item = trim(acceptEncoding.substr(0, comma));
        acceptEncoding.remove_prefix(std::min(comma + 1, acceptEncoding.size()));
        const size_t semi = std::min(item.find(';'), item.size());
        const std::string_view name = trim(item.substr(0, semi));
        const double q = quality(item.substr(std::min(semi + 1, item.size())));
        const bool same = equalsNoCase(name, coding) || (coding == "gzip" && equalsNoCase(name, "x-gzip"));
        if (same && !named) named = q;
        if (name == "*" && !any) any = q;
    }
    // A coding's own entry beats "*" even when it is 0: "br;q=0, *" gives 0 for br and 1 for gzip.
    // If an entry is repeated, the first one counts.
    return named ? *named : any.value_or(0);
}

bool etagMatches(std::string_view ifNoneMatch, std::string_view etag) {
    if (trim(ifNoneMatch) == "*") return true;
    // rfind with position 0 tests only the start of the text. The quotes stay part of both tags,
    // so they must match as well.
    const std::string_view bare = etag.substr(etag.rfind("W/", 0) == 0 ? 2 : 0);
    while (!ifNoneMatch.empty()) {
        const size_t comma = std::min(ifNoneMatch.find(','), ifNoneMatch.size());
        std::string_view tag = trim(ifNoneMatch.substr(0, comma));
        ifNoneMatch.remove_prefix(std::min(comma + 1, ifNoneMatch.size()));
        if (tag.rfind("W/", 0) == 0) tag.remove_prefix(2);
        if (tag == bare) return true;
    }
    return false;
}

std::optional<ByteRange> parseRange(std::string_view range, unsigned long long size) {
    range = trim(range);
    if (range.rfind("bytes=", 0) != 0) return std::nullopt;
    range.remove_prefix(6);
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos || range.find(',') != std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view digits, unsigned long long& value) {
        // Eighteen digits always fit in unsigned long long, so the sum below cannot overflow. A
        // longer number makes the header unusable and the whole body is sent.
        if (digits.empty() || digits.size() > 18) return false;
        value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        return true;
    };
    const std::string_view firstText = trim(range.substr(0, dash)), lastText = trim(range.substr(dash + 1));
    unsigned long long first = 0, last = 0;
    // "bytes=-500" asks for the end of the file: with 2000 bytes that is first 1500, length 500. A
    // count above the size gives the whole file.
    if (firstText.empty()) {
        if (!number(lastText, last)) return std::nullopt;
        if (last == 0 || size == 0) return ByteRange{};
        const unsigned long long length = std::min(last, size);
        return ByteRange{size - length, length};
    }
    if (!number(firstText, first)) return std::nullopt;
    if (lastText.empty())
        last = size ? size - 1 : 0;
    else if (!number(lastText, last) || last < first)
        return std::nullopt;
    // This also catches an empty file, since any first is >= 0, and so keeps size - 1 below from
    // wrapping.
    if (first >= size) return ByteRange{};
    last = std::min(last, size - 1);
    // Both ends are inclusive, so "bytes=0-99" has length 100.
    return ByteRange{first, last - first + 1};
}

HttpResponse SiteResponder::answer(const HttpRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        HttpResponse refused = HttpResponse::text(405, "only GET and HEAD\n");
        refused.headers.emplace_back("Allow", "GET, HEAD");
        return refused;
    }
    Representation original;
    const fs::path file = site_.resolve(request.path);
    if (!openRegular(file, original)) return HttpResponse::text(404, "not found\n");

    // The precompressed copies beside the file, asked for as site paths so they pass the same checks.
    const std::string sitePath = "/" + file.lexically_relative(site_.folder()).generic_string();
    const std::string_view accept = request.header("accept-encoding");
    bool hasCopies = false;
    double bestQ = 0;
    std::string coding;
    Representation chosen;
    for (const auto& [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        Representation copy;
        if (!openRegular(site_.resolve(sitePath + suffix), copy)) continue;
        // Only a strictly older copy is skipped, since it may hold the content from before the
        // original changed. Equal times are accepted.
        if (copy.mtimeNs < original.mtimeNs) {
            std::fprintf(stderr, "PROMO: %s is older than %s; it is not sent\n", copy.file.c_str(),
                         file.c_str());
            continue;
        }
        // Set before the weights are compared: Vary must go out even when the original wins, or a
        // cache could hand one client's coding to another that cannot read it.
        hasCopies = true;
        const double q = acceptedQuality(accept, name);
        // The strict comparison keeps br on a tie, as it is tried first, and never picks a coding
        // weighted 0, because bestQ starts there.
        if (q > bestQ) {
            bestQ = q;
            coding = name;
            chosen = std::move(copy);
        }
    }
    if (coding.empty()) chosen = std::move(original);

    HttpResponse response;
    response.headers.emplace_back("Cache-Control", SiteFolder::cacheControl(file));
    if (hasCopies) response.headers.emplace_back("Vary", "Accept-Encoding");
    std::string etag;
    // The lookup uses the chosen file's path, size and time, so a rewritten file normally stops
    // matching its former hash. For a copy this is the hash of the compressed bytes.
    const std::optional<std::string> hash = hashes_.find({chosen.file.string(), chosen.size, chosen.mtimeNs});
    if (!hash && request.attempt < kMaxHashAttempts) return HttpResponse::later();
    // An empty hash is treated like a missing one after the last attempt: the file goes out
    // without an ETag, and then neither If-None-Match nor If-Range can match.
    if (hash && !hash->empty()) {
        etag = "\"" + hash->substr(0, 32) + (coding.empty() ? "" : "-" + coding) + "\"";
        response.headers.emplace_back("ETag", etag);
    }
    if (!etag.empty() && request.hasHeader("if-none-match") &&
        etagMatches(request.header("if-none-match"), etag)) {
        // Cache-Control, Vary and ETag are already in place at this point, so the 304 carries
        // them; the headers about the body are added only after it.
        response.status = 304;
        return response;
    }
    // Typed by the original's name: for app.js.br the client still gets text/javascript, with the
    // coding named separately.
    response.headers.emplace_back("Content-Type", SiteFolder::contentType(file));
    if (!coding.empty()) response.headers.emplace_back("Content-Encoding", coding);
    response.headers.emplace_back("Accept-Ranges", "bytes");
    response.fileLength = chosen.size;
    // A range applies only to the version the client has: an If-Range that names another gets the whole file.
    const bool rangeApplies =
        !request.hasHeader("if-range") || (!etag.empty() && request.header("if-range") == etag);
    if (request.hasHeader("range") && rangeApplies) {
        if (const std::optional<ByteRange> range = parseRange(request.header("range"), chosen.size)) {
            // Length 0 is parseRange's sign for a range that cannot be met. A fresh response is
            // built so that the file's own headers, such as Content-Encoding, do not describe the
            // error text.
            if (range->length == 0) {
                HttpResponse unsatisfiable = HttpResponse::text(416, "range not satisfiable\n");
                unsatisfiable.headers.emplace_back("Content-Range", "bytes */" + std::to_string(chosen.size));
                return unsatisfiable;
            }
            response.status = 206;
            response.fileOffset = range->first;
            response.fileLength = range->length;
            // The last position is inclusive: first 1500 and length 500 of 2000 give "bytes
            // 1500-1999/2000". When a copy is sent, the positions count its compressed bytes.
            response.headers.emplace_back("Content-Range",
                                          "bytes " + std::to_string(range->first) + "-" +
                                              std::to_string(range->first + range->length - 1) + "/" +
                                              std::to_string(chosen.size));
        }
    }
    // Ownership of the open file passes to the response here, with fileOffset and fileLength
    // already set to the part to send.
    response.file = std::move(chosen.handle);
    return response;
}

}  // namespace promo
