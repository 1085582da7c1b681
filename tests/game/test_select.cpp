// The character selection on the virtual clock, driven through the Director's touch and back-key entries.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/app/ZavNavigation.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/actions/transitions/TransitionTiles.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/platform/Platform.h"
#include "test_title_support.h"

namespace {

using titletest::SceneTest;

// The tests share one course: the game is launched, the stored choice all_character is set, the
// selection is built and touches go in on the virtual clock. Positions are compared in design
// units, so the expectations do not depend on the window's size.
class Select : public SceneTest {
  protected:
    // The game launched, then the selection opened with that monster already chosen.
    static SelectView* open(int character) {
        launch();
        // Set between the two scenes on purpose: building the title during launch puts the choice
        // back to 1, and the selection takes its starting monster from this value when it is
        // built.
        all_character = character;
        ZavNavigation::presentView(SelectView::scene());
        frames(1);
        SelectView* select = running<SelectView>();
        // The idle wiggle turns a random button at a random time, so it is taken off the clock
        // here to keep rotation out of the other tests. The interval test needs the timer and
        // therefore opens the selection itself. The result is null when the selection is not the
        // running layer.
        if (select) ZavTimer::ZavUnschedule(select, schedule_selector(SelectView::button_effect));
        return select;
    }
    // Opens the selection and waits until every button has dropped in and the monster has arrived.
    static SelectView* openSettled(int character) {
        SelectView* select = open(character);
        waitMs(2500);
        return select;
    }
    // Turns window points back into design units. Dividing by the size of one unit treats both
    // axes as plain scalings from zero, without an offset.
    static stage::Vec2 designOf(const stage::Node* node) {
        const stage::Vec2 p = node->getPosition();
        return {p.x / zav::designX(1), p.y / zav::designY(1)};
    }
    static void expectDesignAt(const stage::Node* node, float x, float y) {
        const stage::Vec2 d = designOf(node);
        EXPECT_NEAR(d.x, x, 0.05f);
        EXPECT_NEAR(d.y, y, 0.05f);
    }
    // The game layer a transition is bringing in, or the running one.
    static std::string incomingClass() {
        // While a change runs, the running scene is the transition itself, so the layer has to be
        // read from the scene it brings in. An incoming scene without children gives an empty
        // string.
        if (auto* t = dynamic_cast<stage::TransitionScene*>(director()->getRunningScene())) {
            stage::Scene* in = t->getInScene();
            return in && !in->getChildren().empty() ? in->getChildren().front()->className() : "";
        }
        return runningClass();
    }
};

TEST_F(Select, OpeningAsksForTheAdvertAndSlidesTheStoredChoiceIn) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        // The fixture was set up once for the whole test, so each pass starts over by hand.
        // Otherwise the address records and sound counts below would add up over the four choices.
        resetAll();
        SceneTest::SetUp();
        SelectView* select = open(k);
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->currentCharacter, k);
        EXPECT_EQ(select->busy, 0);

        const auto& urls = stage::Platform::instance().urlRecords();
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0].url, stage::Platform::instance().adRequest());
        EXPECT_EQ(urls[0].outcome, stage::Platform::UrlOutcome::Advertising);

        EXPECT_EQ(played("Shoe Change.m4a"), 1);
        ASSERT_NE(select->selectionParticle, nullptr);
        EXPECT_EQ(select->selectionParticle->getZOrder(), 5);

        waitMs(1000);
        // With choice 3, for example, preview 3 stands at x 280 and previews 1, 2 and 4 stay
        // parked out of sight at -500.
        for (int m = 1; m <= 4; ++m) expectDesignAt(select->characterPreviews[m], m == k ? 280 : -500, 312);
        waitMs(1500);
        // Monsters count from 1, so entry 0 is only a filler. The anchor's y of 1 makes these
        // values the buttons' top edges, 200 apart from button 1 down to button 4.
        const float rest[5] = {0, 830, 630, 430, 230};
        for (int m = 1; m <= 4; ++m) {
            expectDesignAt(select->characterButtons[m], 620, rest[m]);
            EXPECT_FLOAT_EQ(select->characterButtons[m]->getAnchorPoint().y, 1.0f);
        }
        expectDesignAt(select->nextButton, 630, 880);
        expectDesignAt(select->backButton, 140, 880);
        expectDesignAt(select->continueArea, 272, 425);
        // Invisible, yet it takes taps: the test of the ways onward taps this area and phase 1
        // opens.
        EXPECT_FALSE(select->continueArea->isVisible());
        EXPECT_FLOAT_EQ(select->continueArea->getScaleY(), zav::designScaleY(1.3f));
        EXPECT_EQ(played("Fezzy_Button.m4a"), 0);
    }
}

TEST_F(Select, TheShownMonstersButtonDoesNothing) {
    SelectView* select = openSettled(2);
    tapWindow(centreOf(select->characterButtons[2]));
    EXPECT_EQ(select->busy, 0);
    EXPECT_EQ(all_character, 2);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 0);
    // The one slide sound is the one from opening; a repeated choice adds none.
    EXPECT_EQ(played("Shoe Change.m4a"), 1);
    waitMs(1000);
    expectDesignAt(select->characterPreviews[2], 280, 312);
}

TEST_F(Select, AChoiceSlidesTheOldMonsterOutAndTheNewInAndIgnoresTouchesForItsSlide) {
    SelectView* select = openSettled(1);
    tapWindow(centreOf(select->characterButtons[3]));
    EXPECT_EQ(all_character, 3);
    EXPECT_EQ(select->currentCharacter, 3);
    EXPECT_EQ(select->previousCharacter, 1);
    EXPECT_EQ(select->busy, 1);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
    EXPECT_EQ(played("Shoe Change.m4a"), 2);

    // Buttons, next and back are all ignored while the slide runs.
    waitMs(300);
    for (ZavImage* target : {select->characterButtons[4], select->nextButton, select->backButton}) {
        tapWindow(centreOf(target));
    }
    EXPECT_EQ(all_character, 3);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
    waitMs(700);  // 1.0 s after the choice: still busy, the old monster gone to the right
    // The slide's lock ends between 1.0 s and 1.15 s after the choice. In the same span the old
    // monster jumps from 1280 on the right to its parking place at -500, ready to enter from the
    // left again.
    EXPECT_EQ(select->busy, 1);
    expectDesignAt(select->characterPreviews[1], 1280, 312);
    expectDesignAt(select->characterPreviews[3], 280, 312);
    waitMs(150);
    EXPECT_EQ(select->busy, 0);
    expectDesignAt(select->characterPreviews[1], -500, 312);
    // Next and back act only after a delay, so the extra second shows that the taps made during
    // the slide were dropped and not merely postponed.
    waitMs(1000);
    EXPECT_EQ(running<SelectView>(), select);

    // The parked monster comes back from the left.
    tapWindow(centreOf(select->characterButtons[1]));
    EXPECT_EQ(all_character, 1);
    waitMs(100);
    EXPECT_LT(designOf(select->characterPreviews[1]).x, 280);
}

TEST_F(Select, ATouchOnTwoOverlappingButtonsChoosesTwiceAndTheLaterWins) {
    // Taller buttons, so the first two overlap between design y 590 and 630.
    for (const char* name :
         {"selectscreen_Ch_1.png", "selectscreen_Ch_2.png", "selectscreen_Ch_3.png", "selectscreen_Ch_4.png"})
        gametest::addTestPicture(name, 230, 300);
    // The taller pictures have to be registered before this call, because the buttons are built
    // from them.
    SelectView* select = openSettled(3);
    ASSERT_TRUE(select->characterButtons[1]->boundingBox().containsPoint(zav::designPoint(620, 610)));
    ASSERT_TRUE(select->characterButtons[2]->boundingBox().containsPoint(zav::designPoint(620, 610)));
    tapDesign(620, 610);
    // The one touch runs 3 to 1, then 1 to 2: busy, set by the first choice, does not stop the
    // second within the same touch. That gives two clicks, three slide sounds with the opening's,
    // and 1 as the previous monster. Only that previous monster is parked when the slide ends.
    EXPECT_EQ(all_character, 2);
    EXPECT_EQ(select->previousCharacter, 1);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 2);
    EXPECT_EQ(played("Shoe Change.m4a"), 3);
    waitMs(1200);
    EXPECT_EQ(select->busy, 0);
    expectDesignAt(select->characterPreviews[2], 280, 312);
    expectDesignAt(select->characterPreviews[1], -500, 312);
    // The monster shown before the touch was never parked: it waits on the right ...
    expectDesignAt(select->characterPreviews[3], 1280, 312);
    // ... and comes back from there.
    tapDesign(620, 300);
    EXPECT_EQ(all_character, 3);
    waitMs(100);
    // Coming from 1280, the monster is still right of its goal at this moment; a start from the
    // parking place would put it left of 280.
    const float x = designOf(select->characterPreviews[3]).x;
    EXPECT_GT(x, 280);
    EXPECT_LT(x, 1280);
}

TEST_F(Select, AChoiceThatAlsoHitsNextStartsPhaseOneWithTheNewChoice) {
    gametest::addTestPicture("set_4.png", 200, 200);  // a next button reaching down over button 1
    SelectView* select = openSettled(2);
    const stage::Vec2 both = zav::designPoint(620, 810);
    ASSERT_TRUE(select->characterButtons[1]->boundingBox().containsPoint(both));
    ASSERT_TRUE(select->nextButton->boundingBox().containsPoint(both));
    tapWindow(both);
    EXPECT_EQ(all_character, 1);
    // The choice made the scene busy, but next still answers the same touch, hence two clicks. Its
    // change starts roughly 0.4 s after the touch and fades for 0.5 s, so it is under way at 0.5 s
    // and over at 1.1 s.
    EXPECT_EQ(select->busy, 1);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 2);
    waitMs(500);
    ASSERT_TRUE(director()->isInTransition());
    EXPECT_EQ(incomingClass(), "HelloWorld");
    waitMs(600);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(runningClass(), "HelloWorld");
    EXPECT_EQ(all_character, 1);
}

TEST_F(Select, NextTheMonsterAndBackLeadOnAfterTheirDelaysWithTheTilesFade) {
    struct Case {
        const char* what;
        // A pointer to member, because the table outlives the scenes: every case builds a new
        // SelectView, and the target is looked up in that one.
        ZavImage* SelectView::*target;
        int framesBefore;  // frames after the touch's first frame in which nothing has changed yet
        bool toTitle;
    };
    const Case cases[] = {
        {"next", &SelectView::nextButton, 22, false},
        {"monster", &SelectView::continueArea, 4, false},
        {"back", &SelectView::backButton, 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetAll();
        SceneTest::SetUp();
        SelectView* select = openSettled(4);
        tapWindow(centreOf(select->*(c.target)));
        EXPECT_EQ(select->busy, 1);
        EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
        // The two waits bracket the delay. For next and back nothing may change for 22 frames and
        // the fade must be running 4 frames later, at 26; for the monster the bounds are 4 and 8.
        frames(c.framesBefore);
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_EQ(running<SelectView>(), select);
        frames(4);
        ASSERT_TRUE(director()->isInTransition());
        auto* tiles = dynamic_cast<stage::TransitionTilesFade*>(director()->getRunningScene());
        ASSERT_NE(tiles, nullptr);
        EXPECT_FLOAT_EQ(tiles->getDuration(), 0.5f);
        EXPECT_EQ(tiles->getDirection(), stage::TileFadeDirection::TowardsBottomLeft);
        EXPECT_EQ(incomingClass(), c.toTitle ? "MainView" : "HelloWorld");
        EXPECT_EQ(all_character, c.toTitle ? 1 : 4);  // a title built resets the choice
    }
}

TEST_F(Select, BackKeyReturnsToTheTitleAtOnceEvenWhileBusy) {
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy);
        resetAll();
        SceneTest::SetUp();
        SelectView* select = openSettled(1);
        if (busy) {
            tapWindow(centreOf(select->characterButtons[2]));
            ASSERT_EQ(select->busy, 1);
        }
        EXPECT_TRUE(director()->handleBackKey());
        frames(1);
        // Unlike the back button, the key has neither delay nor fade: one frame later the title is
        // the running scene.
        EXPECT_FALSE(director()->isInTransition());
        EXPECT_EQ(runningClass(), "MainView");
    }
}

// The child picks a monster and presses back (even three times) while phase 1 fades in: once phase 1 is
// there it leads home, as its back key does, once; the title's own back key (leaving the game) is not
// pressed by the extra presses.
TEST_F(Select, BackPressedWhilePhaseOneFadesInLeadsHomeOnceItIsThere) {
    SelectView* select = openSettled(2);
    tapWindow(centreOf(select->nextButton));
    // Next needs about 22 to 26 frames to start the fade. The limit of 40 ends the loop if it
    // never starts, and the assertion after it then fails.
    for (int f = 0; f < 40 && !director()->isInTransition(); ++f) frames(1);
    ASSERT_TRUE(director()->isInTransition());
    ASSERT_EQ(incomingClass(), "HelloWorld");
    // Ten frames are about a third of the 0.5 s fade, so all three presses fall inside it.
    frames(10);
    for (int press = 0; press < 3; ++press) EXPECT_TRUE(director()->handleBackKey());
    frames(1);
    EXPECT_TRUE(director()->isInTransition()) << "the key cut the fade short";
    waitMs(500);
    frames(1);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(runningClass(), "MainView");
    // Time for a leftover press to act on the title, where it would show up among the platform's
    // recorded calls.
    waitMs(500);
    EXPECT_EQ(runningClass(), "MainView");
    EXPECT_TRUE(stage::Platform::instance().staticCalls().empty()) << "a second press left the game";
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(Select, IdleWigglesRepeatAtOneIntervalDrawnForEachBuild) {
    std::vector<int> intervals;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        resetAll();
        SceneTest::SetUp();
        launch();
        // Seeded after the launch, so that random numbers drawn there do not matter, and before
        // the selection is built, because the interval is drawn during the build.
        stage::Random::instance().seed(seed);
        all_character = 1;
        ZavNavigation::presentView(SelectView::scene());
        frames(1);
        SelectView* select = running<SelectView>();
        ASSERT_NE(select, nullptr);
        // Frames at which some button starts turning, once the buttons have dropped in.
        std::vector<int> starts;
        float before[5] = {};
        for (int frame = 2; frame <= 60 * 30; ++frame) {
            frames(1);
            for (int k = 1; k <= 4; ++k) {
                const float r = select->characterButtons[k]->getRotation();
                // A start is a change from exactly 0 to any rotation. The first 150 frames, 2.5 s,
                // are skipped while the buttons drop in.
                if (frame > 60 * 2 + 30 && before[k] == 0 && r != 0) {
                    starts.push_back(frame);
                }
                before[k] = r;
            }
        }
        // Even the longest interval fits four times: 4 x 421 = 1684 of the 1800 frames watched.
        ASSERT_GE(starts.size(), 4u);
        const int interval = starts[1] - starts[0];
        // The interval lies between 3 s and 7 s at 60 frames a second, with one frame of slack for
        // rounding.
        EXPECT_GE(interval, 60 * 3 - 1);
        EXPECT_LE(interval, 60 * 7 + 1);
        EXPECT_NEAR(starts[0], interval, 4) << "the first wiggle comes one interval after opening";
        for (size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], interval, 1);
        intervals.push_back(interval);
    }
    std::sort(intervals.begin(), intervals.end());
    // After sorting, the ends differ as soon as two of the four seeds give different intervals;
    // some equal ones among them still pass.
    EXPECT_NE(intervals.front(), intervals.back()) << "every build draws its own interval";
}

TEST_F(Select, IdleWiggleTurnsOneButtonAndLeavesItUnrotated) {
    SelectView* select = openSettled(1);
    // The timer is off, so this direct call is the only wiggle. It picks the button, which can
    // turn either way, so the check halfway uses the absolute angle; 3.1 s after the call the
    // button must be upright again.
    select->button_effect(0);
    ASSERT_GE(select->wiggleIndex, 1);
    ASSERT_LE(select->wiggleIndex, 4);
    ZavImage* button = select->characterButtons[select->wiggleIndex];
    waitMs(1500);
    EXPECT_GT(std::fabs(button->getRotation()), 0.5f);
    waitMs(1600);
    EXPECT_NEAR(button->getRotation(), 0, 1e-3);
}

}  // namespace
