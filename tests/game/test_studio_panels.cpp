// The studio's assembly and panels: the snapshot or the default drawing, the strips at entry, the tabs,
// the paint strips lying on each other, the home button and the back key, the advertising request.
#include "tests/game/test_studio_support.h"

#include "game/toolkit/ZavSound.h"
#include "stage/platform/Platform.h"
#include "stage/render/Texture2D.h"

namespace {

using studiotest::StudioTest;

// Adds nothing to StudioTest; it only gives these tests a suite name of their own.
class StudioPanels : public StudioTest {};

// One runner serves all the cases. Each writes its file first and then builds a new studio,
// because the choice between snapshot and default drawing is checked on a freshly built scene.
TEST_F(StudioPanels, OpensOnTheSnapshotOrTheDefaultDrawingForEveryBadFile) {
    struct Case {
        const char* name;
        Snapshot snapshot;
        bool shown;       // the snapshot is the background
        // Null means that no log text is looked for, not that the log must be empty.
        const char* log;  // a line saying why not
    };
    const Case cases[] = {
        {"a readable picture", Snapshot::Picture, true, nullptr},
        {"no file", Snapshot::None, false, "no Image_Save.png"},
        {"an empty file", Snapshot::Empty, false, "is not a readable picture"},
        {"a truncated picture", Snapshot::Truncated, false, "is not a readable picture"},
        {"not a PNG", Snapshot::NotPng, false, "is not a readable picture"},
        // Put in the snapshot's place: refused without a read, so the studio never blocks or fills memory.
        {"a FIFO", Snapshot::Fifo, false, "not reading"},
        {"a link to a device", Snapshot::Device, false, "not a regular file (a character device)"},
        {"a directory", Snapshot::Directory, false, "not a regular file (a directory)"},
        {"a 100 MB file", Snapshot::Huge, false, "larger than"},
    };
    startRunner(false);
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSnapshot(c.snapshot);
        // Marked before the scene is built. Several cases expect the same text, so without a new
        // mark a line logged by an earlier case could satisfy a later one.
        const uint64_t mark = logMark();
        stage::Director::getInstance()->replaceScene(Design::scene());
        frames(1);
        Design* s = studio();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->backgroundIsSnapshot, c.shown);
        ASSERT_NE(s->background, nullptr);
        ASSERT_NE(s->background->getTexture(), nullptr);
        const std::string& path = s->background->getTexture()->path();
        // The slash in front makes the whole file name match, whatever directory it lies in.
        EXPECT_TRUE(path.ends_with(c.shown ? "/Image_Save.png" : "/Background_Drawing.png")) << path;
        // Either picture has to end up at 320 x 480 and be placed at (160, 240), half of each, so
        // the studio looks the same size whichever one was loaded.
        EXPECT_EQ(s->background->getContentSize().width, 320);
        EXPECT_EQ(s->background->getContentSize().height, 480);
        EXPECT_EQ(s->background->getPosition(), stage::Vec2(160, 240));
        if (c.log) {
            EXPECT_TRUE(loggedSince(mark, c.log));
        }
    }
}

TEST_F(StudioPanels, EntryShowsThePaintStripsOnlyAndAsksForTheAdvertisement) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    // The two paint strips lie on each other and count as one panel, so both must be on. itemsOff
    // is 0 for a strip on show and 1 for a hidden one.
    for (ZavScroll* strip : {s->paintStrip1, s->paintStrip2}) {
        EXPECT_TRUE(strip->fetchMenu()->isVisible());
        EXPECT_EQ(strip->itemsOff, 0);
        // Index 0 is the eraser, 1 the multicolour pen, and 2 to 23 are pencils 1 to 22, so pencil
        // n sits at index n + 1.
        EXPECT_EQ(strip->fetchCount(), 24);
    }
    for (ZavScroll* strip : {s->brushStrip, s->clipArtStrip1, s->clipArtStrip2}) {
        EXPECT_FALSE(strip->fetchMenu()->isVisible());
        EXPECT_EQ(strip->itemsOff, 1);
    }
    EXPECT_EQ(s->brushStrip->fetchCount(), 12);
    EXPECT_EQ(s->clipArtStrip1->fetchCount(), 10);
    // The global pointers must name the strips of the studio now running.
    EXPECT_EQ(Paint2_Button_Panel_Menu, s->paintStrip2);
    EXPECT_EQ(Stickers_Button_Panel_Menu, s->clipArtStrip2);
    // The bodies carry the palette; the last pencil's colour is the one kept.
    EXPECT_EQ(s->paintStrip1->fetchItem(2)->getColor(), (stage::Color3B{235, 0, 0}));
    EXPECT_EQ(s->paintStrip1->fetchItem(23)->getColor(), (stage::Color3B{38, 43, 26}));
    EXPECT_EQ(s->pencilColour, (stage::Color3B{38, 43, 26}));
    // The brush starts out red although pencilColour already holds the last pencil's colour. They
    // are separate values, and tapping a pencil sets both.
    EXPECT_EQ(s->brush->getColor(), (stage::Color3B{255, 0, 0}));
    EXPECT_EQ(s->brush->getZOrder(), -1);
    EXPECT_EQ(s->homeButton->getZOrder(), 10);
    // Tags run from 2001 in item order: index 0 has 2001 and index 23 has 2001 + 23 = 2024.
    EXPECT_EQ(s->paintStrip2->fetchItem(0)->getTag(), 2001);
    EXPECT_EQ(s->paintStrip2->fetchItem(23)->getTag(), 2024);

    const auto& urls = stage::Platform::instance().urlRecords();
    // Stops the test here if nothing was recorded, since back() on an empty container is
    // undefined.
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.back().url, stage::Platform::instance().adRequest());
    EXPECT_EQ(urls.back().outcome, stage::Platform::UrlOutcome::Advertising);
}

TEST_F(StudioPanels, TabsSwitchStripsAndBringThemBackToTheirStart) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    tapTab(2);
    wait(0.2);
    EXPECT_TRUE(s->brushStrip->fetchMenu()->isVisible());
    EXPECT_FALSE(s->paintStrip1->fetchMenu()->isVisible());
    EXPECT_FALSE(s->paintStrip2->fetchMenu()->isVisible());
    EXPECT_EQ(s->paintStrip2->itemsOff, 1);

    // Dragged along, then another tab and back: the strip starts at its start again.
    const stage::Vec2 row{200, s->brushStrip->scrollOrigin.y};
    // Taken before the drag, as the position the strip must return to.
    const float start = s->brushStrip->fetchMenu()->getPosition().x;
    down(row);
    frames(1);
    slide(row, row + stage::Vec2{-120, 0});
    up(row + stage::Vec2{-120, 0});
    wait(0.5);
    // The drag is 120 points to the left and only 100 are demanded, which leaves 20 points of
    // slack.
    EXPECT_LT(s->brushStrip->fetchMenu()->getPosition().x, start - 100);
    tapTab(3);
    wait(0.2);
    EXPECT_TRUE(s->clipArtStrip1->fetchMenu()->isVisible());
    EXPECT_FALSE(s->brushStrip->fetchMenu()->isVisible());
    tapTab(2);
    wait(0.2);
    EXPECT_FLOAT_EQ(s->brushStrip->fetchMenu()->getPosition().x, start);
    tapTab(4);
    wait(0.2);
    EXPECT_TRUE(s->clipArtStrip2->fetchMenu()->isVisible());
    tapTab(1);
    wait(0.2);
    EXPECT_TRUE(s->paintStrip1->fetchMenu()->isVisible());
    EXPECT_TRUE(s->paintStrip2->fetchMenu()->isVisible());
    // One sound for each tab tapped above: 2, 3, 2, 4 and 1.
    EXPECT_EQ(started("Fezzy_Button.m4a"), 5);
}

TEST_F(StudioPanels, ThePaintStripsScrollTogetherAndTheOverlaysTakeTheTaps) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    // The touch goes to the overlay strip; the strip of bodies has to follow, or pencils and
    // bodies would come apart.
    const stage::Vec2 row{250, s->paintStrip2->scrollOrigin.y};
    down(row);
    frames(1);
    slide(row, row + stage::Vec2{-200, 0});
    up(row + stage::Vec2{-200, 0});
    wait(0.5);
    const float x1 = s->paintStrip1->fetchMenu()->getPosition().x;
    EXPECT_LT(x1, s->paintStrip1->halfExtent - 150);
    EXPECT_FLOAT_EQ(s->paintStrip2->fetchMenu()->getPosition().x, x1);

    // Pencil 10 (item 12), wherever the strip is now, paints in its colour with the normal blend; the pencil
    // and its body hop and come back.
    stage::MenuItem* overlay = s->paintStrip2->fetchItem(11);
    // Also the resting height for the body, since both items must come back to this same y.
    const float restY = overlay->getPosition().y;
    tapItem(s->paintStrip2, 11);
    EXPECT_EQ(s->pencilColour, (stage::Color3B{120, 236, 50}));
    EXPECT_EQ(s->brush->getColor(), (stage::Color3B{120, 236, 50}));
    EXPECT_EQ(s->brush->getBlendFunc(), Design::kPaintBlend);
    EXPECT_EQ(s->multicolorOn, 0);
    // Short enough to catch the hop under way; the longer wait below lets it finish.
    wait(0.05);
    EXPECT_GT(overlay->getPosition().y, restY);
    EXPECT_GT(s->paintStrip1->fetchItem(11)->getPosition().y, restY);
    wait(0.3);
    EXPECT_FLOAT_EQ(overlay->getPosition().y, restY);
    EXPECT_FLOAT_EQ(s->paintStrip1->fetchItem(11)->getPosition().y, restY);

    // The eraser and the multicolour pen keep the last pencil's colour.
    tapItem(s->paintStrip2, 0);
    EXPECT_EQ(s->brush->getBlendFunc(), Design::kEraseBlend);
    EXPECT_EQ(s->brush->getColor(), (stage::Color3B{120, 236, 50}));
    // The eraser's blend is still set here, so the pen must put the paint blend back or it would
    // go on erasing.
    tapItem(s->paintStrip2, 1);
    EXPECT_EQ(s->brush->getBlendFunc(), Design::kPaintBlend);
    EXPECT_EQ(s->multicolorOn, 1);
}

TEST_F(StudioPanels, BrushesChangeOnlyThePicture) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    // choosePaint counts from 1 and tapItem from 0: paint 5 is index 4, pencil 3, while brush
    // index 6 below is Main_Brush_7.
    choosePaint(5);  // pencil 3
    tapTab(2);
    frames(2);
    tapItem(s->brushStrip, 6);
    ASSERT_NE(s->brush->getTexture(), nullptr);
    EXPECT_NE(s->brush->getTexture()->path().find("Main_Brush_7.png"), std::string::npos);
    EXPECT_EQ(s->brush->getColor(), (stage::Color3B{100, 150, 236}));
    EXPECT_EQ(s->brush->getBlendFunc(), Design::kPaintBlend);
}

TEST_F(StudioPanels, HomeAndBackLeadToTheTitleAtOnce) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    tap(centreOf(studio()->homeButton));
    frames(1);
    EXPECT_EQ(runningLayer(), "MainView");
    EXPECT_EQ(started("Fezzy_Button.m4a"), 1);

    // The home button has left the first studio, so the back key needs a new one.
    stage::Director::getInstance()->replaceScene(Design::scene());
    frames(1);
    ASSERT_NE(studio(), nullptr);
    // Set going before the back key, so that the check below can tell whether leaving silences it.
    ZavSound::playEffect("Fezzy_Button.m4a", true);
    runner_->back();
    frames(1);
    EXPECT_EQ(runningLayer(), "MainView");
    EXPECT_FALSE(playing("Fezzy_Button.m4a"));
    // Leaving must clear the global too, or it would still point at a strip of the studio that was
    // left.
    EXPECT_EQ(Paint1_Button_Panel_Menu, nullptr);
}

TEST_F(StudioPanels, MutedStudioPlaysNoButtonSound) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    all_sound = 0;
    tapTab(2);
    tapTab(1);
    // With sound on, these two taps would have counted 2.
    EXPECT_EQ(started("Fezzy_Button.m4a"), 0);
}

}  // namespace
