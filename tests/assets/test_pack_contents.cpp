// The pack holds every listed name, every picture decodes and shows something, and the pictures
// that take part in hit tests have sizes that make those tests land where the scenes intend.
#include "PackTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace packtest;

namespace {

const std::set<std::string> kFontAliases = {"angrybirdsregular", "Arial"};

TEST(PackContents, HoldsEveryListedName) {
    const auto names = listedNames();
    ASSERT_GT(names.size(), 500u) << "the name list looks truncated: " << FEZZY_TEST_ASSET_LIST;
    std::string missing;
    int count = 0;
    for (const auto& name : names) {
        if (kFontAliases.count(name)) continue;  // served through fonts.json, checked with the fonts
        const std::string served = servedName(name);
        std::error_code ec;
        const auto size = std::filesystem::file_size(packPath(served), ec);
        if (ec || size == 0) {
            missing += "\n  " + served;
            ++count;
        }
    }
    EXPECT_EQ(count, 0) << count << " listed names are missing or empty in " << packDir() << ":" << missing;
}

TEST(PackContents, LeavesNoTemporaryFiles) {
    for (const auto& entry : std::filesystem::directory_iterator(packDir()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST(PackContents, EveryPictureDecodesAndShowsSomething) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(packDir())) {
        const std::string name = entry.path().filename().string();
        if (!endsWith(name, ".png")) continue;
        ++pictures;
        const Picture p = decodePng(entry.path().string());
        ASSERT_TRUE(p.ok) << name << ": " << p.error;
        EXPECT_GT(p.width, 0) << name;
        EXPECT_GT(p.height, 0) << name;
        EXPECT_LE(p.width, 2048) << name;
        EXPECT_LE(p.height, 2048) << name;
        size_t visible = 0;
        for (size_t i = 3; i < p.rgba.size(); i += 4) visible += p.rgba[i] > 8;
        EXPECT_GT(visible, 0u) << name << " is fully transparent";
    }
    EXPECT_GT(pictures, 480);
}

// ---- hit-test geometry in the 320 x 480 point window ------------------------------------------

constexpr double kSx = 320.0 / 768, kSy = 480.0 / 1024, kUniform = (kSx + kSy) / 2;

struct Box {
    double x0, y0, x1, y1;
    bool intersects(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The bounding box of a picture placed at design (x, y) with design scales (or the uniform design
// scale when uniform is set), anchored at its centre.
Box place(const std::string& picture, double x, double y, double scale, bool uniform) {
    const Picture p = decodePng(packPath(picture));
    EXPECT_TRUE(p.ok) << picture;
    const double w = p.width * scale * (uniform ? kUniform : kSx), h = p.height * scale * (uniform ? kUniform : kSy);
    return {x * kSx - w / 2, y * kSy - h / 2, x * kSx + w / 2, y * kSy + h / 2};
}

TEST(PackGeometry, PlayButtonReachesTheJumpMarkerOnlyWhenItJumps) {
    const Box play = place("mainscreen_play.png", 360, 225, 1, true);
    const Box marker = place("set_6.png", 360, 470, 1, false);
    EXPECT_FALSE(play.intersects(marker)) << "the logo would hop all the time";
    // The idle jump is 100 design units high; the smaller of the two readings of that height must
    // still reach the marker.
    const double lift = 100 * std::min(kSy, kUniform);
    const Box top = {play.x0, play.y0 + lift, play.x1, play.y1 + lift};
    EXPECT_TRUE(top.intersects(marker)) << "the play button's jump never makes the logo hop";
}

TEST(PackGeometry, OpenMenuItemsDoNotOverlap) {
    struct Layout {
        const char* scene;
        std::vector<std::pair<double, double>> open;  // design positions of the open items
    };
    const Layout layouts[] = {
        {"phase 1", {{500, 70}, {370, 70}, {650, 190}, {650, 300}}},
        {"phase 2", {{510, 70}, {400, 70}, {280, 70}, {650, 190}, {650, 300}}},
    };
    for (const auto& layout : layouts) {
        std::vector<Box> boxes;
        for (auto [x, y] : layout.open) boxes.push_back(place("set_1.png", x, y, 1, true));
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(boxes[a].intersects(boxes[b]))
                    << layout.scene << ": items at design x " << layout.open[a].first << " and "
                    << layout.open[b].first << " overlap";
    }
}

TEST(PackGeometry, BoxStarsAndMarkersFitTheirSpacing) {
    // Gold stars at half scale sit 120 units apart in the box column.
    const Box a = place("Gold-star.png", 266, 740, 0.5, true), b = place("Gold-star.png", 266, 620, 0.5, true);
    EXPECT_FALSE(a.intersects(b));
    // The fracture marker gives the x-ray screen some tolerance but stays smaller than a bone.
    const Picture icon = decodePng(packPath("Icon@2x.png"));
    ASSERT_TRUE(icon.ok);
    EXPECT_GE(icon.width, 80);
    EXPECT_LE(icon.width, 160);
}

}  // namespace
