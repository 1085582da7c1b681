// fezzy-promo --site end to end: which copy of a file goes out for an Accept-Encoding, with which type,
// Cache-Control, Vary and body; ETags and 304; HEAD; ranges.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/promo/PromoTestClient.h"

namespace {

namespace fs = std::filesystem;
using promotest::fetch;
using promotest::RawConnection;
using promotest::Reply;

// Plain names must be revalidated before reuse; hashed names may be kept for 31536000 s, which is
// 365 days.
const char* const kNoCache = "no-cache";
const char* const kImmutable = "public, max-age=31536000, immutable";

// SetUp fills a site folder and starts the server on it, the tests fetch through port(), and
// contents() reads the same files back from disk as the expected bodies.
class SiteServing : public testing::Test {
  protected:
    // A folder of each test's own: ctest runs the tests side by side.
    fs::path site() const {
        return fs::path(FEZZY_TEST_BINARY_DIR) / "site_serving" /
               testing::UnitTest::GetInstance()->current_test_info()->name() / "site";
    }
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((site() / name).parent_path());
        // The temporary stream is closed at the end of the statement, so the bytes are written out
        // before the server is asked for them. An existing file is truncated, which
        // TheTagIsTheContentsHash relies on to swap contents.
        std::ofstream(site() / name, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) {
        std::ifstream in(site() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void SetUp() override {
        // Clears what an earlier run left, including outside.gz beside the site; create_symlink
        // below would throw if the old link were still there.
        fs::remove_all(site().parent_path());
        fs::create_directories(site());
        write("index.html", "<!doctype html><title>page</title>\n");
        write("fezzy.js", "var a = [" + std::string(5000, '1') + "];\n");
        // The copies are short marker texts, not compressed data: they are expected back byte for
        // byte, and each text tells which file went out.
        write("fezzy.js.br", "brotli copy of fezzy.js");
        write("fezzy.js.gz", "gzip copy of fezzy.js");
        // The length 8 is given because the literal starts with a zero byte, at which a plain
        // conversion to a string would stop and yield nothing.
        write("fezzy.3fa2b1c9.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(3000, 'w'));
        write("fezzy.3fa2b1c9.wasm.gz", "gzip copy of the wasm");
        write("manifest.webmanifest", "{\"name\":\"Fezzy\"}");
        std::string data;
        // Byte i is i * 7 modulo 256, so neighbouring bytes differ and a range that starts one
        // byte off is noticed: offset 10 holds 70, offset 11 holds 77.
        for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7);
        write("fezzy.data", data);
        write("old.css", "body { margin: 0 }\n");
        write("old.css.gz", "a copy made before old.css changed");
        // Both files were written moments ago, so the copy is set back an hour to make it clearly
        // older than old.css.
        fs::last_write_time(site() / "old.css.gz",
                            fs::last_write_time(site() / "old.css") - std::chrono::hours(1));
        write("linked.js", "var linked = 1;\n");
        std::ofstream(site().parent_path() / "outside.gz") << "outside";
        // The link's target is written after linked.js, so age does not rule this copy out; what
        // disqualifies it is that it leads out of the site folder.
        fs::create_symlink(site().parent_path() / "outside.gz", site() / "linked.js.gz");
        write("change.json", "{\"v\":1}");
        // Started last, when the files are in place. A fatal failure in SetUp keeps the test body
        // from running without a server.
        ASSERT_TRUE(server_.start({"--site", site().string()}));
    }
    int port() const { return server_.port(); }

    promotest::PromoProcess server_;
};

struct ServingCase {
    const char* name;
    const char* method;
    const char* path;
    std::vector<std::string> headers;
    int status;
    const char* type;
    const char* encoding;  // "" for none
    bool vary;
    const char* cacheControl;
    const char* bodyFile;  // the file whose bytes come back ("" for no body)
    // The defaults take the whole file, since substr stops at its end; the range cases set both,
    // such as 997 and 3 for the last 3 of 1000 bytes.
    size_t offset = 0, length = std::string::npos;
};

// Vary depends on whether a usable copy exists, not on what was sent: fezzy.js carries it even
// when the plain file goes out, because another client would get another body. old.css and
// linked.js do not, as their copies are disqualified. A copy requested by its own name is an
// ordinary file without Content-Encoding.
TEST_F(SiteServing, TheCopyTheClientAccepts) {
    const std::string browser = "Accept-Encoding: gzip, deflate, br";
    // One case a line.
    // clang-format off
    const ServingCase cases[] = {
        {"the page", "GET", "/", {browser}, 200, "text/html; charset=utf-8", "", false, kNoCache, "index.html"},
        {"brotli preferred", "GET", "/fezzy.js", {browser}, 200, "text/javascript; charset=utf-8", "br", true, kNoCache, "fezzy.js.br"},
        {"gzip alone", "GET", "/fezzy.js", {"Accept-Encoding: gzip"}, 200, "text/javascript; charset=utf-8", "gzip", true, kNoCache, "fezzy.js.gz"},
        {"the higher q-value", "GET", "/fezzy.js", {"Accept-Encoding: br;q=0.5, gzip"}, 200, "text/javascript; charset=utf-8", "gzip", true, kNoCache, "fezzy.js.gz"},
        {"q=0 refuses", "GET", "/fezzy.js", {"Accept-Encoding: br;q=0, gzip;q=0"}, 200, "text/javascript; charset=utf-8", "", true, kNoCache, "fezzy.js"},
        {"no Accept-Encoding", "GET", "/fezzy.js", {}, 200, "text/javascript; charset=utf-8", "", true, kNoCache, "fezzy.js"},
        {"any coding", "GET", "/fezzy.js", {"Accept-Encoding: *"}, 200, "text/javascript; charset=utf-8", "br", true, kNoCache, "fezzy.js.br"},
        {"hashed name, gzip only", "GET", "/fezzy.3fa2b1c9.wasm", {browser}, 200, "application/wasm", "gzip", true, kImmutable, "fezzy.3fa2b1c9.wasm.gz"},
        {"a copy asked for itself", "GET", "/fezzy.js.gz", {browser}, 200, "application/octet-stream", "", false, kNoCache, "fezzy.js.gz"},
        {"a copy older than its file", "GET", "/old.css", {browser}, 200, "text/css; charset=utf-8", "", false, kNoCache, "old.css"},
        {"a copy linked out of the folder", "GET", "/linked.js", {browser}, 200, "text/javascript; charset=utf-8", "", false, kNoCache, "linked.js"},
        {"the manifest", "GET", "/manifest.webmanifest", {browser}, 200, "application/manifest+json", "", false, kNoCache, "manifest.webmanifest"},
        {"the data", "GET", "/fezzy.data", {}, 200, "application/octet-stream", "", false, kNoCache, "fezzy.data"},
        {"HEAD has no body", "HEAD", "/fezzy.js", {browser}, 200, "text/javascript; charset=utf-8", "br", true, kNoCache, ""},
        {"a range", "GET", "/fezzy.data", {"Range: bytes=10-19"}, 206, "application/octet-stream", "", false, kNoCache, "fezzy.data", 10, 10},
        {"a range to the end", "GET", "/fezzy.data", {"Range: bytes=-3"}, 206, "application/octet-stream", "", false, kNoCache, "fezzy.data", 997, 3},
    };
    // clang-format on
    for (const ServingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Reply> reply = fetch(port(), c.method, c.path, c.headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->header("content-type"), c.type);
        EXPECT_EQ(reply->header("content-encoding"), c.encoding);
        EXPECT_EQ(reply->header("vary"), c.vary ? "Accept-Encoding" : "");
        EXPECT_EQ(reply->header("cache-control"), c.cacheControl);
        EXPECT_FALSE(reply->header("etag").empty());
        const std::string expected = *c.bodyFile ? contents(c.bodyFile).substr(c.offset, c.length) : "";
        EXPECT_EQ(reply->body, expected);
        // A HEAD reply states the length the GET would have, here that of the brotli copy the
        // browser header selects. The file name is fixed, so a HEAD case for another path needs
        // this check changed.
        if (std::string(c.method) == "HEAD") {
            EXPECT_EQ(reply->header("content-length"), std::to_string(contents("fezzy.js.br").size()));
        }
    }
}

TEST_F(SiteServing, RefusedRequests) {
    const struct {
        const char* method;
        const char* path;
        std::vector<std::string> headers;
        int status;
    } cases[] = {
        {"POST", "/index.html", {"Content-Length: 0"}, 405},
        {"GET", "/fezzy.data", {"Range: bytes=5000-"}, 416},
        {"GET", "/missing.js", {}, 404},
        {"GET", "/.hidden", {}, 404},
    };
    for (const auto& c : cases) {
        const std::optional<Reply> reply = fetch(port(), c.method, c.path, c.headers);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.method << " " << c.path;
    }
}

// Every representation has a strong tag of its own that stays while the file does; If-None-Match with it
// (or its weak form, or in a list) gets 304 without a body but with the tag, Cache-Control and Vary.
TEST_F(SiteServing, ETagsAndNotModified) {
    // The gzip form of /fezzy.js and /fezzy.js.gz itself are the same bytes under different
    // headers, yet the last check wants different tags for them, so the bytes alone can't make the
    // tag.
    const struct {
        const char* path;
        const char* accept;
    } representations[] = {
        {"/fezzy.js", ""}, {"/fezzy.js", "br"}, {"/fezzy.js", "gzip"}, {"/fezzy.js.gz", "gzip"}, {"/", ""},
    };
    std::vector<std::string> tags;
    for (const auto& r : representations) {
        SCOPED_TRACE(std::string(r.path) + " " + r.accept);
        const std::vector<std::string> accept = {std::string("Accept-Encoding: ") + r.accept};
        const std::optional<Reply> first = fetch(port(), "GET", r.path, accept);
        ASSERT_TRUE(first);
        const std::string tag = first->header("etag");
        ASSERT_GE(tag.size(), 10u);
        EXPECT_EQ(tag.front(), '"') << "a strong tag";
        EXPECT_EQ(fetch(port(), "GET", r.path, accept)->header("etag"), tag) << "the same file, the same tag";
        for (const std::string& match : {tag, "W/" + tag, "\"other\", " + tag}) {
            // The same Accept-Encoding goes along, because the tag belongs to the representation
            // which that header selects.
            std::vector<std::string> headers = accept;
            headers.push_back("If-None-Match: " + match);
            const std::optional<Reply> again = fetch(port(), "GET", r.path, headers);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->status, 304) << match;
            EXPECT_TRUE(again->body.empty());
            EXPECT_FALSE(again->has("content-length"));
            EXPECT_EQ(again->header("etag"), tag);
            EXPECT_EQ(again->header("cache-control"), first->header("cache-control"));
            EXPECT_EQ(again->header("vary"), first->header("vary"));
        }
        std::vector<std::string> stale = accept;
        stale.push_back("If-None-Match: \"0000\"");
        EXPECT_EQ(fetch(port(), "GET", r.path, stale)->status, 200);
        tags.push_back(tag);
    }
    // unique drops equal neighbours only, so the tags are sorted first; it returns the end when
    // there was nothing to drop.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::unique(tags.begin(), tags.end()), tags.end()) << "no two representations share a tag";
}

// The tag follows the bytes: a change gives a new one (and the old tag gets the new file), the old bytes
// back under a new modification time give the old tag again.
TEST_F(SiteServing, TheTagIsTheContentsHash) {
    const std::string before = fetch(port(), "GET", "/change.json")->header("etag");
    const fs::file_time_type time = fs::last_write_time(site() / "change.json");
    write("change.json", "{\"v\":2}");
    // Both versions are 7 bytes long, so the size does not give the change away; the time is moved
    // by hand so that it differs however quickly the test runs.
    fs::last_write_time(site() / "change.json", time + std::chrono::seconds(2));
    const std::optional<Reply> changed = fetch(port(), "GET", "/change.json", {"If-None-Match: " + before});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "{\"v\":2}");
    EXPECT_NE(changed->header("etag"), before);
    write("change.json", "{\"v\":1}");
    // A third time, different from both earlier ones: a tag made from the modification time could
    // not come out equal to the first.
    fs::last_write_time(site() / "change.json", time + std::chrono::seconds(4));
    EXPECT_EQ(fetch(port(), "GET", "/change.json")->header("etag"), before);
}

// HEAD sends no body: the answer to a GET right behind it on the same connection is read whole.
TEST_F(SiteServing, HeadThenGetOnOneConnection) {
    RawConnection c(port());
    // Both requests go out in one send, so the second can be waiting when the first is answered.
    // Body bytes sent after the HEAD reply would be taken for the start of the next reply.
    ASSERT_TRUE(
        c.send("HEAD /fezzy.data HTTP/1.1\r\nHost: x\r\n\r\nGET /index.html HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::optional<Reply> head = c.read(true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->header("content-length"), "1000");
    const std::optional<Reply> page = c.read();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, contents("index.html"));
}

// A range is taken only for the version the client names in If-Range.
TEST_F(SiteServing, IfRange) {
    const std::string tag = fetch(port(), "GET", "/fezzy.data")->header("etag");
    EXPECT_EQ(fetch(port(), "GET", "/fezzy.data", {"Range: bytes=0-9", "If-Range: " + tag})->status, 206);
    const std::optional<Reply> other =
        fetch(port(), "GET", "/fezzy.data", {"Range: bytes=0-9", "If-Range: \"0000\""});
    // Another tag means the client holds part of a different version, so the range is dropped and
    // all 1000 bytes come, which keeps it from joining pieces of two versions.
    EXPECT_EQ(other->status, 200);
    EXPECT_EQ(other->body, contents("fezzy.data"));
}

}  // namespace
