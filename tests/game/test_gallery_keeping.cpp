// The studio keeps the child's drawing: in the gallery folder from the first stroke or sticker on, saved
// again in place as it settles, when the game goes to the background or quits; a drawing with nothing on
// it is never kept; the gallery holds the newest 30 (and a byte budget), never dropping the current one;
// a full disk leaves the old gallery whole; a clear keeps the drawing before it.
#include "tests/game/test_gallery_support.h"

#include <algorithm>

#include "game/app/GameApplication.h"
#include "stage/core/FileUtils.h"

namespace {

using gallerytest::FileSizeLimit;
using gallerytest::GalleryTest;
namespace fs = std::filesystem;

class GalleryKeeping : public GalleryTest {};

TEST_F(GalleryKeeping, AStrokeIsKeptAtTheFramesPixelSizeAndSavedAgainInPlace) {
    openStudio(true);
    if (IsSkipped() || HasFatalFailure()) return;
    choosePaint(3);  // pencil 1: red, on the light default drawing
    frames(2);
    EXPECT_TRUE(keptNames().empty()) << "kept before anything was painted";

    // Strokes in quick succession are kept once the fingers rest.
    quickStroke({60, 300}, {260, 300});
    quickStroke({60, 200}, {260, 200});
    EXPECT_TRUE(keptNames().empty()) << "kept before the fingers rested";
    wait(Design::kRestSeconds + 0.1);
    ASSERT_EQ(keptNames().size(), 1u);
    EXPECT_EQ(studio()->keptSaves, 1);
    const fs::path file = galleryDir() / keptNames()[0];
    EXPECT_EQ(studio()->drawingPath, file.string());
    stage::Image first;
    ASSERT_TRUE(first.initWithFile(file.string()));
    EXPECT_EQ(first.width(), 640);  // the 640 x 960 frame's pixels, not the window's points
    EXPECT_EQ(first.height(), 960);
    const auto painted = colourAt(first, {160, 300});
    EXPECT_TRUE(gallerytest::isRed(painted)) << "no red stroke in the kept picture";
    const auto elsewhere = colourAt(first, {160, 380});
    EXPECT_GT(elsewhere[0] + elsewhere[1] + elsewhere[2], 500) << "the background is missing";

    // A second stroke goes into the same file; leaving keeps it there.
    stroke({160, 250}, {160, 420});
    ASSERT_EQ(keptNames().size(), 1u);
    stage::Image second;
    ASSERT_TRUE(second.initWithFile(file.string()));
    const auto crossed = colourAt(second, {160, 380});
    EXPECT_TRUE(gallerytest::isRed(crossed)) << "the second stroke was not saved in place";
    goHome();
    EXPECT_EQ(keptNames().size(), 1u);
}

// Nothing on it: not kept. Cleared: the drawing as it was before the clear stays kept (painted or with a
// sticker, saved already or not yet), and the emptied page after it is not kept.
TEST_F(GalleryKeeping, ADrawingWithNothingOnItIsNotKeptAndAClearKeepsTheOneBefore) {
    struct Case {
        const char* what;
        bool paint;
        bool rest;  // the fingers rested (the drawing saved) before the clear
        bool sticker;
        bool clear;
        size_t kept;
    };
    const Case cases[] = {
        {"opened and left", false, false, false, false, 0},
        {"painted, then cleared", true, true, false, true, 1},
        {"painted, then cleared at once", true, false, false, true, 1},
        {"a sticker, then cleared", false, true, true, true, 1},
        {"cleared with nothing on it", false, false, false, true, 0},
    };
    openStudio(true);
    if (IsSkipped() || HasFatalFailure()) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(galleryDir());
        stage::Director::getInstance()->replaceScene(Design::scene());
        frames(1);
        ASSERT_NE(studio(), nullptr);
        if (c.paint) {
            choosePaint(3);
            frames(2);
            quickStroke({80, 300}, {240, 320});
        }
        if (c.sticker) placeSticker(1, 0);
        if (c.rest) {
            wait(Design::kRestSeconds + 0.1);
            EXPECT_EQ(keptNames().size(), 1u) << "not kept while it had something";
        }
        std::string before;
        if (!keptNames().empty()) before = fileBytes(galleryDir() / keptNames()[0]);
        if (c.clear) {
            tapTab(5);
            frames(2);
            wait(Design::kRestSeconds + 0.1);
        }
        goHome();
        ASSERT_EQ(keptNames().size(), c.kept);
        if (c.kept == 0) continue;
        stage::Image kept;
        ASSERT_TRUE(kept.initWithFile((galleryDir() / keptNames()[0]).string()));
        if (c.paint) {
            EXPECT_TRUE(gallerytest::isRed(colourAt(kept, {160, 310}))) << "the stroke was not kept";
        }
        if (!before.empty()) {
            EXPECT_EQ(fileBytes(galleryDir() / keptNames()[0]), before) << "changed by the clear";
        }
    }
}

// After a clear the child paints a new drawing: a file of its own, without what was cleared; the one before
// stays as it was. A studio opened on a kept drawing and cleared leaves that drawing as it was, too.
TEST_F(GalleryKeeping, PaintingAfterAClearIsANewDrawing) {
    openStudio(true);
    if (IsSkipped() || HasFatalFailure()) return;
    choosePaint(3);
    frames(2);
    stroke({60, 300}, {260, 300});
    ASSERT_EQ(keptNames().size(), 1u);
    const std::string first = keptNames()[0], firstBytes = fileBytes(galleryDir() / first);
    tapTab(5);
    frames(2);
    stroke({160, 180}, {160, 420});
    goHome();
    const std::vector<std::string> names = keptNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], first);
    EXPECT_EQ(fileBytes(galleryDir() / first), firstBytes);
    stage::Image second;
    ASSERT_TRUE(second.initWithFile((galleryDir() / names[1]).string()));
    EXPECT_TRUE(gallerytest::isRed(colourAt(second, {160, 380}))) << "the new stroke";
    EXPECT_FALSE(gallerytest::isRed(colourAt(second, {100, 300}))) << "the cleared stroke came back";

    // Opened again from the gallery, cleared and left: both files as they were.
    const std::string secondBytes = fileBytes(galleryDir() / names[1]);
    stage::Director::getInstance()->replaceScene(
        Design::sceneWithDrawing((galleryDir() / names[1]).string()));
    frames(1);
    ASSERT_NE(studio(), nullptr);
    ASSERT_TRUE(studio()->openedKeptDrawing);
    tapTab(5);
    frames(2);
    wait(Design::kRestSeconds + 0.1);
    goHome();
    EXPECT_EQ(keptNames(), names);
    EXPECT_EQ(fileBytes(galleryDir() / names[1]), secondBytes);
}

TEST_F(GalleryKeeping, AStickerIsKeptOnceItArrives) {
    openStudio(true);
    if (IsSkipped() || HasFatalFailure()) return;
    tapTab(3);
    frames(2);
    tapItem(studio()->clipArtStrip1, 2);
    frames(3);
    EXPECT_TRUE(keptNames().empty()) << "kept while the sticker was still flying";
    wait(0.7);
    ASSERT_EQ(keptNames().size(), 1u);
    EXPECT_EQ(studio()->keptSaves, 1);
}

// A finger still down when the game goes to the background or quits: what is on the canvas is kept.
TEST_F(GalleryKeeping, TheBackgroundAndQuittingKeepAStrokeInProgress) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "background");
        openStudio(true);
        if (IsSkipped() || HasFatalFailure()) return;
        down({60, 300});
        frames(1);
        slide({60, 300}, {200, 300});
        EXPECT_TRUE(keptNames().empty());
        if (quit) {
            runner_.reset();  // the runner's teardown: what the host does when it ends the game
            stage::FileUtils::getInstance()->setWritablePath((out_ / "data").string());
        } else {
            runner_->background();
            frames(1);
        }
        const std::vector<std::string> names = keptNames();
        ASSERT_EQ(names.size(), 1u);
        stage::Image kept;
        ASSERT_TRUE(kept.initWithFile((galleryDir() / names[0]).string()));
        EXPECT_EQ(kept.width(), 640);
    }
}

TEST_F(GalleryKeeping, TheGalleryHoldsTheNewestThirtyOfThirtyFive) {
    openStudio(false);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<std::string> made;
    for (int k = 0; k < 35; ++k) {
        stage::Director::getInstance()->replaceScene(Design::scene());
        frames(1);
        ASSERT_NE(studio(), nullptr);
        stroke({80, 200 + static_cast<float>(k) * 4}, {240, 200 + static_cast<float>(k) * 4});
        made.push_back(fs::path(studio()->drawingPath).filename().string());
        ASSERT_FALSE(made.back().empty());
        goHome();
    }
    const std::vector<std::string> kept = keptNames();
    ASSERT_EQ(kept.size(), 30u);
    EXPECT_EQ(kept, std::vector<std::string>(made.begin() + 5, made.end()));
}

// trim(): the oldest go first, by count and by bytes; the current drawing stays whatever its age and size.
TEST_F(GalleryKeeping, TrimmingDropsTheOldestByCountAndBytesButNeverTheCurrentOne) {
    struct Case {
        const char* what;
        int keep;  // index of the current drawing (0 the oldest)
        int maxCount;
        uint64_t maxBytes;  // in drawings' sizes
        std::vector<int> left;
    };
    const Case cases[] = {
        {"count, the newest current", 5, 3, 100, {3, 4, 5}},
        {"count, the oldest current", 0, 3, 100, {0, 4, 5}},
        {"bytes", 5, 10, 2, {4, 5}},
        {"bytes below one drawing", 2, 10, 0, {2}},
        {"nothing to drop", 3, 10, 100, {0, 1, 2, 3, 4, 5}},
    };
    startRunner(false);
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(galleryDir());
        std::vector<std::string> names;
        for (int k = 0; k < 6; ++k) names.push_back(writeDrawing(k));
        const uint64_t size = fs::file_size(galleryDir() / names[0]);  // all alike in size, near enough
        GalleryStore::trim((galleryDir() / names[static_cast<size_t>(c.keep)]).string(), c.maxCount,
                           c.maxBytes * size + size / 2);
        std::vector<std::string> expected;
        for (int k : c.left) expected.push_back(names[static_cast<size_t>(k)]);
        EXPECT_EQ(keptNames(), expected);
    }
}

// Drawings that cannot be read (a truncated file, bytes that are no picture, an empty file), newer by name
// than the rest: once the gallery has found them unreadable, they make room before any drawing it can show.
TEST_F(GalleryKeeping, UnreadableDrawingsMakeRoomBeforeAnyThatCanBeShown) {
    startRunner(false);
    if (HasFatalFailure()) return;
    std::vector<std::string> good;
    for (int k = 0; k < 6; ++k) good.push_back(writeDrawing(k));
    const std::vector<std::string> bad = {"drawing-20260102-000000-001.png",
                                          "drawing-20260102-000000-002.png",
                                          "drawing-20260102-000000-003.png"};
    writeBadDrawing(bad[0], true);
    writeBadDrawing(bad[1], false);
    { std::ofstream empty(galleryDir() / bad[2]); }
    const std::string newest = writeDrawing(9000);  // the newest that can be shown
    std::vector<std::string> names = keptNames();
    ASSERT_EQ(names.size(), 10u);

    // Not known to be unreadable yet: age alone decides.
    GalleryStore::trim((galleryDir() / newest).string(), 9);
    EXPECT_FALSE(fs::exists(galleryDir() / good[0])) << "the oldest stays while nothing is known unreadable";
    good.erase(good.begin());

    for (const GalleryStore::Entry& e : GalleryStore::list()) {
        stage::Image picture;
        GalleryStore::load(e.path, picture);  // as the gallery does when it makes its thumbnails
    }
    GalleryStore::trim((galleryDir() / newest).string(), 6);
    std::vector<std::string> expected = good;
    expected.push_back(newest);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keptNames(), expected) << "a drawing that can be shown went before an unreadable one";
}

TEST_F(GalleryKeeping, AFullDiskKeepsTheOldGalleryWholeAndLogsIt) {
    startRunner(true);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<std::string> before;
    for (int k = 0; k < 3; ++k) before.push_back(writeDrawing(k));
    std::vector<std::string> bytes;
    for (const std::string& name : before) bytes.push_back(fileBytes(galleryDir() / name));
    stage::Director::getInstance()->replaceScene(Design::scene());
    frames(1);
    ASSERT_NE(studio(), nullptr);

    const uint64_t mark = logMark();
    {
        FileSizeLimit full(2048);
        stroke({80, 300}, {240, 300});
    }
    EXPECT_TRUE(loggedSince(mark, "GALLERY: the drawing")) << "the failed keep was not logged";
    EXPECT_EQ(keptNames(), before);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(fileBytes(galleryDir() / before[k]), bytes[k]) << before[k];
    for (const auto& e : fs::directory_iterator(galleryDir()))
        EXPECT_TRUE(GalleryStore::isDrawingName(e.path().filename().string())) << "left behind: " << e.path();

    // With room again, the next settle keeps it.
    stroke({80, 350}, {240, 350});
    EXPECT_EQ(keptNames().size(), 4u);
}

}  // namespace
