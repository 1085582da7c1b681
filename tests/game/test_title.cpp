// The title scene on the virtual clock, driven through the Director's touch and back-key entries.
#include <algorithm>
#include <cmath>

#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavTimer.h"
#include "stage/core/FileUtils.h"
#include "stage/core/PackArrival.h"
#include "stage/core/TransitionScene.h"
#include "test_title_support.h"

namespace {

using titletest::SceneTest;

// Fixture for the title's tests. It adds to SceneTest ways to hold the title still, to pick out
// its birds and to search the recorded audio calls, so a test can say in which order things
// happened and not just how often.
class Title : public SceneTest {
  protected:
    // Stops the three random idle timers, so a test decides itself when the buttons move.
    static void quietIdleTimers(MainView* title) {
        // Unscheduling these callbacks leaves them callable: tests run button2_action(0) or
        // play_button_effect(0) by hand to start a jump at a known moment. Without this, a random
        // jump could move a button away from the point a test is about to touch.
        ZavTimer::ZavUnschedule(title, schedule_selector(MainView::button_action));
        ZavTimer::ZavUnschedule(title, schedule_selector(MainView::button2_action));
        ZavTimer::ZavUnschedule(title, schedule_selector(MainView::play_button_effect));
    }
    // The birds on the layer: its z 15 children.
    static std::vector<stage::Node*> birdsOn(MainView* title) {
        // The z order tells birds from the rest: the layout pictures sit at z 0, so a change to
        // the birds' z order must be made here too.
        std::vector<stage::Node*> out;
        for (stage::Node* child : title->getChildren())
            if (child->getZOrder() == 15) out.push_back(child);
        return out;
    }
    // Index of the first recorded audio call containing the fragment at or after `from`, or -1.
    static int callIndex(const std::string& fragment, int from = 0) {
        // The result counts from the start of the whole log even when `from` is given, so two
        // results can be compared directly. The match is on a case-sensitive substring:
        // "title.m4a" does not find "1Title.m4a". A missing call gives -1, which sorts before
        // every real index, so check that the call exists before comparing order.
        const auto& calls = rec()->calls();
        for (int i = from; i < static_cast<int>(calls.size()); ++i)
            if (calls[i].find(fragment) != std::string::npos) return i;
        return -1;
    }
};

// Compares each axis on its own with a little slack, because positions come out of float scaling
// and finished moves.
void expectNear(stage::Vec2 actual, stage::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// Checks the title as built and not yet run: scene() is called directly, so no entry action has
// moved the logo or shown the marker.
TEST_F(Title, BuildPlacesEveryPictureAsTheLayoutSays) {
    all_sound = 3;  // as at launch
    stage::Scene* scene = MainView::scene();
    ASSERT_NE(scene, nullptr);
    auto* title = dynamic_cast<MainView*>(scene->getChildren().front());
    ASSERT_NE(title, nullptr);
    // The 768 by 1024 design is squeezed into 320 by 480, so the axes scale differently: about
    // 0.417 across and 0.469 up. A picture given separate X and Y factors is therefore slightly
    // stretched.
    EXPECT_FLOAT_EQ(title->designScaleX, 320.0f / 768);
    EXPECT_FLOAT_EQ(title->designScaleY, 480.0f / 1024);

    struct Row {
        const char* what;
        ZavImage* node;
        const char* picture;
        float x, y;            // design
        float scaleX, scaleY;  // factors
        stage::Vec2 anchor;
        bool visible;
    };
    // The two buttons take one factor for both axes and so keep their proportions, unlike the
    // other pictures in the table.
    const float uniform = zav::designScale(1);
    // Positions are design points and scales are final node scales. The logo starts below the
    // screen at y -512 and at a scale of 0.2; its entry later brings it to (384, 605) at 0.8. Rows
    // stand in creation order, which the check after the loop depends on.
    const Row rows[] = {
        {"background",
         title->background,
         "mainscreen_main_bg.png",
         384,
         512,
         zav::designScaleX(1),
         zav::designScaleY(1),
         {0.5f, 0.5f},
         true},
        {"logo",
         title->titleLogo,
         "mainscreen_fezzy-doctor.png",
         384,
         -512,
         zav::designScaleX(0.2f),
         zav::designScaleY(0.2f),
         {0.5f, 0.5f},
         true},
        {"speaker", title->soundButton, "set_6.png", 140, 870, uniform, uniform, {0.5f, 0.5f}, true},
        {"play", title->playButton, "mainscreen_play.png", 360, 225, uniform, uniform, {0.5f, 0.5f}, true},
        {"hand",
         title->hand,
         "main_screen_hand.png",
         384,
         -64,
         zav::designScaleX(1),
         zav::designScaleY(1),
         {0.5f, 0.0f},
         true},
        {"marker",
         title->jumpMarker,
         "set_6.png",
         360,
         470,
         zav::designScaleX(1),
         zav::designScaleY(1),
         {0.5f, 0.5f},
         false},
    };
    std::vector<stage::Node*> order;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.node, nullptr);
        EXPECT_EQ(r.node->getParent(), title);
        EXPECT_EQ(r.node->getZOrder(), 0);
        EXPECT_EQ(r.node->getTexture(), picture(r.picture));
        expectNear(r.node->getPosition(), zav::designPoint(r.x, r.y));
        EXPECT_FLOAT_EQ(r.node->getScaleX(), r.scaleX);
        EXPECT_FLOAT_EQ(r.node->getScaleY(), r.scaleY);
        expectNear(r.node->getAnchorPoint(), r.anchor);
        EXPECT_EQ(r.node->isVisible(), r.visible);
        order.push_back(r.node);
    }
    // Creation order is drawing order.
    const auto& children = title->getChildren();
    // Comparing neighbours is enough to prove the whole order, and other children may lie between
    // them. All these nodes share z 0, so their place in the child list decides which one covers
    // another.
    for (size_t i = 1; i < order.size(); ++i) {
        auto at = [&](stage::Node* n) {
            return std::find(children.begin(), children.end(), n) - children.begin();
        };
        EXPECT_LT(at(order[i - 1]), at(order[i]));
    }
    EXPECT_EQ(all_character, 1);
}

TEST_F(Title, SpeakerPictureAndPlaceFollowTheSoundStateAtBuild) {
    struct Case {
        int soundBefore;
        const char* picture;
        float x;
        int soundAfter;
    };
    // Building turns the launch value 3 into 1 and leaves 1 and 0 alone. Only 0 brings the muted
    // picture, and with it the different x of 90.
    for (const Case& c :
         {Case{3, "set_6.png", 140, 1}, Case{1, "set_6.png", 140, 1}, Case{0, "set_7.png", 90, 0}}) {
        SCOPED_TRACE(c.soundBefore);
        all_sound = c.soundBefore;
        // Any value other than 1 would do: it makes the later check prove that building the title
        // resets the character.
        all_character = 4;
        stage::Scene* scene = MainView::scene();
        auto* title = dynamic_cast<MainView*>(scene->getChildren().front());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->soundButton->getTexture(), picture(c.picture));
        expectNear(title->soundButton->getPosition(), zav::designPoint(c.x, 870));
        EXPECT_EQ(all_sound, c.soundAfter);
        EXPECT_EQ(all_character, 1);
    }
}

TEST_F(Title, EntrySwoopsTheLogoInAndPlaysBothVoices) {
    MainView* title = launch();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(played("title.m4a"), 1);
    EXPECT_EQ(played("1Title.m4a"), 1);
    // The counts above matter here: if the first voice were missing, its index would be -1 and
    // this comparison would still pass.
    EXPECT_LT(callIndex("title.m4a"), callIndex("1Title.m4a"));
    quietIdleTimers(title);
    // The logo is already at rest at 1050 ms, but titleReady changes only within the next 100 ms.
    // Other tests wait 1200 ms after launch to be past both.
    waitMs(1050);
    expectNear(title->titleLogo->getPosition(), zav::designPoint(384, 605));
    EXPECT_FLOAT_EQ(title->titleLogo->getScaleX(), zav::designScaleX(0.8f));
    EXPECT_FLOAT_EQ(title->titleLogo->getScaleY(), zav::designScaleY(0.8f));
    EXPECT_NEAR(title->titleLogo->getRotation(), 0, 1e-3);
    EXPECT_EQ(title->titleReady, 0);
    waitMs(100);
    EXPECT_EQ(title->titleReady, 1);
}

TEST_F(Title, LogoReactsOnlyAfterItsEntryAndRestartsItsVoiceOnlyWhenDone) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(900);
    // Mid-entry the logo ignores a touch.
    tapWindow(centreOf(title->titleLogo));
    EXPECT_EQ(played("Fezzy_Button.m4a"), 0);
    EXPECT_EQ(played("title.m4a"), 1);
    EXPECT_EQ(title->titleVoicePlaying, 0);

    // Together with the 900 ms before, this passes the end of the entry, so the same logo now
    // takes touches.
    waitMs(300);
    ASSERT_EQ(title->titleReady, 1);
    const stage::Vec2 logo = zav::designPoint(384, 605);
    tapWindow(logo);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
    EXPECT_EQ(played("title.m4a"), 2);
    EXPECT_EQ(title->titleVoicePlaying, 1);
    // Within 1.3 s the click plays again but the voice does not restart.
    waitMs(600);
    tapWindow(logo);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 2);
    EXPECT_EQ(played("title.m4a"), 2);
    // The quiet period counts from the touch that started the voice, not from the latest one. The
    // second tap came only 800 ms ago, yet the flag is clear because about 1400 ms have passed
    // since the first.
    waitMs(800);
    EXPECT_EQ(title->titleVoicePlaying, 0);
    tapWindow(logo);
    EXPECT_EQ(played("title.m4a"), 3);
    EXPECT_EQ(runningClass(), "MainView");
}

TEST_F(Title, OneTouchIsTheSpeakersThenTheReadyLogosThenPlays) {
    struct Case {
        const char* what;
        int waitMs;        // after launch
        bool locked;       // the logo's reaction jump is running
        float x, y;        // design point of the touch
        bool toggles;      // the sound changes
        bool logoReacts;   // its voice restarts
        bool playPressed;  // the selection follows
    };
    // The first and third rows show the difference between the logo's two idle states: while not
    // ready it lets the touch through to play, but while locked it swallows the touch, so nothing
    // at all happens. The speaker comes before even a ready logo.
    const Case cases[] = {
        {"logo not ready, over play", 900, false, 360, 250, false, false, true},
        {"logo ready, over play", 1200, false, 360, 250, false, true, false},
        {"logo locked, over play", 1200, true, 360, 250, false, false, false},
        {"speaker over the logo", 1200, false, 140, 870, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test, so each row resets and sets up again by hand.
        // The counts of played sounds below assume a fresh start.
        resetAll();
        SceneTest::SetUp();
        all_sound = 3;
        // A logo tall enough to cover both the play button and the speaker.
        gametest::addTestPicture("mainscreen_fezzy-doctor.png", 720, 1100);
        MainView* title = launch();
        quietIdleTimers(title);
        waitMs(c.waitMs);
        // Without this check a row that expects no reaction from the logo could pass just because
        // the touch missed it.
        ASSERT_TRUE(title->titleLogo->boundingBox().containsPoint(zav::designPoint(c.x, c.y)));
        // Sets the lock directly, which spares the row from waiting for a high jump of play to set
        // it.
        title->jumpLocked = c.locked ? 1 : 0;
        tapDesign(c.x, c.y);
        EXPECT_EQ(all_sound == 0, c.toggles);
        EXPECT_EQ(played("title.m4a"), c.logoReacts ? 2 : 1);
        // The conditional binds more loosely than the ors, so any one of the three flags means one
        // click. The locked row has none of them and expects silence.
        EXPECT_EQ(played("Fezzy_Button.m4a"), c.toggles || c.logoReacts || c.playPressed ? 1 : 0);
        waitMs(500);
        EXPECT_EQ(runningClass(), c.playPressed ? "SelectView" : "MainView");
    }
}

TEST_F(Title, PlayPressedTwiceWithinItsDelayChangesSceneOnceAtTheFirstTime) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    const stage::Vec2 play = centreOf(title->playButton);
    tapWindow(play);  // one frame
    EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
    EXPECT_LT(title->playButton->getScaleY(), zav::designScale(1));  // pressed in, growing back
    // With the tap's own frame this makes 12 frames, 0.2 s at 60 frames a second.
    frames(11);
    tapWindow(play);  // 0.2 s after the first press
    EXPECT_EQ(played("Fezzy_Button.m4a"), 2);
    frames(10);  // 0.37 s after the first press
    EXPECT_EQ(running<MainView>(), title);
    // The change falls within these four frames, timed from the first press. Had the second press
    // restarted the delay, the title would still be running here.
    frames(4);
    SelectView* select = running<SelectView>();
    ASSERT_NE(select, nullptr) << runningClass();
    EXPECT_EQ(dynamic_cast<stage::TransitionScene*>(director()->getRunningScene()), nullptr);
    // A second change left over from the second press would have built another SelectView by now,
    // so the same pointer shows there was just one.
    waitMs(1000);
    EXPECT_EQ(running<SelectView>(), select);
}

// The keyboard's select key (Enter or Space in a browser) is a touch on play, and like one does nothing
// while the title's touches are off (the offer is up).
TEST_F(Title, SelectKeyPlaysLikeATouchOnPlayOnlyWhileTouchesAreOn) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    title->setTouchEnabled(false);
    EXPECT_TRUE(director()->handleSelectKey());  // the title takes the key, and does nothing with it
    // Longer than play's delay before it changes scene, so a change wrongly started by the key
    // would show up.
    waitMs(600);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 0);
    EXPECT_EQ(runningClass(), "MainView");
    title->setTouchEnabled(true);
    EXPECT_TRUE(director()->handleSelectKey());
    EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
    EXPECT_LT(title->playButton->getScaleY(), zav::designScale(1));  // pressed in, as by a finger
    waitMs(600);
    EXPECT_EQ(runningClass(), "SelectView");
}

// Where the pack comes in parts (a browser), play waits on the title for the rest, then goes on at once.
TEST_F(Title, PlayWaitsOnTheTitleUntilTheWholePackHasCome) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    // Must be set before the touch, since it makes play hold back. The 2 s that follow are far
    // longer than play's usual delay, so staying on the title is due to the pack alone.
    stage::PackArrival::setArriving(true);
    tapWindow(centreOf(title->playButton));
    waitMs(2000);
    EXPECT_EQ(running<MainView>(), title);
    EXPECT_TRUE(stage::PackArrival::waiting());
    stage::PackArrival::setArriving(false);
    EXPECT_FALSE(stage::PackArrival::waiting());
    // Shorter than the usual delay after a press, which shows that the delay is not run again once
    // the pack is complete.
    waitMs(200);
    EXPECT_EQ(runningClass(), "SelectView");
}

TEST_F(Title, SpeakerTwiceRestoresPictureAndVolumesWithTheClickHeardBothWays) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    const stage::Vec2 home = title->soundButton->getPosition();
    stage::Audio& audio = stage::Audio::instance();
    ASSERT_FLOAT_EQ(audio.getMusicVolume(), 0.3f);

    // Remembers the end of the log, so that the searches below see only what this touch causes.
    int from = static_cast<int>(rec()->calls().size());
    tapWindow(centreOf(title->soundButton));
    EXPECT_EQ(all_sound, 0);
    EXPECT_EQ(title->soundButton->getTexture(), picture("set_7.png"));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0);
    const int click = callIndex("Fezzy_Button.m4a", from);
    ASSERT_GE(click, 0);
    EXPECT_LT(click, callIndex("setEffectsVolume 0.000", from))
        << "the click is started before the volumes drop";
    // The drop spares the click, which plays out at the volume it started with.
    ASSERT_EQ(rec()->effects().back().file, "Fezzy_Button.m4a");
    EXPECT_FLOAT_EQ(rec()->effects().back().volume, 1.0f);

    waitMs(1000);
    expectNear(title->soundButton->getPosition(), home);
    // Taken afresh, because the first touch already logged a click that would otherwise be found
    // instead.
    from = static_cast<int>(rec()->calls().size());
    tapWindow(centreOf(title->soundButton));
    EXPECT_EQ(all_sound, 1);
    EXPECT_EQ(title->soundButton->getTexture(), picture("set_6.png"));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getMusicVolume(), 0.3f);
    ASSERT_GE(callIndex("setEffectsVolume 1.000", from), 0);
    // The order is the reverse of muting. An effect keeps the volume it started with, so a click
    // started before the rise would be silent.
    EXPECT_GT(callIndex("Fezzy_Button.m4a", from), callIndex("setEffectsVolume 1.000", from))
        << "the click is started after the volumes rise";
    waitMs(1000);
    expectNear(title->soundButton->getPosition(), home);
    EXPECT_FLOAT_EQ(title->soundButton->getScale(), zav::designScale(1));
}

// Muting in mid-jump must not snap the speaker home, and must not take its raised position as the
// new home either. The test follows the way back frame by frame and then breaks into it with
// another jump.
TEST_F(Title, SpeakerTouchedMidJumpGlidesBackToItsPlace) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    const stage::Vec2 home = title->soundButton->getPosition();
    title->button2_action(0);
    waitMs(500);
    const float away = title->soundButton->getPosition().y - home.y;
    // The step limit below is a third of this height, so the speaker has to be clearly off its
    // place for that limit to mean anything.
    ASSERT_GT(away, 3) << "the speaker is not up in its jump";
    const stage::Vec2 p = centreOf(title->soundButton);
    down(p.x, p.y);
    EXPECT_EQ(all_sound, 0);
    // No jump home in one frame: the way back takes several, each a small part of it.
    float largestStep = 0;
    stage::Vec2 previous = title->soundButton->getPosition();
    // The touch itself moves nothing; the glide starts with the next frame.
    EXPECT_NEAR(previous.y - home.y, away, 0.01f);
    for (int frame = 0; frame < 30; ++frame) {
        frames(1);
        // The finger is lifted after one frame, so the rest of the glide runs with no touch held.
        if (frame == 0) up(p.x, p.y);
        const stage::Vec2 now = title->soundButton->getPosition();
        largestStep = std::max(largestStep, std::hypot(now.x - previous.x, now.y - previous.y));
        previous = now;
    }
    EXPECT_LT(largestStep, away / 3);
    expectNear(title->soundButton->getPosition(), home);
    // An idle jump that starts while it glides back still lands it home.
    title->button2_action(0);
    waitMs(500);
    // The point from the first round can be used again: the speaker is back home and the jump is
    // once more 500 ms old, so it is at the same height.
    down(p.x, p.y);
    frames(3);
    title->button2_action(0);
    up(p.x, p.y);
    waitMs(2000);
    expectNear(title->soundButton->getPosition(), home);
}

// The x of 90 belongs to building while muted. Muting a running title swaps the picture but leaves
// the speaker at the place it was built, so the test has to leave the scene and come back.
TEST_F(Title, TitleRebuiltWhileMutedShowsTheMutedSpeakerAtX90) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    tapWindow(centreOf(title->soundButton));
    ASSERT_EQ(all_sound, 0);
    tapWindow(centreOf(title->playButton));
    waitMs(500);
    ASSERT_NE(running<SelectView>(), nullptr);
    // Stands for a character picked on the selection screen; the rebuilt title must set it back to
    // 1.
    all_character = 3;
    ASSERT_TRUE(director()->handleBackKey());
    frames(1);
    MainView* again = running<MainView>();
    ASSERT_NE(again, nullptr) << runningClass();
    EXPECT_EQ(again->soundButton->getTexture(), picture("set_7.png"));
    expectNear(again->soundButton->getPosition(), zav::designPoint(90, 870));
    EXPECT_EQ(all_sound, 0);
    EXPECT_EQ(all_character, 1);
    EXPECT_FLOAT_EQ(stage::Audio::instance().getMusicVolume(), 0);
    EXPECT_FLOAT_EQ(stage::Audio::instance().getEffectsVolume(), 0);
}

TEST_F(Title, EveryHighJumpOfPlayMakesTheLogoHopOnceAndLocksItsTouchForASecond) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    const stage::Vec2 logoHome = title->titleLogo->getPosition();
    title->play_button_effect(0);
    int locks = 0;
    int lockedAt = -1;
    int previous = 0;
    // Counts changes of the lock from 0 to 1, not frames spent locked, so a hop counts once
    // however long it lasts. 150 frames are 2.5 s, enough for the jump and the lock that follows.
    for (int frame = 0; frame < 150; ++frame) {
        frames(1);
        if (title->jumpLocked == 1 && previous == 0) {
            ++locks;
            if (lockedAt < 0) lockedAt = frame;
        }
        previous = title->jumpLocked;
        if (lockedAt >= 0 && frame == lockedAt + 10) {
            // The logo is mid-hop and its touch does nothing.
            EXPECT_GT(title->titleLogo->getNumberOfRunningActions(), 0u);
            tapWindow(logoHome);
            // The tap runs a frame of its own, so the counter is moved on to stay in step with the
            // clock.
            ++frame;
            EXPECT_EQ(played("Fezzy_Button.m4a"), 0);
        }
    }
    EXPECT_EQ(locks, 1);
    ASSERT_GE(lockedAt, 0) << "the play button never reached the marker";
    EXPECT_EQ(title->jumpLocked, 0);
    expectNear(title->titleLogo->getPosition(), logoHome);
    // The same touch that did nothing in mid-hop works once the lock is gone.
    tapWindow(logoHome);
    EXPECT_EQ(played("Fezzy_Button.m4a"), 1);
}

// The hop cuts off whatever the tap reaction was doing, which could leave the logo small or
// squashed. Each row lets the hop arrive at a different stage, and the logo must end at its
// resting scale and place every time.
TEST_F(Title, ReactionJumpDuringATapReactionLeavesTheLogoAtItsRestingSize) {
    // How long after the tap the play button starts its high jump; the logo's hop follows some frames later.
    struct Case {
        const char* what;
        int jumpAfterTapMs;
        bool midReaction;  // the tap reaction is still running when the hop cuts in
    };
    const Case cases[] = {
        {"while shrinking and squashing", 0, true},
        {"before the grow back", 700, true},
        {"before the press pulse", 1200, true},
        {"after the tap reaction", 2600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetAll();
        SceneTest::SetUp();
        MainView* title = launch();
        quietIdleTimers(title);
        waitMs(1200);
        const stage::Vec2 logoHome = title->titleLogo->getPosition();
        tapWindow(logoHome);
        ASSERT_EQ(played("Fezzy_Button.m4a"), 1);
        waitMs(c.jumpAfterTapMs);
        title->play_button_effect(0);
        bool busyBeforeHop = false;
        int frame = 0;
        // The sample is taken before the frame runs. Once the lock is set the hop's own actions
        // are running, so a later sample would be true in every row.
        for (; frame < 120 && title->jumpLocked == 0; ++frame) {
            // Whether the tap reaction still runs on the frame before the hop.
            busyBeforeHop = title->titleLogo->getNumberOfRunningActions() > 0;
            frames(1);
        }
        ASSERT_EQ(title->jumpLocked, 1) << "the play button never reached the marker";
        // Confirms that the row really hits the stage it names; if the animation times change,
        // this fails instead of quietly testing something else.
        EXPECT_EQ(busyBeforeHop, c.midReaction);
        waitMs(3000);
        EXPECT_EQ(title->titleLogo->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(title->titleLogo->getScaleX(), zav::designScaleX(0.8f));
        EXPECT_FLOAT_EQ(title->titleLogo->getScaleY(), zav::designScaleY(0.8f));
        expectNear(title->titleLogo->getPosition(), logoHome);
    }
}

TEST_F(Title, ReactionJumpEasesAShrunkLogoBackToItsRestingSizeOverSomeFrames) {
    MainView* title = launch();
    quietIdleTimers(title);
    waitMs(1200);
    ZavImage* logo = title->titleLogo;
    const float rest = zav::designScaleX(0.8f);
    ASSERT_FLOAT_EQ(logo->getScaleX(), rest);
    // As a cut-short tap reaction leaves it.
    logo->setScale(zav::designScale(0.3f));
    title->play_button_effect(0);
    float largestStep = 0;
    float previous = logo->getScaleX();
    int hopFrame = -1;
    int restFrame = -1;
    for (int frame = 0; frame < 150; ++frame) {
        frames(1);
        const float now = logo->getScaleX();
        largestStep = std::max(largestStep, std::fabs(now - previous));
        previous = now;
        if (hopFrame < 0 && title->jumpLocked == 1) hopFrame = frame;
        // The first frame at rest counts only from the hop on, and is kept once found.
        if (hopFrame >= 0 && restFrame < 0 && std::fabs(now - rest) < 1e-4f) restFrame = frame;
    }
    ASSERT_GE(hopFrame, 0) << "the play button never reached the marker";
    ASSERT_GE(restFrame, 0) << "the logo never came back to its resting size";
    // Between 6 and 20 frames is 0.1 to about 0.33 s. A snap would show as a single step of
    // roughly 60 percent of the resting size, far over the 20 percent allowed below.
    EXPECT_GE(restFrame - hopFrame, 6) << "back in " << restFrame - hopFrame << " frames";
    EXPECT_LE(restFrame - hopFrame, 20);
    EXPECT_LT(largestStep, 0.2f * rest);
    EXPECT_FLOAT_EQ(logo->getScaleX(), rest);
    EXPECT_FLOAT_EQ(logo->getScaleY(), zav::designScaleY(0.8f));
}

TEST_F(Title, FlocksOfFourLaunchEverySevenSecondsAndEachBirdLeavesWhenItsFlightEnds) {
    MainView* title = launch();
    EXPECT_TRUE(birdsOn(title).empty());
    waitMs(500);
    std::vector<stage::Node*> first = birdsOn(title);
    ASSERT_EQ(first.size(), 4u);
    for (stage::Node* bird : first) {
        // The title drops its birds as they land. Holding a reference keeps the pointers valid for
        // the later checks, and keeps a new bird from taking an old one's address and being
        // mistaken for it. The release comes after the last use.
        bird->retain();
        EXPECT_FLOAT_EQ(bird->getScaleX(), title->designScaleX);
        EXPECT_FLOAT_EQ(bird->getScaleY(), title->designScaleY);
        EXPECT_EQ(bird->getNumberOfRunningActions(), 2u);  // flapping, and the delayed flight
        EXPECT_TRUE(std::find(std::begin(title->birds), std::end(title->birds), bird) !=
                    std::end(title->birds));
    }
    waitMs(7000);
    const std::vector<stage::Node*> now = birdsOn(title);
    // Counts only birds that were not in the first flock, since some of those may still be flying.
    EXPECT_EQ(std::count_if(
                  now.begin(), now.end(),
                  [&](stage::Node* b) { return std::find(first.begin(), first.end(), b) == first.end(); }),
              4);
    // Delays are at most 7 s and flights last 6 s: by 13 s after the launch every bird has landed and gone.
    waitMs(6050);
    for (stage::Node* bird : first) {
        EXPECT_EQ(bird->getParent(), nullptr);
        EXPECT_TRUE(std::find(std::begin(title->birds), std::end(title->birds), bird) ==
                    std::end(title->birds));
        bird->release();
    }
    // A title left open keeps at most two flocks in the air.
    size_t most = 0;
    // A flock lasts at most 13 s and a new one comes every 7 s, so a third starts only after the
    // first has gone: two flocks of four give the limit of 8. The lower limit of 4 shows that
    // flocks keep coming.
    for (int second = 0; second < 60; ++second) {
        waitMs(1000);
        most = std::max(most, birdsOn(title).size());
    }
    EXPECT_LE(most, 8u);
    EXPECT_GE(most, 4u);
}

TEST_F(Title, IdleJumpsRepeatAtOneIntervalDrawnForEachBuild) {
    std::vector<int> intervals;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        resetAll();
        SceneTest::SetUp();
        // Seeded before launch, so that the draws made while the title is built come from this
        // seed. The idle timers are left running here, as they are what is measured.
        stage::Random::instance().seed(seed);
        MainView* title = launch();
        // Frames at which the play button starts an idle jump.
        std::vector<int> starts;
        bool moving = false;
        // 40 s is enough for four jumps in the slowest case: the first at 3 s, then one every 10
        // s, at 13, 23 and 33 s.
        for (int frame = 1; frame <= 60 * 40; ++frame) {
            frames(1);
            const bool now = title->playButton->getNumberOfRunningActions() > 0;
            // A start is a frame with running actions after one without. This works because a jump
            // is over well before the next, at least 5 s later.
            if (now && !moving) starts.push_back(frame);
            moving = now;
        }
        ASSERT_GE(starts.size(), 4u);
        EXPECT_GE(starts[0], 60 * 1);
        EXPECT_LE(starts[0], 60 * 3 + 1);
        const int interval = starts[1] - starts[0];
        EXPECT_GE(interval, 60 * 5 - 1);
        EXPECT_LE(interval, 60 * 10 + 1);
        // The interval is drawn once per build and then kept, so later gaps may differ from the
        // first by no more than a frame of rounding.
        for (size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], interval, 1);
        intervals.push_back(interval);
    }
    // After sorting, unequal ends mean that at least two seeds gave different intervals; two equal
    // draws among the four are allowed.
    std::sort(intervals.begin(), intervals.end());
    EXPECT_NE(intervals.front(), intervals.back()) << "every build draws its own interval";
}

TEST_F(Title, BackKeyCallsTheActivityAndTheTitleStays) {
    MainView* title = launch();
    // Marks the log before the key, so that the messages found below were written in answer to it.
    const uint64_t mark = logMark();
    EXPECT_TRUE(director()->handleBackKey());
    frames(1);
    EXPECT_EQ(running<MainView>(), title);
    const auto& calls = stage::Platform::instance().staticCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "com/drevmark/vorplent/Vorplent");
    EXPECT_EQ(calls[0].method, "getInstance");
    // The Java form for a method that takes nothing and returns an object of the class named
    // above.
    EXPECT_EQ(calls[0].signature, "()Lcom/drevmark/vorplent/Vorplent;");
    EXPECT_TRUE(loggedSince(mark, "Open Web View......"));
    EXPECT_TRUE(loggedSince(mark, "Back Key Click"));
}

TEST_F(Title, MissingPicturesAreLoggedAndTheTitleStillWorks) {
    // Pictures already in the cache would be found without touching the disk, so the cache is
    // emptied before the search path is pointed at a folder that does not exist.
    stage::TextureCache::getInstance()->removeAllTextures();
    const std::vector<std::string> paths = stage::FileUtils::getInstance()->getSearchPaths();
    stage::FileUtils::getInstance()->setSearchPaths({"/nonexistent-title-pictures"});
    const uint64_t mark = logMark();
    MainView* title = launch();
    // The file utilities are shared by the whole process, so the paths are put back before the
    // first assertion that could end the test early.
    stage::FileUtils::getInstance()->setSearchPaths(paths);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(loggedSince(mark, "mainscreen_play.png"));
    waitMs(1200);
    tapWindow(zav::designPoint(360, 225));  // empty pictures have no area: nothing happens
    // Long enough for idle jumps and bird flocks to run with the pictures missing, as the timers
    // were not stopped here.
    waitMs(15000);
    EXPECT_EQ(runningClass(), "MainView");
}

}  // namespace
