// The paging strip (ZavScroll) and its tap-only menu, driven through the director's touch entry on the
// virtual clock: dragging inside the band, flings, both snaps, the 15-point tap rule, locks and the off
// switches.
#include <cmath>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/app/Globals.h"
#include "game/input/ZavScroll.h"
#include "game/input/ZavScrollingMenu.h"
#include "game/toolkit/ZavArray.h"
#include "game/toolkit/ZavButtonImage.h"
#include "game/toolkit/ZavDesign.h"

namespace {

// Counts the items that fired, by tag.
class Taps : public stage::Ref {
  public:
    void fired(stage::Ref* item) { tags.push_back(static_cast<stage::Node*>(item)->getTag()); }
    std::vector<int> tags;
};

class ScrollStrip : public gametest::GameTest {
  protected:
    static constexpr int kItems = 24;

    void SetUp() override {
        GameTest::SetUp();
        gametest::addTestPicture("strip-item.png", 64, 120);
        gametest::addTestPicture("lock.png", 60, 72);
        ZavArray* items = ZavArray::create();
        for (int k = 0; k < kItems; ++k) {
            ZavButtonImage* item = ZavButtonImage::imageAdd("strip-item.png", "strip-item.png", &taps,
                                                            menu_selector(Taps::fired));
            item->setScaleX(zav::designScaleX(1));
            item->setScaleY(zav::designScaleY(1));
            item->setTag(100 + k);
            items->setObject(item);
        }
        strip = ZavScroll::create(items, static_cast<int>(zav::designX(10)), zav::designPoint(100, 190),
                                  SlideHorizontal);
        ASSERT_NE(strip, nullptr);
        stage::Scene* scene = stage::Scene::create();
        scene->addChild(strip);
        runScene(scene);
    }

    float menuX() const { return strip->fetchMenu()->getPosition().x; }
    float rowY() const { return strip->scrollOrigin.y; }
    // A finger from (x, y) along x by dx in `steps` moves one frame apart, then lifted; then time to settle.
    void dragAlong(float x, float y, float dx, int steps, float endY = -1) {
        down(x, y);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            move(x + dx * static_cast<float>(i) / static_cast<float>(steps), y);
            frames(1);
        }
        up(x + dx, endY < 0 ? y : endY);
        frames(30);
    }
    void tapAt(float x, float y) {
        down(x, y);
        frames(1);
        up(x, y);
        frames(30);
    }

    Taps taps;
    ZavScroll* strip = nullptr;
};

TEST_F(ScrollStrip, GeometryStartsAtTheLeftEdge) {
    const stage::Size win = zav::windowSize();
    EXPECT_FLOAT_EQ(strip->itemWidth, win.width / 768 * (64 + 10));
    EXPECT_FLOAT_EQ(strip->itemHeight, win.height / 1024 * 120);
    EXPECT_FLOAT_EQ(strip->padding, 4);
    EXPECT_EQ(strip->fetchCount(), kItems);
    EXPECT_FLOAT_EQ(strip->halfExtent, (kItems * strip->itemWidth + 4 * kItems) / 2);
    EXPECT_FLOAT_EQ(menuX(), strip->halfExtent);
    EXPECT_FLOAT_EQ(strip->fetchMenu()->getPosition().y, zav::designY(190));
    // Every item carries a hidden lock at its centre, above it.
    for (int k = 0; k < kItems; ++k) {
        stage::MenuItem* lock = strip->fetchLock(k);
        ASSERT_NE(lock, nullptr);
        EXPECT_FALSE(lock->isVisible());
        EXPECT_EQ(lock->getParent(), strip->fetchItem(k));
        EXPECT_EQ(lock->getZOrder(), 10);
        EXPECT_FLOAT_EQ(lock->getPosition().x, 32);
    }
}

// Gestures, each from a set strip position. Finger positions in window points; dx is the whole drag along x.
enum class Settles { ByOffset, AtStart, AtFarEnd };
struct StripCase {
    const char* name;
    float from;  // the menu's x before, as an offset from the start
    float y;     // where the finger runs (offset from the strip's y)
    float dx;    // total drag
    int steps;   // moves
    float endY;  // offset of the lift from the strip's y (NAN: where it ran)
    Settles settles;
    float offset;  // ByOffset: the menu's x once settled minus its x before
};

TEST_F(ScrollStrip, GestureTable) {
    const float start = strip->halfExtent;
    const float farEnd = zav::windowSize().width - strip->halfExtent;
    const float halfBand = strip->itemHeight / 2;
    const std::vector<StripCase> cases = {
        // Ten moves of 10 points: the last move is not more than 10, so no fling.
        {"drag left 100 slowly", 0, 0, -100, 10, NAN, Settles::ByOffset, -100},
        // Eight moves of 12.5: flung on by 3 x 12.5.
        {"fling left", 0, 0, -100, 8, NAN, Settles::ByOffset, -100 - 37.5f},
        {"fling right", -300, 0, 60, 4, NAN, Settles::ByOffset, 60 + 45},
        // A gap at the left end snaps back to the start.
        {"drag right past the start", 0, 0, 50, 10, NAN, Settles::AtStart, 0},
        // A gap at the right end snaps the end to the right edge.
        {"drag far left", 0, 0, -900, 90, NAN, Settles::AtFarEnd, 0},
        // The band is strict: just outside it nothing drags; just inside it drags.
        {"just outside the band", 0, halfBand + 0.5f, -100, 10, NAN, Settles::ByOffset, 0},
        {"just inside the band", 0, halfBand - 0.5f, -100, 10, NAN, Settles::ByOffset, -100},
        {"just inside the band below", 0, -halfBand + 0.5f, -100, 10, NAN, Settles::ByOffset, -100},
        // A fast last move with the lift outside the full-height band: no fling.
        {"fling lifted outside the band", 0, 0, -100, 8, 2 * strip->itemHeight, Settles::ByOffset, -100},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        strip->fetchMenu()->stopAllActions();
        strip->fetchMenu()->setPosition(start + c.from, rowY());
        dragAlong(200, rowY() + c.y, c.dx, c.steps, std::isnan(c.endY) ? -1 : rowY() + c.endY);
        const float want = c.settles == Settles::AtStart    ? start
                           : c.settles == Settles::AtFarEnd ? farEnd
                                                            : start + c.from + c.offset;
        EXPECT_NEAR(menuX(), want, 0.01f);
        EXPECT_EQ(strip->inBand, 0);
        EXPECT_FLOAT_EQ(strip->dragDelta.x, 0);
    }
}

TEST_F(ScrollStrip, AFlingOvershootsWithTheBackOutEaseAndIsNotSnapped) {
    const float start = menuX();
    down(200, rowY());
    frames(1);
    for (int i = 1; i <= 4; ++i) {
        move(200 - 20.0f * i, rowY());
        frames(1);
    }
    up(120, rowY());
    const float target = start - 80 - 60;
    float lowest = menuX();
    for (int i = 0; i < 12; ++i) {
        frames(1);
        lowest = std::min(lowest, menuX());
    }
    EXPECT_LT(lowest, target - 1);  // past the goal on the way
    EXPECT_NEAR(menuX(), target, 0.01f);

    // Flung past the start: it stays there until the next touch end on the strip.
    strip->fetchMenu()->setPositionX(start - 30);
    dragAlong(200, rowY(), 24, 2);  // last move 12 right: a fling 36 further, past the start
    EXPECT_NEAR(menuX(), start + 30, 0.01f);
    tapAt(10, 300);  // anywhere: the gap is noticed and snapped
    EXPECT_NEAR(menuX(), start, 0.01f);
}

TEST_F(ScrollStrip, ATouchBeginningOutsideTheBandNeverDrags) {
    const float start = menuX();
    const float above = rowY() + strip->itemHeight;  // outside the band
    down(200, above);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        move(200 - 10.0f * i, above - strip->itemHeight * i / 10);  // into the band and along it
        frames(1);
    }
    up(100, rowY());
    frames(30);
    EXPECT_FLOAT_EQ(menuX(), start);

    // Leaving the band mid-drag holds the strip; back inside it jumps by the movement since it left.
    down(200, rowY());
    frames(1);
    move(190, rowY());
    frames(1);
    move(150, rowY() + strip->itemHeight);
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start - 10);
    move(140, rowY());
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start - 60);
    up(140, rowY());
    frames(30);
}

// A child's second finger on the strip: only the finger that took it first drags it, and lifting the other
// neither snaps, flings nor lets go of it.
TEST_F(ScrollStrip, OnlyTheFirstFingerDragsTheStrip) {
    const float start = menuX();
    down(200, rowY(), 0);
    frames(1);
    down(260, rowY(), 1);
    frames(1);
    move(190, rowY(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start - 10);
    move(240, rowY(), 1);  // a jump of 50 from where finger 0 was last would be a 60-point leap
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start - 10);
    move(180, rowY(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start - 20);
    move(200, rowY(), 1);
    frames(1);
    up(200, rowY(), 1);  // a last move of 40 by the other finger: no fling
    frames(30);
    EXPECT_FLOAT_EQ(menuX(), start - 20);
    EXPECT_EQ(strip->inBand, 1);
    move(170, rowY(), 0);
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start - 30);
    up(170, rowY(), 0);
    frames(30);
    EXPECT_FLOAT_EQ(menuX(), start - 30);
    EXPECT_EQ(strip->inBand, 0);

    // Afterwards any finger takes the strip again.
    dragAlong(200, rowY(), -50, 5);
    EXPECT_FLOAT_EQ(menuX(), start - 80);
}

TEST(ScrollingMenuTap, FifteenPointRule) {
    struct Case {
        float began, lastMove, end;
        bool fires;
    };
    const Case cases[] = {
        {100, 100, 100, true},  // no move at all (lastMoveX left from the touch before)
        {100, 114, 114, true}, {100, 115, 115, false}, {100, 160, 101, true}, {100, 101, 20, true},
        {100, 86, 86, true},   {100, 85, 85, false},   {100, 40, 100, true},  {100, 300, 100, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZavScrollingMenu::isTap(c.began, c.lastMove, c.end), c.fires)
            << c.began << " " << c.lastMove << " " << c.end;
    }
}

TEST_F(ScrollStrip, ItemsFireOnlyForTapsAndPublishTheTapPoint) {
    stage::MenuItem* third = strip->fetchItem(2);
    const stage::Vec2 at = third->convertToWorldSpace({32, 60});
    tapAt(at.x, at.y);
    ASSERT_EQ(taps.tags, std::vector<int>{102});
    EXPECT_FLOAT_EQ(getposX, at.x);
    EXPECT_FLOAT_EQ(getposY, at.y);

    // A drag of 14 points still taps the item under the finger (the strip moved with it); 16 does not.
    // Vertical movement alone never blocks the tap.
    taps.tags.clear();
    const float start = menuX();
    dragAlong(at.x, at.y, -14, 7);
    dragAlong(at.x, at.y, -16, 8);
    down(at.x, at.y);
    frames(1);
    move(at.x, at.y + 20);
    frames(1);
    move(at.x, at.y - 20);
    frames(1);
    up(at.x, at.y - 20);
    frames(30);
    EXPECT_EQ(taps.tags.size(), 2u);
    EXPECT_LT(menuX(), start);
}

TEST_F(ScrollStrip, OffSwitchesAndLocks) {
    const float start = menuX();
    stage::MenuItem* first = strip->fetchItem(0);
    const stage::Vec2 at = first->convertToWorldSpace({32, 60});

    // Items off: no firing, no dragging, but a touch end still snaps a gap away.
    strip->touchOff(true);
    tapAt(at.x, at.y);
    dragAlong(200, rowY(), -100, 10);
    EXPECT_TRUE(taps.tags.empty());
    EXPECT_FLOAT_EQ(menuX(), start);
    strip->fetchMenu()->setPositionX(start + 30);
    tapAt(10, 400);
    EXPECT_FLOAT_EQ(menuX(), start);
    strip->touchOff(false);
    tapAt(at.x, at.y);
    EXPECT_EQ(taps.tags, std::vector<int>{100});

    // Scrolling off: no dragging and no snapping; items still fire.
    strip->offScrolling(true);
    dragAlong(200, rowY(), -100, 10);
    EXPECT_FLOAT_EQ(menuX(), start);
    strip->fetchMenu()->setPositionX(start + 30);
    tapAt(10, 400);
    EXPECT_FLOAT_EQ(menuX(), start + 30);
    strip->offScrolling(false);
    strip->resetPosition();
    frames(1);
    EXPECT_FLOAT_EQ(menuX(), start);

    // Hidden: the items take no touches.
    strip->applyHidden(true);
    taps.tags.clear();
    tapAt(at.x, at.y);
    EXPECT_TRUE(taps.tags.empty());
    strip->applyHidden(false);

    strip->addLock(2, 3);
    for (int k = 0; k < kItems; ++k) EXPECT_EQ(strip->fetchLock(k)->isVisible(), k == 1 || k == 2) << k;
    strip->removeLock(1);
    EXPECT_FALSE(strip->fetchLock(1)->isVisible());
    const uint64_t mark = logMark();
    strip->addLock(0, kItems + 5);
    EXPECT_TRUE(loggedSince(mark, "Invalid Number - Please enter valid range"));
    for (int k = 0; k < kItems; ++k) EXPECT_TRUE(strip->fetchLock(k)->isVisible()) << k;
    strip->removeLock(kItems);  // out of range: logged, nothing else
    strip->removeLocks();
    for (int k = 0; k < kItems; ++k) EXPECT_FALSE(strip->fetchLock(k)->isVisible()) << k;
}

TEST_F(ScrollStrip, AShortStripSnapsOneWayOrTheOtherAtEveryTouchEnd) {
    ZavArray* items = ZavArray::create();
    for (int k = 0; k < 3; ++k)
        items->setObject(ZavButtonImage::imageAdd("strip-item.png", "strip-item.png"));
    ZavScroll* shortStrip = ZavScroll::create(items, 4, {0, 400}, SlideHorizontal);
    ASSERT_NE(shortStrip, nullptr);
    director()->getRunningScene()->addChild(shortStrip);
    frames(1);
    const float half = shortStrip->halfExtent;
    ASSERT_LT(2 * half, zav::windowSize().width);
    tapAt(10, 20);
    // Its start is already at the left edge, so the right-end gap test moves its end to the right edge.
    EXPECT_FLOAT_EQ(shortStrip->fetchMenu()->getPosition().x, zav::windowSize().width - half);
    tapAt(10, 20);
    EXPECT_FLOAT_EQ(shortStrip->fetchMenu()->getPosition().x, half);
}

TEST_F(ScrollStrip, AVerticalStripStartsAtTheTopAndDragsAlongY) {
    ZavArray* items = ZavArray::create();
    for (int k = 0; k < 12; ++k)
        items->setObject(ZavButtonImage::imageAdd("strip-item.png", "strip-item.png"));
    ZavScroll* column = ZavScroll::create(items, 4, {60, 0}, SlideVertical);
    ASSERT_NE(column, nullptr);
    director()->getRunningScene()->addChild(column);
    frames(1);
    const float top = zav::windowSize().height - column->halfExtent;
    EXPECT_FLOAT_EQ(column->fetchMenu()->getPosition().y, top);
    down(60, 300);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        move(60, 300 + 8.0f * i);
        frames(1);
    }
    up(60, 380);
    frames(30);
    EXPECT_FLOAT_EQ(column->fetchMenu()->getPosition().y, top + 80);
    // Dragged down past the top edge: the top snaps back to it.
    column->fetchMenu()->setPositionY(top - 30);
    tapAt(60, 300);
    EXPECT_FLOAT_EQ(column->fetchMenu()->getPosition().y, top);
}

}  // namespace
