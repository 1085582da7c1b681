/*
 * Reads one HTTP/1.x request from bytes that arrive in pieces of any size. feed() gathers the head
 * up to its empty line, parses it, then skips the body by its length or chunk by chunk until the
 * request is done or has failed. It returns how many bytes it used, so that the caller can keep
 * the rest for the next request, and reset() must come before that one is fed. head_ holds the
 * unfinished head first and later the unfinished line of a chunked body.
 */
#include "tools/promo/HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace promo {

namespace {

// Limits the lines around chunks, including any extension after a chunk's size.
constexpr size_t kMaxChunkLineBytes = 1024;

bool isTokenChar(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isToken(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Calls `each` with every trimmed, lower-cased element of a comma-separated header value.
template <typename F>
void forEachListItem(std::string_view value, F each) {
    while (!value.empty()) {
        // The min turns "no comma" into the end of the value, so the last element is handled like
        // the others. " close, ,Keep-Alive" yields "close" and "keep-alive"; the blank element is
        // skipped.
        const size_t comma = std::min(value.find(','), value.size());
        const std::string_view item = trim(value.substr(0, comma));
        if (!item.empty()) each(lower(item));
        value.remove_prefix(std::min(comma + 1, value.size()));
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A line of the head without its LF and any CR before it.
std::string_view stripEol(std::string_view line) {
    // A bare LF ends a line as well as CRLF does, and at most one CR is removed.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

// Names are stored in lower case and compared exactly, so ask in lower case. The first match wins,
// and the view points into this request's headers. An absent header and an empty one look alike
// here; hasHeader() tells them apart.
std::string_view HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return value;
    return {};
}

bool HttpRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
}

bool decodePath(std::string_view encoded, std::string& decoded) {
    decoded.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded += encoded[i];
            continue;
        }
        // Two characters must follow the percent sign: "%41" gives "A", while "%4" at the end is
        // refused. On failure `decoded` keeps what was decoded so far.
        if (i + 2 >= encoded.size()) return false;
        const int high = hexDigit(encoded[i + 1]), low = hexDigit(encoded[i + 2]);
        if (high < 0 || low < 0) return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Needed between requests on one connection, since feed() takes no bytes once the state is Done or
// Failed.
void RequestReader::reset() {
    state_ = State::Head;
    started_ = false;
    head_.clear();
    request_ = HttpRequest{};
    bodyMode_ = BodyMode::Length;
    remaining_ = bodyBytes_ = 0;
    trailerBytes_ = 0;
    failStatus_ = 0;
    failReason_.clear();
}

// For the body parser, which must report the bytes it used even when it fails.
size_t RequestReader::failAfter(size_t consumed, int status, std::string reason) {
    fail(status, std::move(reason));
    return consumed;
}

// Returns false so that the parsing methods can fail and return in one statement. The state stops
// feed() from taking more, and the gathered text is dropped.
bool RequestReader::fail(int status, std::string reason) {
    state_ = State::Failed;
    failStatus_ = status;
    failReason_ = std::move(reason);
    head_.clear();
    head_.shrink_to_fit();
    return false;
}

size_t RequestReader::feed(std::string_view data) {
    size_t used = 0;
    while (used < data.size() && (state_ == State::Head || state_ == State::Body)) {
        const size_t n = state_ == State::Head ? feedHead(data.substr(used)) : feedBody(data.substr(used));
        used += n;
        // No progress means no more can be done with this data; without the break the loop would
        // spin.
        if (n == 0 && state_ != State::Done) break;
    }
    // A request without a body is done with its head; nothing more needs to arrive.
    if (state_ == State::Body && bodyMode_ == BodyMode::Length && remaining_ == 0) state_ = State::Done;
    return used;
}

size_t RequestReader::feedHead(std::string_view data) {
    size_t used = 0;
    // Empty lines before a request line are skipped, as after a body a client may send one.
    if (head_.empty())
        while (used < data.size() && (data[used] == '\r' || data[used] == '\n')) ++used;
    if (used == data.size()) return used;
    started_ = true;
    const size_t before = head_.size();
    // Takes at most one byte beyond the limit, which is enough to see that the head is too long
    // without storing more of it.
    const size_t take = std::min(data.size() - used, kMaxHeadBytes + 1 - before);
    head_.append(data.substr(used, take));
    // The head ends with an empty line: LF LF or LF CR LF.
    size_t end = std::string::npos;
    // Starts two bytes back because the ending may be split between calls: if the last piece ended
    // in LF CR and this one starts with LF, the first LF lies at before - 2.
    for (size_t at = head_.find('\n', before >= 2 ? before - 2 : 0); at != std::string::npos;
         at = head_.find('\n', at + 1)) {
        if (at + 1 < head_.size() && head_[at + 1] == '\n')
            end = at + 2;
        else if (at + 2 < head_.size() && head_[at + 1] == '\r' && head_[at + 2] == '\n')
            end = at + 3;
        if (end != std::string::npos) break;
    }
    if (end == std::string::npos) {
        const size_t lineEnd = head_.find('\n');
        // Without an LF the whole text so far is the request line, so an endless first line gets
        // 414 and too many header bytes get 431.
        if ((lineEnd == std::string::npos ? head_.size() : lineEnd) > kMaxRequestLineBytes)
            fail(414, "request line longer than " + std::to_string(kMaxRequestLineBytes) + " bytes");
        else if (head_.size() > kMaxHeadBytes)
            fail(431, "head longer than " + std::to_string(kMaxHeadBytes) + " bytes");
        return used + take;
    }
    // `end` counts from the start of head_, of which `before` bytes came in earlier calls. With
    // before 10 and end 30, this call used 20 bytes, plus any skipped empty lines; what follows is
    // the body or the next request.
    const size_t consumed = used + (end - before);
    head_.resize(end);
    if (!parseHead()) return consumed;
    head_.clear();
    state_ = State::Body;
    return consumed;
}

bool RequestReader::parseRequestLine(std::string_view line) {
    if (line.size() > kMaxRequestLineBytes)
        return fail(414, "request line longer than " + std::to_string(kMaxRequestLineBytes) + " bytes");
    // The outermost spaces split the line, so in "GET /a b HTTP/1.1" the target is "/a b", which
    // the check for spaces below refuses.
    const size_t firstSpace = line.find(' ');
    const size_t lastSpace = line.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
        return fail(400, "malformed request line");
    const std::string_view method = line.substr(0, firstSpace);
    const std::string_view target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = line.substr(lastSpace + 1);
    if (!isToken(method)) return fail(400, "malformed method");
    if (target.empty() || target.front() != '/') return fail(400, "the target is not a path");
    for (const char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return fail(400, "control byte or space in the target");
    // "HTTP/2.0" gets 505, as a version not spoken here, whereas "FTP/1.0" gets 400.
    if (version.size() != 8 || version.substr(0, 7) != "HTTP/1." || (version[7] != '0' && version[7] != '1'))
        return fail(version.substr(0, 5) == "HTTP/" ? 505 : 400, "unsupported version");
    request_.method = method;
    request_.target = target;
    request_.minorVersion = version[7] - '0';
    // Only the part before the question mark is decoded: "/a%20b?x=1" gives the path "/a b", while
    // the target keeps its original text.
    const std::string_view pathPart = target.substr(0, std::min(target.find('?'), target.size()));
    if (!decodePath(pathPart, request_.path)) return fail(400, "malformed escape in the path");
    return true;
}

bool RequestReader::parseHead() {
    // feedHead() has cut head_ right after its empty line, so each search for an LF below succeeds
    // and the loop ends at that line.
    std::string_view rest(head_);
    size_t lineEnd = rest.find('\n');
    if (!parseRequestLine(stripEol(rest.substr(0, lineEnd + 1)))) return false;
    rest.remove_prefix(lineEnd + 1);
    while (true) {
        lineEnd = rest.find('\n');
        const std::string_view line = stripEol(rest.substr(0, lineEnd + 1));
        rest.remove_prefix(lineEnd + 1);
        if (line.empty()) break;
        if (request_.headers.size() == kMaxHeaderLines)
            return fail(431, "more than " + std::to_string(kMaxHeaderLines) + " header lines");
        // The name must be a token right up to the colon, which also refuses "Host : x" and
        // continuation lines that begin with a space.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            return fail(400, "malformed header line");
        const std::string_view value = trim(line.substr(colon + 1));
        for (const char c : value)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return fail(400, "control byte in a header");
        request_.headers.emplace_back(lower(line.substr(0, colon)), std::string(value));
    }

    bool close = false, keepAlive = false;
    forEachListItem(request_.header("connection"), [&](const std::string& item) {
        close = close || item == "close";
        keepAlive = keepAlive || item == "keep-alive";
    });
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless asked to keep
    // it. "close" wins when both are given.
    request_.keepAlive = !close && (request_.minorVersion == 1 || keepAlive);

    std::string length;
    for (const auto& [name, value] : request_.headers) {
        if (name != "content-length") continue;
        // Repeats are accepted only with identical text: "5" twice passes, "5" and "05" do not.
        if (!length.empty() && value != length) return fail(400, "conflicting Content-Length headers");
        length = value;
    }
    if (request_.hasHeader("transfer-encoding")) {
        // Two ways to measure the body could disagree about where the next request begins.
        if (!length.empty()) return fail(400, "both Content-Length and Transfer-Encoding");
        std::vector<std::string> codings;
        for (const auto& [name, value] : request_.headers)
            if (name == "transfer-encoding")
                forEachListItem(value, [&](const std::string& item) { codings.push_back(item); });
        // Codings are collected over all such lines in order, so "gzip, chunked" is refused, and
        // so is an empty list.
        if (codings != std::vector<std::string>{"chunked"}) return fail(501, "unsupported Transfer-Encoding");
        bodyMode_ = BodyMode::ChunkSize;
        return true;
    }
    bodyMode_ = BodyMode::Length;
    if (length.empty()) return true;
    // Eighteen digits at most, and digits only, so std::stoull can neither overflow nor throw.
    if (length.size() > 18 ||
        !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail(400, "malformed Content-Length");
    remaining_ = std::stoull(length);
    if (remaining_ > kMaxRequestBodyBytes)
        return fail(413, "body of " + length + " bytes, over " + std::to_string(kMaxRequestBodyBytes));
    return true;
}

size_t RequestReader::feedBody(std::string_view data) {
    // The body is read only to find where the next request begins; its bytes are dropped.
    if (bodyMode_ == BodyMode::Length || bodyMode_ == BodyMode::ChunkData) {
        const size_t n = static_cast<size_t>(std::min<unsigned long long>(remaining_, data.size()));
        // With 10 bytes left and 4 at hand, 6 remain for the next call. Bytes beyond the body are
        // left unused.
        remaining_ -= n;
        if (remaining_ == 0 && bodyMode_ == BodyMode::Length) state_ = State::Done;
        if (remaining_ == 0 && bodyMode_ == BodyMode::ChunkData) bodyMode_ = BodyMode::ChunkDataEnd;
        return n;
    }
    // The other parts are lines: a chunk's size, the CRLF after its data, the trailer.
    const size_t lf = data.find('\n');
    const size_t n = lf == std::string_view::npos ? data.size() : lf + 1;
    const size_t cap = bodyMode_ == BodyMode::Trailer ? kMaxHeadBytes : kMaxChunkLineBytes;
    // The 2 leaves room for the CRLF. The check comes before the append, so head_ cannot grow past
    // the cap while a line is unfinished.
    if (head_.size() + n > cap + 2) {
        if (bodyMode_ == BodyMode::Trailer)
            return failAfter(n, 431, "trailer longer than " + std::to_string(kMaxHeadBytes) + " bytes");
        return failAfter(n, 400, "malformed chunk");
    }
    head_.append(data.substr(0, n));
    // The part of the line read so far waits in head_ for the next call.
    if (lf == std::string_view::npos) return n;
    // A copy, because stripEol() returns a view into head_, which is cleared next.
    const std::string line(stripEol(head_));
    head_.clear();
    if (bodyMode_ == BodyMode::ChunkDataEnd) {
        if (!line.empty()) return failAfter(n, 400, "malformed chunk");
        bodyMode_ = BodyMode::ChunkSize;
    } else if (bodyMode_ == BodyMode::Trailer) {
        trailerBytes_ += n;
        if (trailerBytes_ > kMaxHeadBytes)
            return failAfter(n, 431, "trailer longer than " + std::to_string(kMaxHeadBytes) + " bytes");
        // Trailer fields are dropped; only the empty line that ends them matters.
        if (line.empty()) state_ = State::Done;
    } else {
        unsigned long long size = 0;
        size_t digits = 0;
        for (; digits < line.size() && hexDigit(line[digits]) >= 0; ++digits) {
            // Fifteen hex digits make at most 60 bits, so `size` cannot overflow. "1a" gives 1 *
            // 16 + 10 = 26.
            if (digits == 15) return failAfter(n, 413, "chunk too large");
            size = size * 16 + static_cast<unsigned>(hexDigit(line[digits]));
        }
        // Whatever follows a semicolon, space or tab after the digits is ignored; other characters
        // are an error.
        if (digits == 0 ||
            (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t'))
            return failAfter(n, 400, "malformed chunk size");
        // Adds the announced size, so a body over the limit is refused before that chunk's data is
        // read.
        bodyBytes_ += size;
        if (bodyBytes_ > kMaxRequestBodyBytes)
            return failAfter(n, 413, "chunked body over " + std::to_string(kMaxRequestBodyBytes) + " bytes");
        remaining_ = size;
        // A chunk of size zero has no data and ends the body, so the trailer comes next.
        bodyMode_ = size == 0 ? BodyMode::Trailer : BodyMode::ChunkData;
    }
    return n;
}

}  // namespace promo
