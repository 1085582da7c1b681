// The promotion answer's byte-position parser, the field trim and the store-link check.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/scenes/title/PromotionParser.h"

namespace {

using game::parsePromotionBody;

// Every body is parsed from a heap buffer of exactly its size, so a read past the end shows under the
// address sanitizer.
game::PromotionOffer parse(const std::string& body) {
    std::vector<uint8_t> bytes(body.begin(), body.end());
    return parsePromotionBody(bytes.data(), bytes.size());
}

// Its colon is byte 8, counted from 1. That is ahead of the bytes searched, so it does not start
// the package.
const std::string kPrefix = "{\"game\":\"";  // the nine skipped bytes of the expected format

struct BodyCase {
    const char* what;
    std::string body;
    std::string name;
    std::string package;
};

// Positions count from 1. The name field starts at 10 and runs through the first comma, or to 46
// or the body's end when no comma comes by then. The package field starts two bytes after the
// first colon at 10 or later, which skips the opening quote. Both fields are then trimmed as in
// TrimByLength.
std::vector<BodyCase> bodyCases() {
    using std::string;
    const string letters37 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijk";  // fills positions 10..46
    // In the Sky:Blocks row the colon inside the name counts, so the package starts after the B
    // and runs to the end less two bytes. Without a comma, bytes 10 to 46 make 37 and the trim
    // leaves 35. The row with NUL bytes passes explicit lengths, since a plain literal would end
    // at its first NUL.
    return {
        {"example body", "{\"game\":\"Sky Blocks\",\"pkg\":\"skyblocks\"}", "Sky Blocks", "skyblocks"},
        {"no comma in 10..46: bytes 10..44", "123456789" + letters37 + "XYZ", letters37.substr(0, 35), ""},
        {"a comma only after 46 is not the name's", "123456789" + letters37 + ",\"pkg\":\"p1\"}",
         letters37.substr(0, 35), "p1"},
        {"colon inside the name region starts the package", "{\"game\":\"Sky:Blocks\",\"pkg\":\"x\"}",
         "Sky:Blocks", "locks\",\"pkg\":\"x"},
        {"a colon before position 10 does not", "12345678:abc", "ac", ""},
        {"colon exactly at 10", "123456789:\"id9\"}", ":\"id9", "id9"},
        {"length 0", "", "", ""},
        {"length 1", "{", "", ""},
        {"length 9", kPrefix, "", ""},
        {"length 10", kPrefix + "S", "S", ""},
        {"length 46, comma at 46", kPrefix + string(36, 'n') + ",", string(35, 'n'), ""},
        {"length 47, comma at 47", kPrefix + string(37, 'n') + ",", string(35, 'n'), ""},
        {"length 47, colon at 47", kPrefix + string(37, 'n') + ":", string(35, 'n'), ""},
        {"package of one byte after the colon is trimmed away", kPrefix + "Ab\",\"pkg\":\"q", "Ab", "q"},
        {"non-ASCII and NUL bytes pass through",
         kPrefix + string("\xc5\xbb\x00\xff\",\"pkg\":\"a\x00\xfe\"}", 18), string("\xc5\xbb\x00\xff", 4),
         string("a\x00\xfe", 3)},
        {"format directives are plain bytes", "{\"game\":\"%s%n%x\",\"pkg\":\"%s%n\"}", "%s%n%x", "%s%n"},
        {"a second colon is part of the package", "{\"game\":\"Gx\",\"pkg\":\"a:b\"}", "Gx", "a:b"},
        {"a three-byte name loses its middle byte", "{\"game\":\"G\",\"pkg\":\"ab\"}", "G,", "ab"},
    };
}

TEST(PromotionParser, BodiesByBytePosition) {
    for (const BodyCase& c : bodyCases()) {
        SCOPED_TRACE(c.what);
        const game::PromotionOffer offer = parse(c.body);
        EXPECT_EQ(offer.gameName, c.name);
        EXPECT_EQ(offer.packageId, c.package);
    }
}

TEST(PromotionParser, NullOrEmptyBodyGivesEmptyFields) {
    const game::PromotionOffer offer = parsePromotionBody(nullptr, 0);
    EXPECT_TRUE(offer.gameName.empty());
    EXPECT_TRUE(offer.packageId.empty());
}

// The filler is 1 << 20 = 1048576 bytes. The parser hands such a package back whole; refusing it
// is left to checkApplicationId(), which returns a non-empty reason, and storeLinkForPackage(),
// which returns an empty link.
TEST(PromotionParser, MegabyteBodyKeepsNameBoundedAndPackageWhole) {
    const std::string filler(1 << 20, 'a');
    const game::PromotionOffer offer = parse(kPrefix + "Sky Blocks\",\"pkg\":\"" + filler + "\"}");
    EXPECT_EQ(offer.gameName, "Sky Blocks");
    EXPECT_EQ(offer.packageId, filler);
    EXPECT_FALSE(game::checkApplicationId(offer.packageId).empty());
    EXPECT_EQ(game::storeLinkForPackage(offer.packageId), "");

    // Without a comma the name stops at position 46 whatever the body's length.
    const game::PromotionOffer noComma = parse(kPrefix + filler);
    EXPECT_EQ(noComma.gameName, std::string(35, 'a'));
    EXPECT_EQ(noComma.packageId, "");
}

TEST(PromotionParser, ReadsOnlyTheBytesGiven) {
    // The same buffer cut short must parse as the short body alone: nothing beyond `size` is looked at.
    const std::string whole = "{\"game\":\"Sky Blocks\",\"pkg\":\"skyblocks\"}";
    // Runs from 0 to the full 39 bytes. At size 12, for example, the name field is Sky, and the
    // trim makes it Sy on both sides.
    for (size_t size = 0; size <= whole.size(); ++size) {
        SCOPED_TRACE(size);
        const game::PromotionOffer cut =
            parsePromotionBody(reinterpret_cast<const uint8_t*>(whole.data()), size);
        const game::PromotionOffer alone = parse(whole.substr(0, size));
        EXPECT_EQ(cut.gameName, alone.gameName);
        EXPECT_EQ(cut.packageId, alone.packageId);
    }
}

// One or two bytes stay as they are, three lose the middle one, and the longer fields lose their
// last two. In a well-formed body those two are the closing quote and the comma or brace, so the
// 12 byte field of the last row becomes the 10 bytes of Sky Blocks.
TEST(PromotionParser, TrimByLength) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"a", "a"}, {"ab", "ab"}, {"abc", "ac"}, {"abcd", "ab"}, {"Sky Blocks\",", "Sky Blocks"},
    };
    for (const auto& [field, trimmed] : cases) EXPECT_EQ(game::trimPromotionField(field), trimmed) << field;
}

// The accepted rows use letters, digits, dots and underscores, up to the maximum length; one byte
// more is refused, and so is an empty id.
TEST(PromotionParser, ApplicationIdCheck) {
    const std::string longest(game::kMaxApplicationIdLength, 'a');
    const std::vector<std::pair<std::string, bool>> cases = {
        {"skyblocks", true},
        {"com.example.sky_blocks2", true},
        {"A.B_9", true},
        {longest, true},
        {longest + "a", false},
        {"", false},
        {"sky blocks", false},
        {"a/b", false},
        {"a&b=c", false},
        {"x;rm -rf ~", false},
        {"a%sb", false},
        {"a\nb", false},
        {std::string("a\0b", 3), false},
        {"caf\xc3\xa9", false},
        {"id\"}", false},
    };
    for (const auto& [id, valid] : cases) {
        // Some ids hold a newline, a NUL or bytes above 127, so the trace prints their escaped
        // form.
        SCOPED_TRACE(game::printableForLog(id));
        EXPECT_EQ(game::checkApplicationId(id).empty(), valid);
        EXPECT_EQ(game::storeLinkForPackage(id), valid ? "market://details?id=" + id : "");
    }
}

// The backslash is escaped too, so an escape in the log cannot be confused with the same
// characters in the input. With a limit of 4, the hundred letters are cut to four and the cut is
// marked with dots.
TEST(PromotionParser, LogFormIsPrintableAndBounded) {
    EXPECT_EQ(game::printableForLog(std::string("a\x1b[2J\\\xff\0", 8)), "a\\x1b[2J\\x5c\\xff\\x00");
    EXPECT_EQ(game::printableForLog(std::string(100, 'z'), 4), "zzzz...");
}

}  // namespace
