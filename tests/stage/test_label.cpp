// Labels: the font alias table, wrapping, centred lines, tint and text changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Golden.h"
#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/nodes/Label.h"
#include "stage/render/FontLibrary.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// Used both as the source of the packed copy and as the path expected when a name falls back to
// the system font, so these tests need the font installed at this place.
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An asset folder with its own fonts.json, first on the search path while the test runs.
class FontTable {
public:
    explicit FontTable(const std::string& json) : scratch_("font-table"), dir_(scratch_.path()) {
        std::error_code ec;
        fs::copy_file(kDejaVu, dir_ + "/Packed.ttf", ec);
        // Empty text writes no fonts.json at all, which is how a test asks for an absent table.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        if (!json.empty()) std::ofstream(dir_ + "/fonts.json") << json;
        FileUtils::getInstance()->addSearchPath(dir_, true);
        // The reset comes last, once the files and the search path are in place, so names are
        // looked up against this folder and not an earlier table.
        FontLibrary::getInstance()->reset();
    }
    ~FontTable() {
        auto paths = FileUtils::getInstance()->getSearchPaths();
        // Takes out this folder alone and keeps the other search paths, including any added during
        // the test.
        std::erase(paths, dir_);
        FileUtils::getInstance()->setSearchPaths(paths);
        FontLibrary::getInstance()->reset();
    }
    const std::string& dir() const { return dir_; }

private:
    // Must stay declared before dir_: members are initialised in this order, and dir_ is copied
    // from scratch_.path().
    test::ScratchDir scratch_;
    std::string dir_;
};

TEST(FontLibraryTest, NamesResolveThroughTheTableThenFilesThenSystemFonts) {
    // One usable entry, one that names a missing file and one whose value is a number. The last
    // two must each be logged and must not spoil the first.
    FontTable table(R"({"angrybirdsregular": "Packed.ttf", "Gone": "Missing.ttf", "Bad": 3})");
    auto* fonts = FontLibrary::getInstance();
    // Log lines are counted from this mark on, so messages left by earlier tests do not add to the
    // totals.
    uint64_t mark = LogTail::instance().lastSequence();
    struct Case { std::string name; std::string want; };
    const Case cases[] = {
        {"angrybirdsregular", table.dir() + "/Packed.ttf"},
        {"AngryBirdsRegular", table.dir() + "/Packed.ttf"},   // aliases ignore case
        {"Packed.ttf", table.dir() + "/Packed.ttf"},          // a font file on the search path
        {"Gone", kDejaVu},                                    // the table names a missing file
        {"Arial", kDejaVu},                                   // not in the table
        {"", kDejaVu},
    };
    for (const Case& c : cases) EXPECT_EQ(fonts->resolve(c.name), c.want) << c.name;
    size_t gone = 0, bad = 0;
    for (auto& l : LogTail::instance().since(mark)) {
        // Each comparison adds 0 or 1. The totals must be exactly one, so a missing message fails
        // as surely as a repeated one.
        gone += l.text.find("FONT: \"Gone\" maps to") != std::string::npos;
        bad += l.text.find("\"Bad\" does not name a file") != std::string::npos;
    }
    EXPECT_EQ(gone, 1u);
    EXPECT_EQ(bad, 1u);
}

TEST(FontLibraryTest, MalformedOrAbsentTableFallsBackToSystemFonts) {
    // Text that does not parse, valid JSON that is an array instead of an object, and no file at
    // all.
    for (const char* json : {"{not json", "[1, 2]", ""}) {
        FontTable table(json);
        EXPECT_FALSE(FontLibrary::getInstance()->resolve("Arial").empty()) << json;
        EXPECT_TRUE(fs::is_regular_file(FontLibrary::getInstance()->resolve("angrybirdsregular"))) << json;
    }
}

TEST(LabelTest, WrapsAtTheWidthAndCentresEachLine) {
    FontTable table(R"({"testfont": "Packed.ttf"})");
    // The scale is a static setting that outlasts this test, so it is put back to 2 at the end.
    Label::setDefaultRenderScale(1);
    RefPtr<Label> one(Label::create("Hello", "testfont", 20));
    ASSERT_TRUE(one && one->getTexture());
    const Size line = one->getContentSize();
    EXPECT_GT(line.width, 30);
    EXPECT_GT(line.height, 18);
    EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));

    RefPtr<Label> wrapped(Label::create("A message longer than the label width wraps onto several lines", "testfont",
                                        20, Size(150, 0)));
    const Size block = wrapped->getContentSize();
    EXPECT_FLOAT_EQ(block.width, 150);
    // Three times the height of the single line measured above; the 1 absorbs rounding.
    EXPECT_GE(block.height, 3 * line.height - 1);   // several lines

    // Each row band of ink has about equal margins left and right.
    Image img = FontLibrary::getInstance()->rasterize("wide line here\nmid\nx", {kDejaVu, 20, 0, TextAlignment::Center, 1});
    ASSERT_FALSE(img.empty());
    // Integer division: up to two rows left over at the bottom belong to no band and are not
    // scanned.
    const int lines = 3, band = img.height() / lines;
    for (int l = 0; l < lines; ++l) {
        // The bounds start inside out, so a band without ink keeps maxX at -1 and stops at the
        // assertion below instead of passing as centred.
        int minX = img.width(), maxX = -1;
        for (int y = l * band; y < (l + 1) * band; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y)[3] > 64) minX = std::min(minX, x), maxX = std::max(maxX, x);
        ASSERT_GE(maxX, 0) << "line " << l << " has ink";
        // Left margin against right margin. In an image 100 wide with ink from 20 to 79, the right
        // margin is 100 - 1 - 79 = 20, equal to minX.
        EXPECT_NEAR(minX, img.width() - 1 - maxX, 3) << "line " << l;
    }
    Label::setDefaultRenderScale(2);
}

TEST(LabelTest, SetStringRebuildsAndEmptyTextShowsNothing) {
    FontTable table(R"({"testfont": "Packed.ttf"})");
    RefPtr<Label> l(Label::create("Game Name", "testfont", 30));
    const float wide = l->getContentSize().width;
    l->setString("Gm");
    EXPECT_LT(l->getContentSize().width, wide);
    EXPECT_EQ(l->getString(), "Gm");
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size(0, 0));
    // A NullRenderer needs no GL context but still counts quads, so it can show that a label with
    // empty text sends nothing.
    NullRenderer r;
    r.beginFrame({});
    l->visit(r, AffineTransform::identity());
    r.endFrame();
    EXPECT_EQ(r.stats().quads, 0u);
    // A bad size is logged and replaced, not a crash; an absurd wrap width draws nothing.
    RefPtr<Label> bad(Label::create("x", "testfont", -4));
    ASSERT_TRUE(bad);
    EXPECT_FLOAT_EQ(bad->getFontSize(), 12);
    RefPtr<Label> absurd(Label::create("x", "testfont", 12, Size(1e9f, 0)));
    ASSERT_TRUE(absurd);
    EXPECT_EQ(absurd->getTexture(), nullptr);
}

// Gives the test that really draws its own suite on the GL fixture; the other label tests run
// without one.
class LabelDrawTest : public test::GlTest {};

TEST_F(LabelDrawTest, GoldenWrappedCentredTintedLabel) {
    FontTable table(R"({"testfont": "Packed.ttf"})");
    useFrame(320, 480);
    RefPtr<Label> l(Label::create("A message longer than the label width wraps onto several centred lines",
                                  "testfont", 20, Size(200, 0)));
    l->setPosition(160, 240);
    l->setColor({255, 220, 0});
    renderer().beginFrame({0.1f, 0.1f, 0.3f, 1});
    l->visit(renderer(), AffineTransform::identity());
    renderer().endFrame();
    Image img = frame();
    // No blue added where the yellow text is: the tint applies to the white glyphs.
    int yellow = 0;
    // The background is about (25, 25, 76), so the red and green floors exclude it, and untinted
    // white glyphs would fail on blue. The ceiling of 90 leaves room for the background's blue at
    // glyph edges.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y)[0] > 200 && img.pixel(x, y)[1] > 180 && img.pixel(x, y)[2] < 90) ++yellow;
    EXPECT_GT(yellow, 300);
    EXPECT_TRUE(test::matchesGolden(img, "label_wrapped_centred", 24, 60));
}

}  // namespace
}  // namespace stage
