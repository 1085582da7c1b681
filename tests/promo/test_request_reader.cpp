// RequestReader: what it takes as a request, what it refuses with which status, and that it never holds
// more than one head whatever a client sends.

#include <gtest/gtest.h>

#include "tools/promo/HttpRequest.h"

namespace {

using promo::RequestReader;

// Feeds byte strings to a RequestReader and checks the state it ends in, how many bytes it took
// and what it parsed or refused. A table of ReaderCase rows drives one parameterized test, which
// runs each row in two feeding styles with a new reader for each. The tests after it keep a single
// reader across several feeds, to check what carries over between them. Throughout, feed() returns
// the number of bytes taken, and the caller must offer the remainder again itself.
struct ReaderCase {
    const char* name;
    std::string bytes;
    int failStatus;  // 0: a whole request is expected
    // Compared only when failStatus is 0, so the rows for refused requests leave this and the two
    // fields below at their defaults.
    std::string method = "";
    std::string path = "";
    bool keepAlive = true;
};

// The case's name in the test's listing.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The header-count row adds 100 short lines to the Host line already in `get`, so 101 lines are
// refused at well under a kilobyte, while the head-too-long row does it by size with a single
// line. The chunked row sends 3 * 0x8000 = 98304 bytes, more than the 65537 refused when declared.
// The path with an escaped NUL is built with its length, 6, because a plain literal would end at
// the NUL.
std::vector<ReaderCase> readerCases() {
    const std::string get = "GET / HTTP/1.1\r\nHost: x\r\n";
    return {
        {"plain GET", get + "\r\n", 0, "GET", "/", true},
        {"LF line ends", "GET /a HTTP/1.1\nHost: x\n\n", 0, "GET", "/a", true},
        {"HTTP/1.0 closes", "GET / HTTP/1.0\r\n\r\n", 0, "GET", "/", false},
        {"HTTP/1.0 keep-alive", "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", 0, "GET", "/", true},
        {"Connection: close", "GET / HTTP/1.1\r\nConnection: TE, close\r\n\r\n", 0, "GET", "/", false},
        {"decoded path, query dropped", "GET /sub/a%20b.js?v=1 HTTP/1.1\r\n\r\n", 0, "GET", "/sub/a b.js",
         true},
        {"escaped NUL kept for the folder to refuse", "GET /a%00.js HTTP/1.1\r\n\r\n", 0, "GET",
         std::string("/a\0.js", 6), true},
        {"body with a length", "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 0, "POST", "/x", true},
        {"chunked body",
         "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n0\r\nT: 1\r\n\r\n", 0,
         "POST", "/x", true},
        {"bad escape", "GET /%zz HTTP/1.1\r\n\r\n", 400},
        {"not a path", "GET http://a/ HTTP/1.1\r\n\r\n", 400},
        {"no version", "GET /\r\n\r\n", 400},
        {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", 505},
        {"header without colon", get + "nonsense\r\n\r\n", 400},
        {"folded header", get + "X: a\r\n b\r\n\r\n", 400},
        {"control byte in a value",
         get + "X: a\x01"
               "b\r\n\r\n",
         400},
        {"request line too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"too many header lines", get + repeat("X: y\r\n", 100) + "\r\n", 431},
        {"head too long", get + "X: " + std::string(40000, 'a') + "\r\n\r\n", 431},
        {"bad Content-Length", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\n", 400},
        {"two Content-Lengths", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", 400},
        {"Content-Length and chunked",
         "POST / HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"other transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
        {"declared body too long", "POST / HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", 413},
        {"chunked body too long",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
             repeat("8000\r\n" + std::string(0x8000, 'a') + "\r\n", 3),
         413},
        {"huge chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
         413},
        {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk without its CRLF",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n", 400},
    };
}

class ReaderTable : public testing::TestWithParam<ReaderCase> {};

// Whole or a byte at a time, the same outcome: a request with its method, path and keep-alive, or the status.
TEST_P(ReaderTable, WholeOrByteByByte) {
    const ReaderCase& c = GetParam();
    // An ASSERT failing in the first pass returns from the whole test, so the byte-by-byte pass
    // then does not run.
    for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "a byte at a time" : "whole");
        RequestReader reader;
        size_t used = 0;
        while (used < c.bytes.size() && reader.state() != RequestReader::State::Done &&
               reader.state() != RequestReader::State::Failed) {
            const size_t n = byteByByte ? 1 : c.bytes.size() - used;
            const size_t took = reader.feed(std::string_view(c.bytes).substr(used, n));
            // A reader that takes nothing and is not done would be offered the same bytes forever;
            // leaving the loop lets the state checks below report it.
            if (took == 0 && reader.state() != RequestReader::State::Done) break;
            used += took;
        }
        // A refused row stops here, since the reader holds no whole request to compare; `continue`
        // moves on to the other feeding style.
        if (c.failStatus != 0) {
            ASSERT_EQ(reader.state(), RequestReader::State::Failed);
            EXPECT_EQ(reader.failStatus(), c.failStatus) << reader.failReason();
            EXPECT_FALSE(reader.failReason().empty());
            continue;
        }
        ASSERT_EQ(reader.state(), RequestReader::State::Done) << reader.failReason();
        EXPECT_EQ(used, c.bytes.size()) << "the whole request is taken, nothing more";
        EXPECT_EQ(reader.request().method, c.method);
        EXPECT_EQ(reader.request().path, c.path);
        EXPECT_EQ(reader.request().keepAlive, c.keepAlive);
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, ReaderTable, testing::ValuesIn(readerCases()),
                         [](const testing::TestParamInfo<ReaderCase>& param) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so "HTTP/1.0 closes" becomes
                             // "HTTP_1_0_closes". Two rows must not differ in punctuation alone.
                             // The cast matters because isalnum is undefined for negative char
                             // values.
                             for (const char ch : std::string(param.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Two requests in one read: the first is taken exactly, the second follows after reset().
TEST(RequestReader, PipelinedRequestsAreTakenOneAtATime) {
    const std::string first = "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    const std::string second = "GET /b HTTP/1.1\r\n\r\n";
    RequestReader reader;
    const std::string both = first + second;
    // 61 bytes are offered and 42 taken: the head and the three body bytes that Content-Length
    // announces, with the 19 of the second request left over.
    EXPECT_EQ(reader.feed(both), first.size());
    ASSERT_EQ(reader.state(), RequestReader::State::Done);
    EXPECT_EQ(reader.request().path, "/a");
    reader.reset();
    EXPECT_FALSE(reader.started());
    // The leftover is passed in again from offset 42, as the reader did not take it the first
    // time.
    EXPECT_EQ(reader.feed(std::string_view(both).substr(first.size())), second.size());
    ASSERT_EQ(reader.state(), RequestReader::State::Done);
    EXPECT_EQ(reader.request().path, "/b");
}

// A client that sends headers without end is refused after one head's worth of bytes, not at its end.
TEST(RequestReader, EndlessHeadersAreRefusedWithinOneHead) {
    RequestReader reader;
    size_t used = reader.feed("GET / HTTP/1.1\r\n");
    const std::string lines = repeat("X-A: b\r\n", 1000);
    // Each feed offers 8 * 1000 = 8000 bytes, and the count of 400 ends the loop even if the
    // reader never refuses; the state check below then fails.
    for (int i = 0; i < 400 && reader.state() == RequestReader::State::Head; ++i) used += reader.feed(lines);
    ASSERT_EQ(reader.state(), RequestReader::State::Failed);
    EXPECT_EQ(reader.failStatus(), 431);
    // The refusal can come partway through a feed, so one feed's size is allowed on top of the
    // head limit.
    EXPECT_LE(used, promo::kMaxHeadBytes + lines.size());
}

// The request's bytes started only with its first byte that is not an empty line.
TEST(RequestReader, EmptyLinesBeforeARequestAreSkipped) {
    RequestReader reader;
    // The blank lines count as taken although no request has started, so bytes consumed do not by
    // themselves mean that one is under way.
    EXPECT_EQ(reader.feed("\r\n\r\n"), 4u);
    EXPECT_FALSE(reader.started());
    // Fed without a reset(), to show that the skipped lines leave the reader ready for a request
    // line.
    reader.feed("GET /x HTTP/1.1\r\n\r\n");
    ASSERT_EQ(reader.state(), RequestReader::State::Done);
    EXPECT_EQ(reader.request().path, "/x");
}

}  // namespace
