// Stickers in the studio: placing from a scrolled strip, which sticker a touch takes, one-finger dragging
// with its floor and flip, two-finger pinching with its limits, the two-finger rules with touches sent one
// event per finger (as a phone sends them) and both fingers in one event (as the window's mirrored finger),
// and the clear tab with the tag numbering after it. Runs without a GL surface except where paint is read.
#include "tests/game/test_studio_support.h"

#include <algorithm>
#include <cmath>

namespace {

using stage::TouchPhase;
using stage::Vec2;
using studiotest::StudioTest;

class StudioStickers : public StudioTest {
  protected:
    static Vec2 target() { return zav::designPoint(370, 450); }
    ZavImage* sticker(int k) { return studio()->stickerWithTag(Design::kFirstStickerTag + k); }
};

TEST_F(StudioStickers, PlacedAtTheTappedItemAlsoFromAFarScrolledStripAndMovedToTheTarget) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    tapTab(3);
    frames(2);
    const Vec2 tapped = centreOf(s->clipArtStrip1->fetchItem(2));
    down(tapped);
    frames(1);
    up(tapped);
    ZavImage* first = sticker(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), s);
    EXPECT_NEAR(first->getPosition().x, tapped.x, 0.05f);
    EXPECT_NEAR(first->getPosition().y, tapped.y, 0.05f);
    EXPECT_EQ(first->getPosition(), Vec2(getposX, getposY));
    EXPECT_FLOAT_EQ(first->getScaleX(), zav::designScaleX(1));
    EXPECT_FLOAT_EQ(first->getScaleY(), zav::designScaleY(1));
    EXPECT_NE(first->getTexture()->path().find("Category1_Clip_Art_3.png"), std::string::npos);
    wait(0.5);
    EXPECT_NEAR(first->getPosition().x, target().x, 0.01f);
    EXPECT_NEAR(first->getPosition().y, target().y, 0.01f);

    // The second set's strip dragged far to the left: its last item is tapped where it is now.
    tapTab(4);
    frames(2);
    const Vec2 row{300, s->clipArtStrip2->scrollOrigin.y};
    down(row);
    frames(1);
    slide(row, row - Vec2{250, 0});
    up(row - Vec2{250, 0});
    wait(0.5);
    const Vec2 far = centreOf(s->clipArtStrip2->fetchItem(9));
    ASSERT_LT(far.x, 320);
    down(far);
    frames(1);
    up(far);
    ZavImage* second = sticker(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->getPosition().x, far.x, 0.05f);
    EXPECT_NEAR(second->getPosition().y, far.y, 0.05f);
    EXPECT_NE(second->getTexture()->path().find("Category2_Clip_Art_10.png"), std::string::npos);
    wait(0.6);
    EXPECT_NEAR(second->getPosition().x, target().x, 0.01f);
    EXPECT_NEAR(second->getPosition().y, target().y, 0.01f);
    EXPECT_EQ(s->stickerCount, 2);
    // Drawn above the strips and the tab bar, in the order placed.
    const auto& children = s->getChildren();
    const auto indexOf = [&](const stage::Node* n) { return std::find(children.begin(), children.end(), n); };
    EXPECT_LT(indexOf(s->tabBar), indexOf(first));
    EXPECT_LT(indexOf(s->clipArtStrip2), indexOf(first));
    EXPECT_LT(indexOf(first), indexOf(second));
}

TEST_F(StudioStickers, ATouchOnStickersTakesTheNewestAndNeverPaints) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    placeSticker(1, 0);
    placeSticker(1, 1);
    const int stamps = s->stampCount;
    down(target());
    EXPECT_EQ(s->selectedSticker, Design::kFirstStickerTag + 1);
    EXPECT_EQ(s->stampCount, stamps);
    frames(1);
    slide(target(), target() + Vec2{40, 60});
    EXPECT_EQ(s->stampCount, stamps);
    EXPECT_NEAR(sticker(1)->getPosition().x, target().x + 40, 0.05f);
    EXPECT_NEAR(sticker(0)->getPosition().x, target().x, 0.01f);
    up(target() + Vec2{40, 60});
    frames(1);
    EXPECT_EQ(s->selectedSticker, 0);
    // Where only the older one lies, it is taken.
    down(target() - Vec2{20, 0});
    EXPECT_EQ(s->selectedSticker, Design::kFirstStickerTag);
    up(target() - Vec2{20, 0});
}

// A child grabs a new sticker while it is still flying in: it stays with the finger instead of being pulled
// on to the target under it.
TEST_F(StudioStickers, AStickerCaughtInFlightStaysWithTheFinger) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    tapTab(3);
    frames(2);
    tapItem(s->clipArtStrip1, 1);
    frames(6);
    ZavImage* flying = sticker(0);
    ASSERT_NE(flying, nullptr);
    const Vec2 caught = flying->getPosition();
    ASSERT_GT(std::hypot(caught.x - target().x, caught.y - target().y), 20);
    ASSERT_GT(caught.y + 40, zav::designY(310));
    down(caught);
    frames(1);
    EXPECT_EQ(s->selectedSticker, Design::kFirstStickerTag);
    const Vec2 to = caught + Vec2{-16, 40};  // up above the panels, then the finger holds still
    slide(caught, to);
    wait(0.6);
    EXPECT_NEAR(flying->getPosition().x, to.x, 0.05f);
    EXPECT_NEAR(flying->getPosition().y, to.y, 0.05f);
    up(to);
    wait(0.6);
    EXPECT_NEAR(flying->getPosition().x, to.x, 0.05f);
    EXPECT_NEAR(flying->getPosition().y, to.y, 0.05f);
}

TEST_F(StudioStickers, OneFingerDragStopsAboveThePanelsAndFlipsWithTheDrag) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    placeSticker(1, 4);
    ZavImage* st = sticker(0);
    const float floorY = zav::designY(310);
    struct Step {
        Vec2 to;
        bool follows;
        bool flipped;
    };
    // From the target (window y about 211) down towards the panels and about.
    const Step steps[] = {
        {target() + Vec2{20, 10}, true, true},  // right: faces right (flipped)
        {target() + Vec2{0, 10}, true, false},  // left
        {{140, floorY + 2}, true, false},       // still above the floor
        {{150, floorY - 20}, false, true},      // below: stays, but flips to the right
        {{120, floorY - 40}, false, false},     // and back to the left
        {{120, floorY - 60}, false, false},     // straight down: the flip is cleared
        {{130, floorY + 30}, true, true},       // above again: follows
        {{130, floorY + 60}, true, false},      // straight up
    };
    Vec2 at = st->getPosition();
    down(at);
    frames(1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to.x);
        SCOPED_TRACE(step.to.y);
        const Vec2 before = st->getPosition();
        move(step.to);
        frames(1);
        if (step.follows) {
            EXPECT_NEAR(st->getPosition().x, step.to.x, 0.05f);
            EXPECT_NEAR(st->getPosition().y, step.to.y, 0.05f);
        } else {
            EXPECT_EQ(st->getPosition(), before);
        }
        EXPECT_EQ(st->isFlipX(), step.flipped);
        at = step.to;
    }
    up(at);
}

TEST_F(StudioStickers, APinchScalesAboutTheFingersWithinDesignScaleOneToThree) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    placeSticker(2, 0);
    ZavImage* st = sticker(0);
    const float low = zav::designScale(1), high = zav::designScale(3);

    // Both fingers in one event each time, as two fingers on a phone move together.
    Vec2 a = target() + Vec2{-5, 0}, b = target() + Vec2{40, 40};
    twoFingers(TouchPhase::Began, a, b);
    frames(1);
    EXPECT_EQ(s->touchMode, 2);
    EXPECT_EQ(s->selectedSticker, Design::kFirstStickerTag);
    const int stamps = s->stampCount;

    // One spreading step, checked against the midpoint rule.
    const Vec2 a1 = a + Vec2{-10, -10}, b1 = b + Vec2{10, 10};
    const float oldScale = st->getScaleX();
    const Vec2 p = st->getPosition();
    twoFingers(TouchPhase::Moved, a1, b1);
    const float ratio = std::hypot(b1.x - a1.x, b1.y - a1.y) / std::hypot(b.x - a.x, b.y - a.y);
    const float expectedScale = std::clamp(oldScale * ratio, low, high);
    EXPECT_NEAR(st->getScaleX(), expectedScale, 1e-3f);
    EXPECT_NEAR(st->getScaleY(), expectedScale, 1e-3f);
    const float t = expectedScale / oldScale;
    const Vec2 mid = ((a1 + (p - a) * t) + (b1 + (p - b) * t)) * 0.5f;
    EXPECT_NEAR(st->getPosition().x, mid.x, 0.05f);
    EXPECT_NEAR(st->getPosition().y, mid.y, 0.05f);
    a = a1;
    b = b1;

    // Spreading on about the sticker's centre: never above design scale 3.
    Vec2 d{3, 3};
    for (int i = 0; i < 14; ++i) {
        d = d * 1.15f;
        const Vec2 c = st->getPosition();
        a = c - d;
        b = c + d;
        twoFingers(TouchPhase::Moved, a, b);
        frames(1);
        EXPECT_LE(st->getScaleX(), high + 1e-4f);
    }
    EXPECT_NEAR(st->getScaleX(), high, 1e-4f);
    // Closing in: never below design scale 1.
    for (int i = 0; i < 30; ++i) {
        d = d * 0.85f;
        const Vec2 c = st->getPosition();
        a = c - d;
        b = c + d;
        twoFingers(TouchPhase::Moved, a, b);
        frames(1);
        EXPECT_GE(st->getScaleX(), low - 1e-4f);
    }
    EXPECT_NEAR(st->getScaleX(), low, 1e-4f);
    twoFingers(TouchPhase::Ended, a, b);
    frames(1);
    EXPECT_EQ(s->touchMode, 1);
    EXPECT_EQ(s->selectedSticker, 0);
    EXPECT_EQ(s->stampCount, stamps);
}

TEST_F(StudioStickers, WithTwoFingersDownSingleFingerDraggingIsOffUntilAllLift) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    placeSticker(1, 6);
    ZavImage* st = sticker(0);

    // As a phone sends them: each finger goes down in its own event, the moves carry both.
    const Vec2 a = target(), b{250, 380};
    finger(TouchPhase::Began, a, 0);
    frames(1);
    finger(TouchPhase::Began, b, 1);  // off the sticker: it neither paints nor takes the sticker away
    frames(1);
    const int stamps = s->stampCount;
    EXPECT_EQ(s->selectedSticker, Design::kFirstStickerTag);
    twoFingers(TouchPhase::Moved, a + Vec2{-4, -4}, b + Vec2{10, 10});
    frames(1);
    EXPECT_EQ(s->touchMode, 2);
    const Vec2 pinched = st->getPosition();
    const float scale = st->getScaleX();

    // One finger lifts: the other one neither drags the sticker nor paints.
    finger(TouchPhase::Ended, b + Vec2{10, 10}, 1);
    frames(1);
    for (int i = 1; i <= 5; ++i) {
        finger(TouchPhase::Moved, a + Vec2{-4.0f - 10 * i, 20.0f * i}, 0);
        frames(1);
    }
    EXPECT_EQ(st->getPosition(), pinched);
    EXPECT_EQ(st->getScaleX(), scale);
    EXPECT_EQ(s->stampCount, stamps);
    finger(TouchPhase::Ended, a + Vec2{-54, 100}, 0);
    frames(1);
    EXPECT_EQ(s->touchMode, 1);

    // All lifted: one finger drags it again.
    down(pinched);
    frames(1);
    slide(pinched, pinched + Vec2{30, 30});
    EXPECT_NEAR(st->getPosition().x, pinched.x + 30, 0.05f);
    up(pinched + Vec2{30, 30});
}

TEST_F(StudioStickers, TheMirroredSecondFingerOfTheWindowPinchesToo) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    placeSticker(1, 3);
    ZavImage* st = sticker(0);
    // The window sends the mouse and its mirror through the window's centre in every event.
    const Vec2 centre{160, 240};
    auto mirrored = [&](TouchPhase phase, Vec2 p) { twoFingers(phase, p, centre * 2.0f - p); };
    Vec2 p = st->getPosition();
    mirrored(TouchPhase::Began, p);
    frames(1);
    const float before = st->getScaleX();
    for (int i = 1; i <= 5; ++i) {
        p = p + (p - centre) * 0.1f;
        mirrored(TouchPhase::Moved, p);
        frames(1);
    }
    mirrored(TouchPhase::Ended, p);
    frames(1);
    EXPECT_GT(st->getScaleX(), before * 1.3f);
    EXPECT_EQ(studio()->touchMode, 1);
}

TEST_F(StudioStickers, ClearEmptiesTheCanvasReleasesTheStickersAndTheNextTakesTheNextTag) {
    openStudio(true);
    if (HasFatalFailure() || IsSkipped()) return;
    Design* s = studio();
    choosePaint(14);
    down({60, 400});
    frames(1);
    slide({60, 400}, {260, 400});
    up({260, 400});
    placeSticker(1, 0);
    placeSticker(2, 1);
    ASSERT_GT(paintedPixels(canvasImage()), 1000u);
    const size_t children = s->getChildren().size();

    // A finger holds the newest sticker while another taps the clear tab.
    finger(TouchPhase::Began, target(), 3);
    frames(1);
    ASSERT_EQ(s->selectedSticker, Design::kFirstStickerTag + 1);
    tapTab(5);
    EXPECT_EQ(paintedPixels(canvasImage()), 0u);
    EXPECT_EQ(sticker(0), nullptr);
    EXPECT_EQ(sticker(1), nullptr);
    EXPECT_EQ(s->getChildren().size(), children - 2);
    EXPECT_EQ(s->stickerCount, 2);
    EXPECT_TRUE(s->clipArtStrip2->fetchMenu()->isVisible());  // the shown strip stays
    // The held finger moves on: nothing to drag and nothing painted.
    const int stamps = s->stampCount;
    finger(TouchPhase::Moved, target() + Vec2{30, 30}, 3);
    finger(TouchPhase::Ended, target() + Vec2{30, 30}, 3);
    frames(1);
    EXPECT_EQ(s->stampCount, stamps);
    EXPECT_EQ(paintedPixels(canvasImage()), 0u);

    placeSticker(2, 5);
    ZavImage* next = sticker(2);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    EXPECT_NEAR(next->getPosition().x, target().x, 0.01f);
    EXPECT_EQ(s->stickerCount, 3);
}

}  // namespace

namespace {

// A child let loose: taps, strokes, pinches and tab changes all over the studio in a fixed random order.
// Nothing may crash, the studio must stay on, and once every finger is up it is ready for one finger again.
TEST_F(StudioStickers, ChildLikePlayKeepsTheStudioSound) {
    openStudio(false);
    ASSERT_FALSE(HasFatalFailure());
    Design* s = studio();
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    // Anywhere but the home button (which leaves; that is tested on its own).
    const stage::Rect home = s->homeButton->boundingBox();
    auto anywhere = [&] {
        Vec2 p;
        do {
            p = Vec2{static_cast<float>(next(320)), static_cast<float>(next(480))};
        } while (home.containsPoint(p));
        return p;
    };
    for (int round = 0; round < 400; ++round) {
        switch (next(6)) {
            case 0:
                tapTab(1 + static_cast<int>(next(5)));
                break;
            case 1: {
                ZavScroll* strips[] = {s->paintStrip2, s->brushStrip, s->clipArtStrip1, s->clipArtStrip2};
                ZavScroll* strip = strips[next(4)];
                tapItem(strip, static_cast<int>(next(static_cast<uint32_t>(strip->fetchCount()))));
                break;
            }
            case 2: {
                const Vec2 a = anywhere(), b = anywhere();
                down(a);
                frames(1);
                slide(a, b);
                up(b);
                break;
            }
            case 3: {
                const Vec2 a = anywhere(), b = anywhere();
                twoFingers(TouchPhase::Began, a, b);
                for (int i = 1; i <= 4; ++i) {
                    twoFingers(TouchPhase::Moved, a + Vec2{-3.0f * i, -3.0f * i},
                               b + Vec2{3.0f * i, 3.0f * i});
                    frames(1);
                }
                twoFingers(TouchPhase::Ended, a + Vec2{-12, -12}, b + Vec2{12, 12});
                break;
            }
            case 4: {
                // One finger holds, a second comes and goes, then the first lifts.
                const Vec2 a = anywhere(), b = anywhere();
                finger(TouchPhase::Began, a, 0);
                finger(TouchPhase::Began, b, 1);
                twoFingers(TouchPhase::Moved, a + Vec2{5, 5}, b - Vec2{5, 5});
                finger(TouchPhase::Ended, b - Vec2{5, 5}, 1);
                finger(TouchPhase::Moved, a + Vec2{10, 0}, 0);
                finger(TouchPhase::Ended, a + Vec2{10, 0}, 0);
                break;
            }
            default:
                tap(anywhere());
                break;
        }
        frames(1);
        ASSERT_EQ(studio(), s) << "round " << round << ": " << runningLayer();
        EXPECT_EQ(s->touchMode, 1) << round;
        EXPECT_EQ(s->selectedSticker, 0) << round;
        if (HasFailure()) return;
    }
    EXPECT_GT(s->stampCount, 100);
    EXPECT_GT(s->stickerCount, 5);
}

}  // namespace
