// Launch, lifecycle and surface re-creation of the application, on the virtual clock.
#include "GameTestSupport.h"
#include "game/app/ZavTransition.h"
#include "game/scenes/title/MainView.h"
#include "stage/audio/RecordingBackend.h"

namespace {

// Each test starts with no application, because the base fixture destroys it and resets the
// director, audio and globals before and after. A test therefore launches the game itself through
// surfaceReady.
class AppLifecycle : public gametest::GameTest {
  protected:
    static stage::RecordingBackend* rec() { return stage::Audio::instance().recording(); }

    // The game layer of the running scene, or null.
    static stage::Node* runningLayer() {
        // There is no running scene until a frame has applied the one set at launch, so callers
        // run frames first. The front child is the game layer, since the title scene holds exactly
        // one child.
        stage::Scene* s = director()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return s->getChildren().front();
    }
};

TEST_F(AppLifecycle, LaunchFollowsTheStartUpOrder) {
    const uint64_t mark = logMark();
    // The frame is twice the 320 x 480 design size in both directions, so a mix-up of design units
    // and pixels shows in the checks below.
    game::surfaceReady(640, 960);
    ASSERT_NE(game::application(), nullptr);

    // The two log lines, in order, with the design and the frame sizes.
    std::vector<std::string> lines;
    for (const auto& l : stage::LogTail::instance().since(mark)) lines.push_back(l.text);
    // Matches a whole line, not a fragment. An absent line gives lines.size(), which is why both
    // indexes are checked against the size before their order is compared.
    auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    const auto design = at("designResolutionSize: (320.000000, 480.000000)");
    const auto frame = at("frameSize: (640.000000, 960.000000)");
    ASSERT_LT(design, static_cast<long>(lines.size()));
    ASSERT_LT(frame, static_cast<long>(lines.size()));
    EXPECT_LT(design, frame);

    EXPECT_EQ(director()->getWinSize(), (stage::Size{320, 480}));
    EXPECT_EQ(director()->getFrameSize(), (stage::Size{640, 960}));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(director()->isProjection2D());

    // The title's set-up ran inside the launch, after the launch set 3: it already reads 1.
    EXPECT_EQ(all_sound, 1);
    EXPECT_EQ(all_character, 1);
    // This and the next three globals still hold their load values. The two checked above load as
    // 0, so their 1 can only have been written during the launch.
    EXPECT_EQ(alertopen, 1);
    EXPECT_EQ(checkwinsize, 100);
    EXPECT_EQ(check_winsize, 100);
    EXPECT_EQ(TAG_IS_TOUCH_ENABLED, 1);

    ASSERT_NE(rec(), nullptr);
    EXPECT_EQ(rec()->music().file, "Fezzy_BG.m4a");
    EXPECT_TRUE(rec()->music().loop);
    EXPECT_FLOAT_EQ(stage::Audio::instance().getMusicVolume(), 0.3f);
    // The music starts, then gets its volume.
    long play = -1, volume = -1, i = 0;
    // Keeps the index of the last match of each kind. With play at 2 and volume at 3 the order
    // holds; a volume never set stays -1 and fails the final comparison, because play is at least
    // 0 by then.
    for (const std::string& call : rec()->calls()) {
        if (call.find("playMusic") != std::string::npos && call.find("Fezzy_BG.m4a") != std::string::npos)
            play = i;
        if (call.find("setMusicVolume 0.300") != std::string::npos) volume = i;
        ++i;
    }
    ASSERT_GE(play, 0);
    EXPECT_GT(volume, play);

    // Run as the first scene without a transition: the title is running after one frame.
    frames(1);
    EXPECT_FALSE(director()->isInTransition());
    stage::Node* layer = runningLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->className(), "MainView");
    EXPECT_EQ(director()->getRunningScene()->getChildrenCount(), 1u);
}

TEST_F(AppLifecycle, BackgroundAndForegroundKeepAMutedGameMuted) {
    game::surfaceReady(640, 960);
    frames(2);
    // The sound toggles mute by volumes.
    stage::Audio::instance().setMusicVolume(0);
    stage::Audio::instance().setEffectsVolume(0);
    all_sound = 0;
    // A looping effect does not run out by itself, so it is still there to be paused and resumed.
    // Its id picks it out of the backend's list.
    const unsigned loop = stage::Audio::instance().playEffect("Fezzy_Button.m4a", true);

    game::application()->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(rec()->music().state, "paused");
    // The main loop is still stepped ten times below, as a host might do; the frame count must
    // stand still while the director is not animating.
    const uint64_t before = director()->getTotalFrames();
    frames(10);
    EXPECT_EQ(director()->getTotalFrames(), before);  // nothing drawn in the background
    for (const auto& e : rec()->effects()) {
        if (e.id == loop) {
            EXPECT_EQ(e.state, "paused");
        }
    }

    game::application()->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(rec()->music().state, "playing");
    for (const auto& e : rec()->effects()) {
        if (e.id == loop) {
            EXPECT_EQ(e.state, "playing");
        }
    }
    // Resuming must not bring back the 0.3 that the launch gave the music, or a muted game would
    // become audible after a switch of apps.
    EXPECT_FLOAT_EQ(stage::Audio::instance().getMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(stage::Audio::instance().getEffectsVolume(), 0.0f);
    EXPECT_EQ(all_sound, 0);
    frames(1);
    // Exactly one more frame: the ten steps made in the background are not caught up.
    EXPECT_EQ(director()->getTotalFrames(), before + 1);
}

TEST_F(AppLifecycle, RecreatedSurfaceKeepsTheApplicationAndTheRunningScene) {
    game::surfaceReady(640, 960);
    frames(2);
    GameApplication* app = game::application();
    stage::Scene* scene = director()->getRunningScene();
    stage::Node* layer = runningLayer();
    // Setting up the title writes 1 here, so a 3 that survives tells a kept scene from a rebuilt
    // one.
    all_character = 3;  // as if a monster had been chosen

    int posted = 0;
    // The test object serves as the observer key, used again for the removal at the end. The
    // handler counts posts, so a second notification for one return to the foreground would fail
    // the test.
    stage::NotificationCenter::instance().addObserver(this, "event_come_to_foreground",
                                                      [&](stage::Ref* object) {
                                                          EXPECT_EQ(object, nullptr);
                                                          ++posted;
                                                      });
    game::enterBackground();
    game::surfaceReady(800, 600);  // a new surface, possibly of another size
    game::enterForeground();
    frames(3);

    EXPECT_EQ(game::application(), app);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_EQ(runningLayer(), layer);
    EXPECT_EQ(all_character, 3);  // the title was not built again
    // The second surface was 800 x 600, yet the director keeps the frame size of the first launch.
    EXPECT_EQ(director()->getFrameSize(), (stage::Size{640, 960}));
    EXPECT_EQ(rec()->music().state, "playing");
    // The handler holds a reference to the local counter, so it has to go before the test returns.
    stage::NotificationCenter::instance().removeAllObservers(this);
}

TEST_F(AppLifecycle, BadFirstSurfaceSizeIsRefused) {
    const uint64_t mark = logMark();
    game::surfaceReady(0, 960);
    EXPECT_EQ(game::application(), nullptr);
    EXPECT_TRUE(loggedSince(mark, "bad surface size"));
    // Without an application this call must leave the director animating, and the refused size
    // must not block the valid launch that follows.
    game::enterBackground();  // nothing to pause yet
    EXPECT_TRUE(director()->isAnimating());
    game::surfaceReady(640, 960);
    EXPECT_NE(game::application(), nullptr);
}

TEST(Globals, TableListsEveryGlobalWithItsLoadValue) {
    // This test has no fixture, so it restores the load values itself before reading them.
    game::resetGlobals();
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"all_sound", 0},      {"all_character", 0},   {"alertopen", 1},
        {"checkwinsize", 100}, {"check_winsize", 100}, {"TAG_IS_TOUCH_ENABLED", 1},
    };
    const std::vector<game::GlobalEntry> table = game::globalsTable();
    // The built-in globals come first and in this order; entries registered by other code may
    // follow, so the table can be longer.
    ASSERT_GE(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const game::GlobalEntry& e = table[i];
        EXPECT_EQ(e.name, expected[i].first);
        ASSERT_NE(e.value, nullptr);
        EXPECT_EQ(*e.value, expected[i].second) << e.name;
        EXPECT_EQ(game::findGlobal(e.name), e.value);
    }
    EXPECT_EQ(game::findGlobal("all_sound"), &all_sound);
    EXPECT_EQ(game::findGlobal("no_such_global"), nullptr);
    EXPECT_EQ(game::findGlobal(nullptr), nullptr);
}

TEST(Globals, OtherPartsRegisterTheirGlobalsOnce) {
    // Static storage, because the table keeps these addresses after the test ends and later resets
    // write through them.
    static float publishedX = 12.5f;
    static int32_t counter = 7;
    // The value held at registration becomes the load value: 12.5 here and 7 for the counter.
    game::registerGlobal("test_publishedX", &publishedX);
    game::registerGlobal("test_counter", &counter);
    const uint64_t mark = stage::LogTail::instance().lastSequence();
    game::registerGlobal("test_counter", &counter);  // already listed
    game::registerGlobal("all_sound", &counter);     // a built-in name
    int listedCounter = 0;
    bool sawFloat = false;
    for (const game::GlobalEntry& e : game::globalsTable()) {
        if (std::string(e.name) == "test_counter") ++listedCounter;
        // A float entry fills floatValue and leaves value null, so code walking the table must
        // check which pointer is set.
        if (std::string(e.name) == "test_publishedX") sawFloat = e.floatValue == &publishedX && !e.value;
    }
    EXPECT_EQ(listedCounter, 1);
    EXPECT_TRUE(sawFloat);
    bool logged = false;
    for (const auto& l : stage::LogTail::instance().since(mark))
        logged |= l.text.find("already listed") != std::string::npos;
    EXPECT_TRUE(logged);
    publishedX = 3;
    counter = 9;
    all_sound = 1;
    // The counter goes from 9 back to 7, not to 0, which shows that a reset restores the value
    // captured at registration.
    game::resetGlobals();
    EXPECT_FLOAT_EQ(publishedX, 12.5f);
    EXPECT_EQ(counter, 7);
    EXPECT_EQ(all_sound, 0);
}

}  // namespace
