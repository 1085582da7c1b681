// The gallery scene: reached from the title, kept drawings as framed thumbnails newest first, unreadable
// files left out with a log line, a tap opening a drawing in the studio that saves back into its file;
// goldens with 0, 1 and 12 drawings. And sharing: past the grown-up gate (at once without it), a PNG of the
// picture at the frame's pixel size handed to the platform.
#include <chrono>

#include <nlohmann/json.hpp>

#include "tests/game/test_gallery_support.h"

#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavParentalGate.h"
#include "stage/platform/Platform.h"
#include "stage/platform/Services.h"
#include "tests/stage/Golden.h"

namespace {

using gallerytest::GalleryTest;
namespace fs = std::filesystem;
namespace golden = stage::test;

class GalleryScene : public GalleryTest {
  protected:
    void TearDown() override {
        ZavParentalGate::applyRequired(false);
        GalleryTest::TearDown();
    }

    // Play and the gallery button pressed within the 0.4 s before either leaves: the scene the first one
    // pressed leads to, and nothing after it.
    void pressBoth(bool playFirst) {
        startRunner(false);
        if (HasFatalFailure()) return;
        wait(1.5);
        auto* title =
            dynamic_cast<MainView*>(stage::Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(title, nullptr);
        const stage::Vec2 play = centreOf(title->playButton), gallery = centreOf(title->galleryButton);
        tap(playFirst ? play : gallery);
        wait(0.1);
        tap(playFirst ? gallery : play);
        wait(3);
        EXPECT_EQ(runningLayer(), playFirst ? "SelectView" : "GalleryView");
    }
};

TEST_F(GalleryScene, TheTitlesButtonOpensItAndTheBackArrowLeadsHome) {
    startRunner(false);
    if (HasFatalFailure()) return;
    wait(1.5);
    auto* title =
        dynamic_cast<MainView*>(stage::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->galleryButton, nullptr);
    tap(centreOf(title->galleryButton));
    wait(0.5);
    ASSERT_NE(gallery(), nullptr) << runningLayer();
    EXPECT_NE(gallery()->emptyEasel, nullptr) << "nothing kept: the easel stands in for the strip";
    EXPECT_EQ(gallery()->strip, nullptr);
    tap(centreOf(gallery()->backButton));
    frames(2);
    EXPECT_EQ(runningLayer(), "MainView");
}

TEST_F(GalleryScene, PlayPressedBeforeTheGalleryLeavesOnceForPlay) {
    pressBoth(true);
}

TEST_F(GalleryScene, TheGalleryPressedBeforePlayLeavesOnceForTheGallery) {
    pressBoth(false);
}

TEST_F(GalleryScene, ShowsTheDrawingsNewestFirstAndLeavesOutWhatCannotBeRead) {
    startRunner(false);
    if (HasFatalFailure()) return;
    const std::string oldest = writeDrawing(1), middle = writeDrawing(2), newest = writeDrawing(4);
    writeBadDrawing("drawing-20260101-000000-003.png", true);
    writeBadDrawing("drawing-20260101-000000-005.png", false);
    writeBadDrawing("notes.png", false);  // not a drawing's name: not looked at
    const uint64_t mark = logMark();
    openGallery();
    if (HasFatalFailure()) return;
    std::vector<std::string> shown;
    for (const std::string& path : gallery()->shown) shown.push_back(fs::path(path).filename().string());
    EXPECT_EQ(shown, (std::vector<std::string>{newest, middle, oldest}));
    ASSERT_NE(gallery()->strip, nullptr);
    EXPECT_EQ(gallery()->strip->fetchCount(), 3);
    EXPECT_TRUE(loggedSince(mark, "drawing-20260101-000000-003.png cannot be read"));
    EXPECT_TRUE(loggedSince(mark, "drawing-20260101-000000-005.png cannot be read"));
    EXPECT_FALSE(loggedSince(mark, "notes.png"));
}

// The thumbnails are kept beside the gallery, made again when their drawing changed, and go with it.
TEST_F(GalleryScene, ThumbnailsAreKeptRemadeWhenTheirDrawingChangesAndGoWithIt) {
    startRunner(false);
    if (HasFatalFailure()) return;
    const std::string name = writeDrawing(1);
    const fs::path thumb = out_ / "data" / GalleryStore::kThumbnailFolder / name;
    openGallery();
    if (HasFatalFailure()) return;
    stage::Image first;
    ASSERT_TRUE(first.initWithFile(thumb.string())) << "no thumbnail kept";
    EXPECT_EQ(first.pixel(2, 2)[2], 240) << "the sky's blue";

    // The drawing saved again later (all red now): the next gallery shows it, not the old thumbnail.
    stage::Image red(640, 960);
    red.fillRect(0, 0, 640, 960, 230, 20, 20, 255);
    fs::last_write_time(thumb, fs::last_write_time(thumb) - std::chrono::seconds(5));
    ASSERT_TRUE(red.saveToPng((galleryDir() / name).string(), false));
    openGallery();
    if (HasFatalFailure()) return;
    stage::Image second;
    ASSERT_TRUE(second.initWithFile(thumb.string()));
    EXPECT_EQ(second.pixel(2, 2)[0], 230) << "the thumbnail was not made again";

    EXPECT_TRUE(GalleryStore::remove((galleryDir() / name).string()));
    EXPECT_FALSE(fs::exists(thumb)) << "the thumbnail outlived its drawing";
}

TEST_F(GalleryScene, ATapOpensADrawingInTheStudioThatSavesBackIntoItsFile) {
    startRunner(true);
    if (IsSkipped() || HasFatalFailure()) return;
    writeDrawing(1);
    const std::string picked = writeDrawing(2);
    openGallery();
    if (HasFatalFailure()) return;
    ASSERT_NE(gallery()->strip, nullptr);
    tapItem(gallery()->strip, 0);
    frames(1);
    ASSERT_NE(studio(), nullptr) << runningLayer();
    EXPECT_TRUE(studio()->openedKeptDrawing);
    EXPECT_EQ(studio()->drawingPath, (galleryDir() / picked).string());

    choosePaint(3);
    stroke({40, 440}, {280, 440});
    goHome();
    EXPECT_EQ(keptNames().size(), 2u);
    stage::Image kept;
    ASSERT_TRUE(kept.initWithFile((galleryDir() / picked).string()));
    ASSERT_EQ(kept.width(), 640);
    const auto stroked = colourAt(kept, {160, 440});
    EXPECT_TRUE(gallerytest::isRed(stroked)) << "the new stroke is not in the file";
    const auto meadow = colourAt(kept, {20, 40});
    EXPECT_EQ(meadow, (std::array<int, 3>{90, 190, 80})) << "the drawing it was opened on is gone";
}

TEST_F(GalleryScene, AnUnreadableDrawingOpensTheStudioOnANewDrawing) {
    startRunner(false);
    if (HasFatalFailure()) return;
    writeDrawing(1);
    openGallery();
    if (HasFatalFailure()) return;
    writeBadDrawing(fs::path(gallery()->shown[0]).filename().string(), true);  // spoiled after it was listed
    tapItem(gallery()->strip, 0);
    frames(1);
    ASSERT_NE(studio(), nullptr) << runningLayer();
    EXPECT_FALSE(studio()->openedKeptDrawing);
    EXPECT_TRUE(studio()->drawingPath.empty());
}

TEST_F(GalleryScene, GoldensWithNoneOneAndTwelveDrawings) {
    for (const int count : {0, 1, 12}) {
        SCOPED_TRACE(count);
        startRunner(true);
        if (IsSkipped() || HasFatalFailure()) return;
        for (int k = 0; k < count; ++k) writeDrawing(k);
        openGallery();
        if (HasFatalFailure()) return;
        wait(0.2);
        EXPECT_EQ(gallery()->shown.size(), static_cast<size_t>(count));
        const std::string name = "gallery_" + std::to_string(count);
        EXPECT_TRUE(golden::matchesGolden(shotImage(name), name, 8, 3000));
        runner_.reset();
    }
}

// The share button: with the gate off at once, with it on only past the gate; the file is the picture at
// the frame's pixel size.
TEST_F(GalleryScene, ShareHandsThePictureToThePlatformPastTheGate) {
    openStudio(true);
    if (IsSkipped() || HasFatalFailure()) return;
    choosePaint(3);
    stroke({60, 300}, {260, 300});
    stage::Platform& platform = stage::Platform::instance();
    platform.clearRecords();

    ZavParentalGate::applyRequired(true);
    tap(centreOf(studio()->shareButton));
    frames(20);
    ZavParentalGate* gate = ZavParentalGate::current();
    ASSERT_NE(gate, nullptr) << "no gate before sharing";
    EXPECT_TRUE(platform.sharedImages().empty());
    gate->cancel();
    frames(30);
    EXPECT_TRUE(platform.sharedImages().empty()) << "shared past a closed gate";

    tap(centreOf(studio()->shareButton));
    frames(20);
    gate = ZavParentalGate::current();
    ASSERT_NE(gate, nullptr);
    const stage::Vec2 a = centreOf(gate->pad(0)), b = centreOf(gate->pad(1));
    finger(stage::TouchPhase::Began, a, 1);
    finger(stage::TouchPhase::Began, b, 2);
    frames(static_cast<int>(ZavParentalGate::kHoldSeconds * 60) + 10);
    finger(stage::TouchPhase::Ended, a, 1);
    finger(stage::TouchPhase::Ended, b, 2);
    frames(30);
    ASSERT_EQ(gate->step(), ZavParentalGate::Step::Sum);
    tap(centreOf(gate->answerButton(gate->task().right)));
    frames(30);
    ASSERT_EQ(platform.sharedImages().size(), 1u);

    ZavParentalGate::applyRequired(false);
    tap(centreOf(studio()->shareButton));
    frames(2);
    ASSERT_EQ(platform.sharedImages().size(), 2u) << "the gate is off: shared at once";
    EXPECT_EQ(fs::path(platform.sharedImages()[1]).filename(), fs::path(studio()->drawingPath).filename());
    stage::Image shared;
    ASSERT_TRUE(shared.initWithFile(platform.sharedImages()[1]));
    EXPECT_EQ(shared.width(), 640);
    EXPECT_EQ(shared.height(), 960);
    const auto stroked = colourAt(shared, {160, 300});
    EXPECT_TRUE(gallerytest::isRed(stroked));
    EXPECT_EQ(keptNames().size(), 1u) << "sharing made another drawing";
    // The state dump's platform object lists what was shared.
    EXPECT_EQ(stage::dumpPlatformState()["shared_images"], nlohmann::json(platform.sharedImages()));
}

// The share button's touch area is child-sized on a phone and a tablet (at least 48 of the device's points a
// side, where its picture alone is 43 on the phone) and reaches around the picture: a touch just inside its
// corners shares, one just outside paints; it stays clear of the home button.
TEST_F(GalleryScene, TheShareButtonIsChildSizedToTheFinger) {
    openStudio(true);
    if (IsSkipped() || HasFatalFailure()) return;
    const stage::Rect area = studio()->shareTouchArea();
    const stage::Rect picture = studio()->shareButton->boundingBox();
    EXPECT_GT(area.size.width, picture.size.width);
    EXPECT_FALSE(area.intersectsRect(studio()->homeButton->boundingBox()));
    EXPECT_TRUE(stage::Rect(0, 0, 320, 480).containsPoint({area.minX(), area.minY()}) &&
                stage::Rect(0, 0, 320, 480).containsPoint({area.maxX(), area.maxY()}))
        << "part of it beyond the window, where touches reach nobody";

    struct Device {
        const char* what;
        float width, height;  // pixels
        float density;        // pixels a device point
    };
    const Device devices[] = {
        {"phone", 1170, 2532, 3}, {"tablet", 1536, 2048, 2}, {"640 x 960", 640, 960, 2}};
    stage::Director* director = stage::Director::getInstance();
    const stage::Size frame = director->getFrameSize();
    for (const Device& d : devices) {
        director->setFrameSize(d.width, d.height);
        const float scale = director->getContentScale();
        EXPECT_GE(area.size.width * scale / d.density, 48) << d.what;
        EXPECT_GE(area.size.height * scale / d.density, 48) << d.what;
        EXPECT_LT(picture.size.width * scale / d.density, area.size.width * scale / d.density) << d.what;
    }
    director->setFrameSize(frame.width, frame.height);

    choosePaint(3);
    frames(2);
    stage::Platform& platform = stage::Platform::instance();
    platform.clearRecords();
    constexpr float e = 0.5f;  // points inside or outside the edge
    struct Tap {
        const char* what;
        stage::Vec2 at;
        bool shares;
    };
    const Tap taps[] = {
        {"the picture's centre", {picture.midX(), picture.midY()}, true},
        {"inside, bottom left", {area.minX() + e, area.minY() + e}, true},
        {"inside, top right", {area.maxX() - e, area.maxY() - e}, true},
        {"inside, right of the picture", {area.maxX() - e, picture.midY()}, true},
        {"outside, left", {area.minX() - 2 * e, picture.midY()}, false},
        {"outside, below", {picture.midX(), area.minY() - 2 * e}, false},
        {"outside, right", {area.maxX() + 2 * e, area.maxY() - e}, false},
    };
    size_t shared = 0;
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.what);
        const int stamps = studio()->stampCount;
        tap(t.at);
        frames(2);
        shared += t.shares ? 1 : 0;
        EXPECT_EQ(platform.sharedImages().size(), shared);
        EXPECT_EQ(studio()->stampCount, stamps + (t.shares ? 0 : 1))
            << "a share that painted, or a miss that did not";
    }
}

}  // namespace
