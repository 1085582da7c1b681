// The grown-up gate before a link leaves the game: the promotion offer's "OK" with the setting on, what
// passes and what opens nothing, the hold's rules, the task's randomness, seeded child-like tapping that
// must never get through, and golden pictures of the gate over the title.
//
// Touches go through the Director's host entry, so the gate's priority and swallowing are the real ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/app/ZavNavigation.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/toolkit/ZavParentalGate.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/base/Random.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "stage/platform/Platform.h"
#include "stage/render/Image.h"
#include "tests/game/test_phase1_support.h"
#include "tests/game/test_title_support.h"
#include "tests/stage/Golden.h"
#include "tests/support/WavFile.h"

namespace {

using Gate = ZavParentalGate;
using stage::Vec2;

// The promotion's link as the tests expect it: pressOk() puts "skyblocks" in the title's package
// label, and that text is the id at the end of this link. Tests that skip the offer hand the same
// link straight to Gate::openLink().
const char* const kStoreLink = "market://details?id=skyblocks";

// The gate's pictures at the generated pack's sizes, so its hit areas are the real ones.
void addGatePictures() {
    const titletest::PictureSize sizes[] = {
        {"gate_card.png", 680, 860},     {"gate_close.png", 100, 100}, {"gate_pad.png", 160, 160},
        {"gate_pad_held.png", 160, 160}, {"gate_ring.png", 200, 200},  {"gate_ring_track.png", 200, 200},
        {"gate_answer.png", 190, 170},   {"gate_plus.png", 110, 150},  {"gate_equals.png", 110, 150},
        {"gate_question.png", 110, 150}, {"alertbg.png", 768, 1024},   {"alert_body.png", 600, 420},
        {"alert_button1.png", 220, 80},
    };
    for (const auto& p : sizes) gametest::addTestPicture(p.name, p.width, p.height);
    // One picture for each digit from 0 to 9, because the task is drawn at random and its terms
    // and answers can need different digits from run to run.
    for (int d = 0; d <= 9; ++d)
        gametest::addTestPicture("gate_digit_" + std::to_string(d) + ".png", 110, 150);
}

// Takes the middle of the node in its own space and converts it to world space, so a touch lands
// on the node wherever its parents put it. A 100 x 100 button gives the local point (50, 50)
// before the conversion.
Vec2 worldCentre(const stage::Node* node) {
    const stage::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2{size.width / 2, size.height / 2});
}

// Fixture for the gate over the real title scene. The setting is switched on before launch(), the
// tests then reach the gate through pressOk() or Gate::openLink(), and the helpers play fingers
// with fixed ids: 0 for a plain tap, 1 and 2 for the circles. Fingers are told apart by id, so a
// test that adds another must give it an id of its own.
class ParentalGateTest : public titletest::SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        addGatePictures();
        Gate::applyRequired(true);
        title = launch();
        ASSERT_NE(title, nullptr);
    }
    void TearDown() override {
        // The setting is static and outlives the fixture, so it is switched off here; otherwise
        // the next test in the process would start with the gate required.
        Gate::applyRequired(false);
        SceneTest::TearDown();
    }

    // The offer as the promotion answer shows it, then "OK".
    void pressOk() {
        // The link's id comes from this label, so it has to be set before the alert's button is
        // pressed.
        title->packageNameLabel->setString("skyblocks");
        title->openAlert();
        frames(20);
        AlertView* alert = nullptr;
        for (stage::Node* child : title->getChildren())
            if (child->className() == "AlertView") alert = static_cast<AlertView*>(child);
        // An ASSERT in a helper returns from the helper alone, not from the test. Tests that need
        // the gate therefore check gate() themselves after calling pressOk().
        ASSERT_NE(alert, nullptr);
        tap(worldCentre(alert->buttonItem(0)));
        frames(20);  // the alert's call, then the gate's pop-in
    }
    // The frame between down and up lets the game run once with the finger on the screen, and the
    // frame after the lift lets it act on the tap before the caller looks at the result.
    static void tap(Vec2 p, int id = 0) {
        down(p.x, p.y, id);
        frames(1);
        up(p.x, p.y, id);
        frames(1);
    }
    static Gate* gate() { return Gate::current(); }
    static Vec2 padCentre(int k) { return worldCentre(gate()->pad(k)); }
    // Both circles held by fingers 1 and 2 for the frames, then lifted.
    static void holdBoth(int frameCount) {
        // Both centres are read before the first touch, so the lifts go to the points where the
        // fingers went down even if the hold has filled by then and the gate has moved on to the
        // sum.
        const Vec2 a = padCentre(0), b = padCentre(1);
        down(a.x, a.y, 1);
        down(b.x, b.y, 2);
        frames(frameCount);
        up(a.x, a.y, 1);
        up(b.x, b.y, 2);
        frames(1);
    }
    static void tapAnswer(int k) { tap(worldCentre(gate()->answerButton(k))); }
    static void passHold() {
        // At 60 frames a second 190 frames are about 3.17 s, a little over the 3 s that the hold
        // table shows to be enough, while its 150 frames (2.5 s) are too few.
        holdBoth(190);
        ASSERT_EQ(gate()->step(), Gate::Step::Sum);
    }
    // The links the platform was asked to open (the advertising request aside).
    static std::vector<std::string> links() {
        std::vector<std::string> out;
        // Entering some scenes sends an advertising request that is recorded in the same list.
        // Leaving it out lets a test compare the result with exactly the links it expects.
        for (const auto& r : stage::Platform::instance().urlRecords())
            if (r.outcome != stage::Platform::UrlOutcome::Advertising) out.push_back(r.url);
        return out;
    }
    // Looks for the gate among the running scene's direct children instead of asking
    // Gate::current(), so a test can tell a gate that has merely given up being current from one
    // whose node has really left the scene.
    static bool gateInTree() {
        for (stage::Node* child : director()->getRunningScene()->getChildren())
            if (child->className() == "ZavParentalGate") return true;
        return false;
    }

    MainView* title = nullptr;
};

TEST_F(ParentalGateTest, WithTheSettingOffOkOpensTheStoreLinkAtOnce) {
    // SetUp() has switched the setting on, so it is switched off again before the offer is
    // answered.
    Gate::applyRequired(false);
    pressOk();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(gateInTree());
    EXPECT_EQ(links(), std::vector<std::string>{kStoreLink});
}

TEST_F(ParentalGateTest, OkShowsTheGateAndNothingReachesTheTitleBeneath) {
    pressOk();
    ASSERT_NE(gate(), nullptr);
    EXPECT_TRUE(gateInTree());
    EXPECT_EQ(gate()->step(), Gate::Step::Hold);
    EXPECT_TRUE(links().empty()) << "nothing opens before a grown-up answers";

    // The sound setting and the press count are noted first and compared afterwards, so the test
    // holds whichever way the sound was set at launch.
    const int32_t soundBefore = all_sound;
    const int speakerPresses = played("Fezzy_Button.m4a");
    tap(worldCentre(title->soundButton));
    tap(worldCentre(title->playButton));
    tap(worldCentre(title->titleLogo));
    // Leaves time for a delayed scene change to show itself; checking straight after the taps
    // could miss a play button that had worked.
    waitMs(600);
    EXPECT_EQ(all_sound, soundBefore) << "the speaker is under the gate";
    EXPECT_EQ(played("Fezzy_Button.m4a"), speakerPresses);
    EXPECT_EQ(runningClass(), "MainView") << "play is under the gate";
    EXPECT_NE(gate(), nullptr);
    EXPECT_TRUE(stage::Platform::instance().staticCalls().empty());
}

TEST_F(ParentalGateTest, PassingOpensTheLinkOnceAndGivesTheTitleBack) {
    pressOk();
    ASSERT_NE(gate(), nullptr);
    // Nothing of the question may be spoken during the hold; it belongs to the sum step that
    // passHold() reaches.
    EXPECT_EQ(played("gate_say_what_is.m4a"), 0);
    passHold();
    waitMs(4000);  // the spoken question
    const Gate::Task task = gate()->task();
    EXPECT_EQ(played("gate_say_what_is.m4a"), 1);
    // When both terms are the same number, the same file is spoken twice, once on each side of the
    // plus, so the expected count is 2 instead of 1.
    EXPECT_EQ(played("gate_say_" + std::to_string(task.first) + ".m4a"), task.first == task.second ? 2 : 1);
    EXPECT_EQ(played("gate_say_plus.m4a"), 1);

    // The point is kept because the button goes away with the gate, and the same spot is tapped
    // again below to show that nothing is left there to open the link a second time.
    const Vec2 right = worldCentre(gate()->answerButton(task.right));
    tap(right);
    EXPECT_EQ(links(), std::vector<std::string>{kStoreLink});
    // The link is already open by now; these frames are for the gate to close and leave the scene.
    frames(40);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_FALSE(gateInTree());
    tap(right);  // where the answer was: the title's background now
    EXPECT_EQ(links().size(), 1u) << "the link opens once";

    const int32_t soundBefore = all_sound;
    tap(worldCentre(title->soundButton));
    EXPECT_NE(all_sound, soundBefore) << "the title hears again";
}

// The question's parts, each of its own length, follow one another at the same short pause after each
// part ends (a fixed slot per part would leave a long silence after a short word).
TEST_F(ParentalGateTest, TheQuestionIsSpokenEvenlyWhateverEachPartsLength) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(FEZZY_TEST_BINARY_DIR) / "gate-words";
    fs::remove_all(dir);
    fs::create_directories(dir);
    constexpr uint32_t kRate = 8000;
    // The lengths differ on purpose. With equal parts a fixed slot for each would also give equal
    // pauses, and the test could not tell the two ways of timing apart.
    std::map<std::string, double> seconds = {{"gate_say_what_is.m4a", 0.5}, {"gate_say_plus.m4a", 0.3}};
    // Each number gets its own length: 5, for instance, would last 0.2 + 0.04 * 5 = 0.4 s, which
    // is 3200 samples at 8000 a second.
    for (int n = Gate::kFirstTerm; n <= Gate::kLastTerm; ++n)
        seconds["gate_say_" + std::to_string(n) + ".m4a"] = 0.2 + 0.04 * n;
    for (const auto& [name, length] : seconds)
        fezzytest::writeWav(dir / name, kRate, static_cast<uint32_t>(std::lround(length * kRate)));
    // Names written above resolve to the test's own files, and other sounds keep a plain path
    // under /sounds/. The directory is captured by value because the resolver is stored and called
    // after this statement has ended.
    stage::Audio::instance().setPathResolver([dir](const std::string& name) {
        return fs::exists(dir / name) ? (dir / name).string() : "/sounds/" + name;
    });

    pressOk();
    ASSERT_NE(gate(), nullptr);
    passHold();
    waitMs(4000);
    const Gate::Task task = gate()->task();
    std::vector<stage::RecordingBackend::Effect> said;
    for (const auto& e : rec()->effects())
        if (e.file.rfind("gate_say_", 0) == 0) said.push_back(e);
    const std::vector<std::string> expected = {
        "gate_say_what_is.m4a", "gate_say_" + std::to_string(task.first) + ".m4a", "gate_say_plus.m4a",
        "gate_say_" + std::to_string(task.second) + ".m4a"};
    ASSERT_EQ(said.size(), expected.size());
    std::vector<double> pauses;
    for (size_t i = 0; i < said.size(); ++i) {
        EXPECT_EQ(said[i].file, expected[i]);
        // A pause is the gap between two starts less the length of the earlier part. A part of 0.5
        // s starting at 10.0 s with the next one at 10.6 s gives 0.1 s. The first part has nothing
        // before it, so n parts give n - 1 pauses.
        if (i > 0) pauses.push_back(said[i].time - said[i - 1].time - seconds[said[i - 1].file]);
    }
    // Each part starts on a frame, within a frame either way of its time: the pauses agree within two.
    const double frame = 1.0 / 60;
    for (double pause : pauses) {
        SCOPED_TRACE(::testing::PrintToString(pauses));
        EXPECT_GT(pause, 0.0) << "a part starts before the one before it ends";
        EXPECT_LE(pause, 0.2) << "a silence after a part";
        EXPECT_NEAR(pause, pauses.front(), 2 * frame + 1e-6) << "the pauses differ";
    }
}

TEST_F(ParentalGateTest, FailingCancellingAndTheBackKeyOpenNothing) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool titleBackKey;  // whether the title's own back key ran
    };
    const Case cases[] = {
        {"wrong answer",
         [] {
             passHold();
             // The three answers differ from each other, so the place after the right one,
             // wrapping from 2 to 0, holds a wrong answer.
             tapAnswer((gate()->task().right + 1) % 3);
         },
         false},
        {"close button", [] { tap(worldCentre(gate()->closeButton())); }, false},
        {"close button in the sum step",
         [] {
             passHold();
             tap(worldCentre(gate()->closeButton()));
         },
         false},
        {"back key", [] { EXPECT_TRUE(director()->handleBackKey()); }, false},
        {"back key in the middle of the hold",
         [] {
             const Vec2 a = padCentre(0), b = padCentre(1);
             down(a.x, a.y, 1);
             down(b.x, b.y, 2);
             frames(90);
             EXPECT_TRUE(director()->handleBackKey());
             // The fingers stay down long past the 3 s the hold takes, so a gate that went on
             // counting after the back key would show itself.
             frames(200);
             up(a.x, a.y, 1);
             up(b.x, b.y, 2);
         },
         false},
        {"the scene replaced",
         [] {
             director()->replaceScene(SelectView::scene());
             frames(2);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has run SetUp() once for the whole test. Each row needs an untouched
        // title, record list and gate, so the state is reset and the setup run again.
        resetAll();
        SetUp();
        pressOk();
        ASSERT_NE(gate(), nullptr);
        // Taken after the gate is up and before the act, so that only a line logged by this row's
        // way of closing can satisfy the check below.
        const uint64_t mark = logMark();
        c.act();
        frames(40);
        EXPECT_TRUE(links().empty());
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(stage::Platform::instance().staticCalls().size(), c.titleBackKey ? 1u : 0u)
            << "the back key went to the gate alone";
        EXPECT_TRUE(loggedSince(mark, "nothing opened"));
        // The row that replaces the scene ends on another scene, where the title's back key cannot
        // be tried.
        if (runningClass() == "MainView") {
            EXPECT_FALSE(gateInTree());
            // The title's back key works again once the gate is gone.
            EXPECT_TRUE(director()->handleBackKey());
            EXPECT_EQ(stage::Platform::instance().staticCalls().size(), 1u);
        }
    }
}

TEST_F(ParentalGateTest, TheAdvertisingRequestTakesNoGateAndAnEmptyOneSendsNothing) {
    stage::Platform& platform = stage::Platform::instance();
    // The platform object is shared by the whole process, so the configured request is kept here
    // and put back at the end of the test.
    const std::string configured = platform.adRequest();
    const std::pair<const char*, std::function<stage::Scene*()>> scenes[] = {
        {"SelectView", [] { return SelectView::scene(); }},
        {"Design", [] { return Design::scene(); }},
    };
    for (const auto& [name, make] : scenes) {
        for (const std::string& request : {configured, std::string()}) {
            SCOPED_TRACE(std::string(name) + " with \"" + request + "\"");
            platform.setAdRequest(request);
            // Cleared just before the scene is shown, so the count below covers this one scene
            // change and not the launch or an earlier round.
            platform.clearRecords();
            ZavNavigation::presentView(make());
            frames(2);
            ASSERT_EQ(runningClass(), name);
            EXPECT_EQ(gate(), nullptr);
            if (request.empty()) {
                EXPECT_TRUE(platform.urlRecords().empty()) << "no advertising request at all";
            } else {
                ASSERT_EQ(platform.urlRecords().size(), 1u);
                EXPECT_EQ(platform.urlRecords()[0].outcome, stage::Platform::UrlOutcome::Advertising);
            }
        }
    }
    platform.setAdRequest(configured);
}

TEST_F(ParentalGateTest, OnlyTwoStillFingersOneOnEachCircleFillTheHold) {
    struct Case {
        const char* name;
        std::function<void()> act;
        Gate::Step expected;
    };
    // These shorthands take the point first and the finger second. The rows capture them by
    // reference, which works because every row runs inside this test while both still exist.
    auto downAt = [](Vec2 p, int id) { down(p.x, p.y, id); };
    auto upAt = [](Vec2 p, int id) { up(p.x, p.y, id); };
    const Case cases[] = {
        {"both for 3 s", [] { holdBoth(185); }, Gate::Step::Sum},
        {"both for 2.5 s", [] { holdBoth(150); }, Gate::Step::Hold},
        {"one circle for 5 s",
         [&] {
             downAt(padCentre(0), 1);
             frames(300);
             upAt(padCentre(0), 1);
         },
         Gate::Step::Hold},
        {"two fingers on one circle",
         [&] {
             downAt(padCentre(1), 1);
             // Three points off the centre is still well inside a circle 160 wide, so both fingers
             // rest on the same one and the other stays empty.
             downAt(padCentre(1) + Vec2{3, 3}, 2);
             frames(300);
             upAt(padCentre(1), 1);
             upAt(padCentre(1), 2);
         },
         Gate::Step::Hold},
        {"a third finger starts the hold over",
         [&] {
             const Vec2 a = padCentre(0), b = padCentre(1);
             downAt(a, 1);
             downAt(b, 2);
             frames(120);
             downAt(Vec2{160, 60}, 3);
             frames(120);
             upAt(Vec2{160, 60}, 3);
             frames(120);  // 2 s since the third finger lifted
             // The fingers on the circles have been down for 360 frames, or 6 s, twice what the
             // hold needs. A value of about 2 s shows that counting began anew when the third
             // finger lifted; the extra 0.1 s allows for rounding to frames.
             EXPECT_LT(gate()->heldSeconds(), 2.1f);
             upAt(a, 1);
             upAt(b, 2);
         },
         Gate::Step::Hold},
        {"sliding off a circle starts the hold over",
         [&] {
             const Vec2 a = padCentre(0), b = padCentre(1);
             downAt(a, 1);
             downAt(b, 2);
             frames(150);
             move(160, 60, 1);
             frames(1);
             EXPECT_EQ(gate()->heldSeconds(), 0.0f);
             move(a.x, a.y, 1);
             // Two stretches of 2.5 s make 5 s in all, so the hold would fill here if the time
             // before the slide still counted.
             frames(150);
             upAt(a, 1);
             upAt(b, 2);
         },
         Gate::Step::Hold},
        {"a hold finger lifting over an answer chooses nothing",
         [&] {
             const Vec2 a = padCentre(0), b = padCentre(1);
             downAt(a, 1);
             downAt(b, 2);
             frames(190);
             // The task's answer is looked up only after the hold has filled, then the finger that
             // is still down from the hold is dragged onto it and lifted there.
             const Vec2 answer = worldCentre(gate()->answerButton(gate()->task().right));
             move(answer.x, answer.y, 1);
             up(answer.x, answer.y, 1);
             upAt(b, 2);
             frames(1);
         },
         Gate::Step::Sum},
        {"an answer tapped with another finger down chooses nothing",
         [&] {
             holdBoth(190);
             const Vec2 answer = worldCentre(gate()->answerButton(gate()->task().right));
             downAt(Vec2{20, 20}, 4);
             tap(answer);
             upAt(Vec2{20, 20}, 4);
             frames(1);
         },
         Gate::Step::Sum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // links() reads every record since the last clearing, so each row starts from an empty
        // list.
        stage::Platform::instance().clearRecords();
        ASSERT_TRUE(Gate::openLink(kStoreLink));
        frames(20);
        ASSERT_NE(gate(), nullptr);
        c.act();
        ASSERT_NE(gate(), nullptr);
        EXPECT_EQ(gate()->step(), c.expected);
        if (c.expected == Gate::Step::Hold) {
            EXPECT_EQ(gate()->heldSeconds(), 0.0f) << "lifting resets";
        }
        EXPECT_TRUE(links().empty());
        // Closes the gate left open by the row and lets it go, so the next row's openLink() brings
        // up a new one in the hold step.
        gate()->cancel();
        frames(30);
        ASSERT_EQ(gate(), nullptr);
    }
}

TEST_F(ParentalGateTest, TheTaskComesFromTheSeedableSourceAndIsFairEachTime) {
    auto same = [](const Gate::Task& a, const Gate::Task& b) {
        return a.pads[0] == b.pads[0] && a.pads[1] == b.pads[1] && a.first == b.first &&
               a.second == b.second && a.right == b.right &&
               std::equal(std::begin(a.answers), std::end(a.answers), std::begin(b.answers));
    };
    stage::Random::instance().seed(11);
    const Gate::Task first = Gate::Task::draw();
    stage::Random::instance().seed(11);
    EXPECT_TRUE(same(first, Gate::Task::draw())) << "a seed gives the same gate";
    // Drawn without seeding again, so it is the second draw of seed 11. The seed is fixed, so the
    // outcome is the same on every run and cannot fail by chance.
    EXPECT_FALSE(same(first, Gate::Task::draw())) << "the next gate is another one";

    std::set<int> terms, rightPlaces;
    for (int i = 0; i < 2000; ++i) {
        const Gate::Task t = Gate::Task::draw();
        const int sum = t.first + t.second;
        ASSERT_GE(t.first, Gate::kFirstTerm);
        ASSERT_LE(t.first, Gate::kLastTerm);
        ASSERT_GE(t.second, Gate::kFirstTerm);
        ASSERT_LE(t.second, Gate::kLastTerm);
        ASSERT_EQ(t.answers[t.right], sum);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GT(t.answers[k], 0);
            // With no two answers alike, exactly one button carries the sum that was checked
            // above.
            for (int j = k + 1; j < 3; ++j) ASSERT_NE(t.answers[k], t.answers[j]);
        }
        // One circle on each half of the card, far enough apart that one hand cannot cover both.
        ASSERT_LT(t.pads[0].x, 384 - 100);
        ASSERT_GT(t.pads[1].x, 384 + 100);
        terms.insert(t.first);
        rightPlaces.insert(t.right);
    }
    EXPECT_EQ(terms.size(), 8u);
    EXPECT_EQ(rightPlaces.size(), 3u);

    // The gate shows the task it was given: the circles where the task put them.
    ASSERT_TRUE(Gate::openLink(kStoreLink));
    frames(20);
    const Gate::Task shown = gate()->task();
    for (int k = 0; k < 2; ++k) {
        // The task keeps its circles in design units while padCentre() answers in world points, so
        // the expected point is converted before the two are compared.
        const Vec2 expected = zav::designPoint(shown.pads[k].x, shown.pads[k].y);
        EXPECT_NEAR(padCentre(k).x, expected.x, 0.5f);
        EXPECT_NEAR(padCentre(k).y, expected.y, 0.5f);
    }
}

// A young child alone: fingers anywhere on the screen, mostly quick taps, now and then a long press or a
// mash of two or three fingers that may wander. Whenever the gate closes the offer's link is asked for
// again, so every tap meets a gate.
TEST_F(ParentalGateTest, SeededChildLikeTappingNeverPasses) {
    // A plain scene under the gate keeps the child's taps between gates from wandering off into the game.
    stage::Scene* plain = stage::Scene::create();
    plain->addChild(stage::Layer::create());
    director()->replaceScene(plain);
    frames(1);
    const stage::Size win = zav::windowSize();
    int taps = 0, gates = 0, sums = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        stage::Random::instance().seed(seed);
        // The child's own dice, apart from the gate's source, so the gate's draws stay the gate's.
        uint64_t state = seed * 0x9e3779b97f4a7c15ull + 1;
        auto roll = [&state](uint32_t n) {
            // A 64-bit linear congruential step that wraps by unsigned overflow. The result is
            // taken from the upper bits, as the low bits of such a generator repeat quickly;
            // roll(n) gives 0 to n - 1.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<uint32_t>(state >> 33) % n;
        };
        for (int event = 0; event < 1000; ++event) {
            if (!gate()) {
                ASSERT_TRUE(Gate::openLink(kStoreLink));
                ++gates;
            }
            // Seven events in ten use one finger, the others two or three.
            const int fingers = roll(10) < 7 ? 1 : 2 + static_cast<int>(roll(2));
            // Eight holds in ten last 2 to 41 frames. The others last 60 to 359 frames, up to
            // almost 6 s, so some are long enough to fill the hold if the fingers happen to lie
            // right.
            const int hold = roll(10) < 8 ? 2 + static_cast<int>(roll(40)) : 60 + static_cast<int>(roll(300));
            const bool wander = roll(10) < 3;
            std::vector<Vec2> at;
            for (int f = 0; f < fingers; ++f) {
                // Braces evaluate their values from left to right, so x is always rolled before y
                // and a seed gives the same taps with any compiler. The 320 x 480 grid is scaled
                // to the window.
                at.push_back(Vec2{static_cast<float>(roll(320)) * win.width / 320,
                                  static_cast<float>(roll(480)) * win.height / 480});
                down(at[f].x, at[f].y, f);
            }
            for (int t = 0; t < hold; ++t) {
                if (wander)
                    for (int f = 0; f < fingers; ++f) {
                        // Each frame moves the finger by -4 to 4 points each way, and clamping
                        // keeps it on the screen.
                        at[f].x = std::clamp(at[f].x + static_cast<float>(roll(9)) - 4, 0.0f, win.width);
                        at[f].y = std::clamp(at[f].y + static_cast<float>(roll(9)) - 4, 0.0f, win.height);
                        move(at[f].x, at[f].y, f);
                    }
                frames(1);
                // Looked at on the last frame of a hold only, so one event adds at most one
                // however long the sum stays up.
                if (gate() && gate()->step() == Gate::Step::Sum && t == hold - 1) ++sums;
            }
            for (int f = 0; f < fingers; ++f) up(at[f].x, at[f].y, f);
            frames(1 + static_cast<int>(roll(20)));
            taps += fingers;
        }
        EXPECT_TRUE(links().empty()) << "a child got through after " << taps << " taps";
    }
    RecordProperty("taps", taps);
    RecordProperty("gates", gates);
    RecordProperty("sum_steps_reached", sums);
    // Four seeds of 1000 events with at least one finger each make 4000 the least a full run can
    // reach.
    EXPECT_GE(taps, 4000);
}

// ---- pictures -------------------------------------------------------------------------------------------

namespace golden = stage::test;

constexpr int kTolerance = 8;
// About a third of one percent of the picture.
constexpr size_t kMaxBadPixels = 2000;  // of 614,400; the title's birds fly on under the gate

// The gate over the title, drawn from the generated pack by the in-process headless runner.
class ParentalGateGolden : public phase1test::Phase1Test {
  protected:
    // Fingers 1 and 2 on the circles, at their design points (the runner's units).
    void holdPads(stage::TouchPhase phase) {
        const Gate::Task& task = Gate::current()->task();
        for (int k = 0; k < 2; ++k) runner_->touch(phase, task.pads[k].x, task.pads[k].y, k + 1);
    }
};

TEST_F(ParentalGateGolden, TheHoldHalfwayAndTheSum) {
    startRunner(true);
    // A skip or a fatal failure inside startRunner() returns from that call alone, so the test has
    // to stop itself before it uses a runner that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    Gate::applyRequired(true);  // the runner puts the setting back when it ends
    wait(1.1);                  // the title's entry
    ASSERT_TRUE(Gate::openLink(kStoreLink));
    frames(30);
    ASSERT_NE(Gate::current(), nullptr);
    holdPads(stage::TouchPhase::Began);
    // Half of the 3 s hold, so the picture shows the ring half filled.
    wait(1.5);
    EXPECT_TRUE(
        golden::matchesGolden(shotImage("gate_hold_half"), "gate_hold_half", kTolerance, kMaxBadPixels));
    // Together with the first wait this makes 3.1 s, just past the full hold, and only then are
    // the fingers lifted; lifting earlier would reset it.
    wait(1.6);
    holdPads(stage::TouchPhase::Ended);
    ASSERT_EQ(Gate::current()->step(), Gate::Step::Sum);
    wait(0.5);
    EXPECT_TRUE(golden::matchesGolden(shotImage("gate_sum"), "gate_sum", kTolerance, kMaxBadPixels));
}

}  // namespace
