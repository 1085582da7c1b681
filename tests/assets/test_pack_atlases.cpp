// The pack's atlas sheets: every listed picture is its loose file pixel for pixel, framed by copies of its
// edge pixels and then transparent pixels, no two frames overlap, and the list's size and hash are the loose
// file's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "PackTestSupport.h"

using namespace packtest;

namespace {

constexpr int kExtrude = 2;

// One picture's line in the list. x and y are the top left corner of the picture itself in the
// sheet; the extruded frame lies outside that rectangle.
struct Cell {
    std::string picture, sheet;
    int x, y, w, h;
    unsigned long long size, hash;
};

// Reads a tab-separated list in which a four-field line "atlas, name, width, height" opens a sheet
// and each following seven-field line is a picture on it, so line order matters. The sheet sizes
// go into the map given by the caller, the pictures into the result.
std::vector<Cell> listedCells(std::map<std::string, std::pair<int, int>>& sheets) {
    std::ifstream in(packPath("atlases.txt"));
    std::vector<Cell> cells;
    std::string line, sheet;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
        if (f.size() == 4 && f[0] == "atlas") {
            sheet = f[1];
            sheets[sheet] = {std::atoi(f[2].c_str()), std::atoi(f[3].c_str())};
        } else {
            // A malformed line fails the test but is then skipped, so the remaining lines are
            // still read and no absent field is indexed.
            EXPECT_EQ(f.size(), 7u) << line;
            if (f.size() != 7) continue;
            cells.push_back({f[0], sheet, std::atoi(f[1].c_str()), std::atoi(f[2].c_str()),
                             std::atoi(f[3].c_str()), std::atoi(f[4].c_str()),
                             std::strtoull(f[5].c_str(), nullptr, 10),
                             std::strtoull(f[6].c_str(), nullptr, 16)});
        }
    }
    return cells;
}

TEST(PackAtlases, EveryPictureIsItsLooseFileFramedByItsEdgesAndNothingOverlaps) {
    if (!std::filesystem::exists(packPath("atlases.txt"))) GTEST_SKIP() << "this pack has no atlases";
    std::map<std::string, std::pair<int, int>> sheets;
    const std::vector<Cell> cells = listedCells(sheets);
    // Without a lower bound, an empty or cut-off list would let the loops below pass with nothing
    // checked.
    ASSERT_GT(cells.size(), 300u);
    std::map<std::string, Picture> decoded;
    for (const auto& [name, size] : sheets) {
        decoded[name] = decodePng(packPath(name));
        ASSERT_TRUE(decoded[name].ok) << name;
        EXPECT_EQ(decoded[name].width, size.first) << name;
        EXPECT_EQ(decoded[name].height, size.second) << name;
        EXPECT_LE(size.first, 2048);
        EXPECT_LE(size.second, 2048);
    }
    std::map<std::string, std::vector<const Cell*>> bySheet;
    for (const Cell& c : cells) {
        const Picture& sheet = decoded[c.sheet];
        const Picture loose = decodePng(packPath(c.picture));
        ASSERT_TRUE(loose.ok) << c.picture;
        ASSERT_EQ(loose.width, c.w) << c.picture;
        ASSERT_EQ(loose.height, c.h) << c.picture;
        const std::vector<uint8_t> bytes = readBytes(packPath(c.picture));
        // The hash covers the encoded PNG file, not its pixels, so saving the same picture with
        // other compression changes it. Each byte is xored in before the multiplication, which
        // wraps at 64 bits; start value, multiplier and order must all match what wrote the list.
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
        EXPECT_EQ(c.size, bytes.size()) << c.picture;
        EXPECT_EQ(c.hash, h) << c.picture;
        // The pixel loop reads three pixels past the picture on every side, so these four checks
        // must stop the test before it could index outside the sheet. For the left edge, x = 3 is
        // the smallest that passes: 3 - 2 - 1 = 0.
        ASSERT_GE(c.x - kExtrude - 1, 0) << c.picture;
        ASSERT_GE(c.y - kExtrude - 1, 0) << c.picture;
        ASSERT_LE(c.x + c.w + kExtrude + 1, sheet.width) << c.picture;
        ASSERT_LE(c.y + c.h + kExtrude + 1, sheet.height) << c.picture;
        // Inside and the extruded frame: the nearest pixel of the picture; one further out: transparent.
        int wrong = 0, opaqueBeyond = 0;
        // For a picture 10 wide, dx runs from -3 to 12: -3 and 12 are the transparent ring, -2,
        // -1, 10 and 11 the extruded frame, and 0 to 9 the picture.
        for (int dy = -kExtrude - 1; dy < c.h + kExtrude + 1; ++dy)
            for (int dx = -kExtrude - 1; dx < c.w + kExtrude + 1; ++dx) {
                const uint8_t* s = &sheet.rgba[(static_cast<size_t>(c.y + dy) * sheet.width + c.x + dx) * 4];
                const bool beyond =
                    dx < -kExtrude || dy < -kExtrude || dx >= c.w + kExtrude || dy >= c.h + kExtrude;
                if (beyond) {
                    opaqueBeyond += s[3] != 0;
                    continue;
                }
                // Clamping finds the source of an extruded pixel: with width 10, dx = -2 reads
                // column 0 and dx = 11 reads column 9. Corners clamp on both axes and so repeat
                // the corner pixel.
                const int lx = std::clamp(dx, 0, c.w - 1), ly = std::clamp(dy, 0, c.h - 1);
                const uint8_t* l = &loose.rgba[(static_cast<size_t>(ly) * c.w + lx) * 4];
                // Fully transparent pixels may carry any colour in a PNG.
                if (l[3] == 0 ? s[3] != 0 : std::memcmp(s, l, 4) != 0) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.picture << " in " << c.sheet;
        EXPECT_EQ(opaqueBeyond, 0) << c.picture << " in " << c.sheet;
        // The pointers stay valid because cells is const and is never resized after this.
        bySheet[c.sheet].push_back(&c);
    }
    for (const auto& [sheet, list] : bySheet)
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                // Two rectangles are apart when a gap exists along at least one axis. Each is
                // widened by its frame first: a picture at x = 3 with width 10 ends at 15, so a
                // neighbour to its right must have x of at least 17.
                const Cell &a = *list[i], &b = *list[j];
                const bool apart =
                    a.x + a.w + kExtrude <= b.x - kExtrude || b.x + b.w + kExtrude <= a.x - kExtrude ||
                    a.y + a.h + kExtrude <= b.y - kExtrude || b.y + b.h + kExtrude <= a.y - kExtrude;
                EXPECT_TRUE(apart) << a.picture << " and " << b.picture << " overlap in " << sheet;
            }
}

}  // namespace
