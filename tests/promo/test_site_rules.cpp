// The site's rules as functions: which names carry a content hash, the types, which coding an Accept-Encoding
// allows, which If-None-Match names a tag, which ranges are taken.

#include <gtest/gtest.h>

#include "tools/promo/SiteFolder.h"
#include "tools/promo/SiteResponder.h"

namespace {

using promo::SiteFolder;

// hasContentHash and cacheControl share one table because they must agree: a name wrongly taken as
// hashed would leave browsers holding an outdated file for a year. The cases pin both ends of the
// digit run, 8 and 64 accepted, 7 and 65 refused, and want a name before the hash and an extension
// after it.
TEST(SiteRules, NamesWithAContentHashAreImmutable) {
    const struct {
        std::string name;
        bool hashed;
    } cases[] = {
        {"fezzy.3fa2b1c9.wasm", true},
        {"fezzy-web.0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.js", true},  // 64 digits
        {"a.b.deadbeef.css", true},
        {"fezzy.3fa2b1c.wasm", false},   // 7 digits
        {"fezzy.3FA2B1C9.wasm", false},  // upper case
        {"fezzy.3fa2b1cg.wasm", false},  // not hex
        {"3fa2b1c9.wasm", false},        // no name before the hash
        {"fezzy.3fa2b1c9", false},       // no extension after it
        {"fezzy.3fa2b1c9.", false},
        {"fezzy.wasm", false},
        {"index.html", false},
        {"x." + std::string(65, 'a') + ".js", false},  // 65 digits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SiteFolder::hasContentHash(c.name), c.hashed) << c.name;
        // The folder prefix shows that cacheControl judges the last part of a path, where
        // hasContentHash above gets the bare name.
        EXPECT_STREQ(SiteFolder::cacheControl(std::string("/site/sub/") + c.name),
                     c.hashed ? "public, max-age=31536000, immutable" : "no-cache")
            << c.name;
    }
}

// The last extension alone decides: fezzy.3fa2b1c9.wasm is wasm, and fezzy.js.gz is no script but
// plain bytes. Case does not matter, and an unknown or missing extension falls back to
// application/octet-stream.
TEST(SiteRules, ContentTypes) {
    const struct {
        const char* file;
        const char* type;
    } cases[] = {
        {"manifest.webmanifest", "application/manifest+json"},
        {"fezzy.js", "text/javascript; charset=utf-8"},
        {"fezzy.3fa2b1c9.wasm", "application/wasm"},
        {"icon-192.PNG", "image/png"},
        {"settings.json", "application/json"},
        {"fezzy-web.css", "text/css; charset=utf-8"},
        {"index.html", "text/html; charset=utf-8"},
        {"logo.svg", "image/svg+xml"},
        {"fezzy.data", "application/octet-stream"},
        {"fezzy.js.gz", "application/octet-stream"},
        {"README", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_STREQ(SiteFolder::contentType(c.file), c.type) << c.file;
}

// A coding's own entry beats the star wherever it stands: "*;q=0.3, br" gives br 1 and leaves gzip
// the star's 0.3, while "gzip;q=0, *" still refuses gzip. An entry without q counts as 1. 0 means
// the coding must not be sent, which is also the result for a malformed or too large q.
TEST(SiteRules, AcceptEncodingQualities) {
    const struct {
        const char* header;
        double br, gzip;
    } cases[] = {
        {"", 0, 0},
        {"gzip, deflate, br", 1, 1},
        {"gzip", 0, 1},
        {"br;q=0.5, gzip;q=0.8", 0.5, 0.8},
        {"BR; Q=1.0, x-gzip", 1, 1},
        {"br;q=0, gzip", 0, 1},
        {"*", 1, 1},
        {"*;q=0.3, br", 1, 0.3},
        {"gzip;q=0, *", 1, 0},
        {"*;q=0", 0, 0},
        {"identity", 0, 0},
        {"br;q=0.000", 0, 0},
        {"br;q=2", 0, 0},  // malformed: refused, not taken as 1
        {"br;q=0.5x", 0, 0},
        {"gzip ; q=0.25 , br ;q=0.75", 0.75, 0.25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(promo::acceptedQuality(c.header, "br"), c.br) << c.header;
        EXPECT_DOUBLE_EQ(promo::acceptedQuality(c.header, "gzip"), c.gzip) << c.header;
    }
}

// The quotes belong to the tag, so a bare 0123abcd does not match, nor does a longer tag that
// starts the same. A W/ prefix is ignored: If-None-Match uses the weak comparison.
TEST(SiteRules, IfNoneMatch) {
    const std::string tag = "\"0123abcd\"";
    const struct {
        const char* header;
        bool matches;
    } cases[] = {
        {"\"0123abcd\"", true},
        {"W/\"0123abcd\"", true},
        {"\"other\", \"0123abcd\"", true},
        {" * ", true},
        {"\"0123abcd-br\"", false},
        {"0123abcd", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(promo::etagMatches(c.header, tag), c.matches) << c.header;
}

// parseRange has three answers: no value when the header is to be ignored, a length of 0 when the
// range lies outside the file, and otherwise the clipped part. Both ends count, so 10-19 is 10
// bytes; a suffix counts from the end, so -5 of 100 starts at 95, and -500 is cut to all 100.
TEST(SiteRules, Ranges) {
    const struct {
        const char* header;
        unsigned long long size;
        bool whole;                        // no range: the whole body
        unsigned long long first, length;  // length 0: unsatisfiable
    } cases[] = {
        {"bytes=10-19", 100, false, 10, 10},
        {"bytes=90-", 100, false, 90, 10},
        {"bytes=-5", 100, false, 95, 5},
        {"bytes=-500", 100, false, 0, 100},
        {"bytes=50-500", 100, false, 50, 50},
        {"bytes=100-", 100, false, 0, 0},
        {"bytes=-0", 100, false, 0, 0},
        {"bytes=0-", 0, false, 0, 0},
        {"bytes=20-10", 100, true, 0, 0},
        {"bytes=0-1,5-6", 100, true, 0, 0},
        {"items=0-1", 100, true, 0, 0},
        {"bytes=a-b", 100, true, 0, 0},
        {"bytes=99999999999999999999-", 100, true, 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<promo::ByteRange> range = promo::parseRange(c.header, c.size);
        ASSERT_EQ(!range, c.whole) << c.header;
        if (!range) continue;
        EXPECT_EQ(range->length, c.length) << c.header;
        // An unsatisfiable range has no meaningful first byte, so its length alone is compared.
        if (c.length) {
            EXPECT_EQ(range->first, c.first) << c.header;
        }
    }
}

}  // namespace
