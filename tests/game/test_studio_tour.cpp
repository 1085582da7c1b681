// The whole game played through, as a child plays it, for every monster: launch, the title, the selection,
// every tool of phases 1, 2 and 3, the paint button, the studio (a stroke, a sticker, a pinch, the clear tab,
// another sticker) and home to the title. The play is recorded as runner script lines from the scenario
// helpers of each phase and replayed in fresh runners with a few seeds. scripts/tour.txt (what play.sh runs
// without a display, with a screenshot of every scene) is monster 2's; FEZZY_UPDATE_TOUR=1 writes it afresh
// (look at the script and the shots of tests/hosts/tour_check.sh before committing).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "test_phase2_support.h"
#include "test_phase3_support.h"
#include "tests/game/test_studio_support.h"
#include "tests/game/test_tour_replay.h"

namespace {

using stage::TouchPhase;
using stage::Vec2;

const std::string kTour = std::string(FEZZY_TEST_SOURCE_DIR) + "/../scripts/tour.txt";
constexpr int kTourMonster = 2;

const char* const kHeader =
    "# The whole game for machines without a display (scripts/play.sh runs it with fezzy-headless), written "
    "by\n"
    "# tests/game/test_studio_tour.cpp from the scenario helpers' own play: the title, play, the second "
    "monster,\n"
    "# every tool of the three treatment scenes, the paint button, the drawing studio (a stroke, a sticker, "
    "a\n"
    "# pinch, the clear tab, another sticker) and home, with a screenshot of every scene.\n"
    "# Coordinates are design units of the 768 x 1024 frame, origin bottom-left. When the promotion service "
    "runs\n"
    "# (scripts/play.sh starts it) the title offers another game once: let the answer arrive, then close "
    "the\n"
    "# offer with Cancel (without an offer that touch lands on nothing).\n";

// The script without its shots and dumps, for runners without a GL surface.
std::string withoutShots(const std::string& script) {
    std::istringstream in(script);
    std::string text, out;
    while (std::getline(in, text)) {
        if (text.rfind("shot ", 0) != 0 && text.rfind("dump ", 0) != 0) out += text + "\n";
    }
    return out;
}

// The helpers of phases 2 and 3 live in fixtures of their own; each plays on the tour's runner, recording
// into the tour's script, and hands the runner back.
template <class Fixture>
class Borrowed : public Fixture {
  public:
    void TestBody() override {}
    void adopt(std::unique_ptr<hosts::Runner> runner, std::string* script, int pad) {
        this->runner_ = std::move(runner);
        this->recordTo(script);
        this->pad_ = pad;
    }
    std::unique_ptr<hosts::Runner> giveBack() {
        this->recordTo(nullptr);
        return std::move(this->runner_);
    }
    // The whole phase, then its next item (or the paint button) and the time the next scene takes to open.
    void playPhase2() {
        this->note("phase 2: the box drops in; every tool, then a band-aid, until next pulses");
        this->wait(3.5);
        this->playAllPhase2();
    }
    void nextFromPhase2() {
        this->note("phase 2 next: the third treatment scene");
        this->tap(this->bandage()->scenePoint(this->bandage()->menuItems[3]));
        this->wait(1);
    }
    void playPhase3() {
        this->note("phase 3: the box drops in; every tool until six stars");
        this->wait(3.5);
        this->playAll();
    }
    void paint() {
        this->note("paint: the snapshot is saved and the studio opens");
        this->tap(this->xray()->paintButton->getPosition());
        this->wait(1);
    }
};

// One case a monster and a share of the seeds (the first three, or the other two and the committed tour),
// so that the cases run side by side; each records the monster's play afresh.
class StudioTour : public studiotest::StudioTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
  protected:
    static int monster() { return std::get<0>(GetParam()); }
    static int share() { return std::get<1>(GetParam()); }

    // Starts a runner without GL on the seed.
    void startSeeded(uint32_t seed) {
        namespace fs = std::filesystem;
        runner_.reset();
        if (out_.empty()) {
            out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "studio_tour" /
                   ("monster-" + std::to_string(monster()) + "-" + std::to_string(share()));
            fs::remove_all(out_);
            fs::create_directories(out_);
        }
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / ("data-" + std::to_string(seed))).string();
        o.settings.assetDir = gametest::packDir();
        o.settings.promoUrl = gametest::kNoPromotionService;
        o.settings.seed = seed;
        o.outputDir = out_.string();
        o.gl = false;
        runner_ = std::make_unique<hosts::Runner>(o);
        ASSERT_TRUE(runner_->start()) << runner_->error();
    }
    void line(const std::string& text) { script_ += text + "\n"; }
    // Script lines run on the runner (without their shots) and kept in the script; false on a failure.
    bool lead(const std::string& lines) {
        script_ += lines;
        if (runner_->runScript(withoutShots(lines))) return true;
        ADD_FAILURE() << runner_->error();
        return false;
    }
    // Both fingers in one event, recorded as one line.
    void pair(TouchPhase phase, Vec2 a, Vec2 b) {
        const double x1 = std::round(dx(a.x) * 10) / 10, y1 = std::round(dy(a.y) * 10) / 10;
        const double x2 = std::round(dx(b.x) * 10) / 10, y2 = std::round(dy(b.y) * 10) / 10;
        runner_->touches(phase, {0, 1}, {x1, y1, x2, y2});
        const char* word = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Moved ? "move" : "up";
        char text[128];
        std::snprintf(text, sizeof text, "%s %.1f %.1f 0 %.1f %.1f 1\n", word, x1, y1, x2, y2);
        script_ += text;
    }

    // Phase 1 as the phase-1 tour plays it, except that the soap rubs every dust spot on its own hit point:
    // a spot the soap happened to clean on the way while the face sat just there may stay dirty in a replay
    // where the monster's idle moves put the face elsewhere at that moment.
    void playPhase1() {
        note("soap: rub each dust spot on its own point until it is gone");
        HelloWorld* s = scene();
        take(0);
        Vec2 from = iconPoint(0);
        for (int i = 0; i < 5; ++i) {
            const Vec2 p = s->dustPoint[i]->getPosition();
            slide(from, p);
            from = p;
            // Moves made while the monster reacts (a flinch, a laugh) may not all count: rub well past done.
            rubUntil(
                p, [&] { return s->dustDone[i] != 0; }, 600, pad_ * 3);
        }
        up(from);
        wait(0.5);
        playAfterSoap();
    }

    // The studio as a child plays it.
    void playStudio() {
        Design* s = studio();
        note("studio: pencil 3 and a stroke across the picture");
        tapItem(s->paintStrip2, 4);
        down({60, 330});
        frames(1);
        slide({60, 330}, {260, 380});
        up({260, 380});
        frames(1);
        note("studio: a sticker from the first set");
        tapTab(3);
        frames(2);
        tapItem(s->clipArtStrip1, 1);
        wait(0.6);
        note("studio: a pinch on it with both fingers moving together");
        const Vec2 c = s->stickerWithTag(Design::kFirstStickerTag)->getPosition();
        Vec2 d{4, 4};
        pair(TouchPhase::Began, c - d, c + d);
        frames(1);
        for (int i = 0; i < 6; ++i) {
            d = d * 1.2f;
            pair(TouchPhase::Moved, c - d, c + d);
            frames(1);
        }
        pair(TouchPhase::Ended, c - d, c + d);
        frames(1);
        line("shot tour-11-painted.png");
        note("studio: clear, then a sticker from the second set");
        tapTab(5);
        frames(2);
        tapTab(4);
        frames(2);
        tapItem(s->clipArtStrip2, 3);
        wait(0.6);
        line("shot tour-12-cleared.png");
        line("dump tour-studio.json");
        note("studio: home");
        tap(centreOf(s->homeButton));
        wait(2);
        line("shot tour-13-home.png");
        line("dump tour-state.json");
    }

    // The whole script for the monster, recorded from the helpers' own play on seed 1.
    std::string record(int monster) {
        startSeeded(1);
        if (HasFatalFailure()) return "";
        script_ = kHeader;
        // From launch into phase 1, each tap at the centre of what the scene shows for it.
        if (!lead(std::string("wait-http 3\nwait 2\nshot tour-01-title.png\n") + kCancelOffer +
                  "wait 0.5\n") ||
            !lead("# title: play\n" + tapLine(playButton()) + "wait 2.5\nshot tour-02-selection.png\n") ||
            !lead("# selection: the monster, then next\n" + tapLine(monsterButton(monster)) +
                  "wait 1.5\nshot tour-03-monster.png\n") ||
            !lead(tapLine(selectionNext()) + "wait 4.5\nshot tour-04-phase1.png\n")) {
            return "";
        }
        if (!scene()) {
            ADD_FAILURE() << "not in phase 1: " << runningLayer();
            return "";
        }
        pad_ = 30;
        recordTo(&script_);
        note("phase 1: every tool until six stars, then next");
        playPhase1();
        line("shot tour-05-phase1-done.png");
        tap(scene()->scenePoint(scene()->menuItems[3]));
        wait(1);
        recordTo(nullptr);
        line("shot tour-06-phase2.png");

        Borrowed<phase2test::Phase2Test> phase2;
        phase2.adopt(std::move(runner_), &script_, pad_);
        phase2.playPhase2();
        runner_ = phase2.giveBack();
        line("shot tour-07-phase2-done.png");
        phase2.adopt(std::move(runner_), &script_, pad_);
        phase2.nextFromPhase2();
        runner_ = phase2.giveBack();
        line("shot tour-08-phase3.png");
        Borrowed<phase3test::Phase3Test> phase3;
        phase3.adopt(std::move(runner_), &script_, pad_);
        phase3.playPhase3();
        runner_ = phase3.giveBack();
        line("shot tour-09-phase3-done.png");
        phase3.adopt(std::move(runner_), &script_, pad_);
        phase3.paint();
        runner_ = phase3.giveBack();
        line("shot tour-10-studio.png");
        if (!studio()) {
            ADD_FAILURE() << "not in the studio: " << runningLayer();
            return "";
        }
        recordTo(&script_);
        playStudio();
        recordTo(nullptr);
        return script_;
    }

    template <class Layer>
    static Layer* running() {
        stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<Layer*>(scene->getChildren().front());
    }
    static int starsOf(const TreatmentFrame* frame) {
        int n = 0;
        for (ZavImage* star : frame->star) n += star->isVisible();
        return n;
    }
    // What must hold where the script takes each shot.
    void check(const std::string& shot) {
        SCOPED_TRACE(shot);
        if (shot == "tour-05-phase1-done.png") {
            const HelloWorld* s = running<HelloWorld>();
            ASSERT_NE(s, nullptr) << runningLayer();
            EXPECT_EQ(s->character, monster());
            EXPECT_EQ(starsOf(s), 6) << "soap " << s->star[0]->isVisible() << ", ice "
                                     << s->star[1]->isVisible() << ", drops " << s->star[2]->isVisible()
                                     << ", brush " << s->star[3]->isVisible() << ", nails "
                                     << s->star[4]->isVisible() << ", plucker " << s->star[5]->isVisible();
        } else if (shot == "tour-07-phase2-done.png") {
            const BandageView* s = running<BandageView>();
            ASSERT_NE(s, nullptr) << runningLayer();
            EXPECT_EQ(s->completedCount, 7);
            EXPECT_TRUE(s->bandageOnInjury->isVisible());
        } else if (shot == "tour-09-phase3-done.png") {
            const XrayView* s = running<XrayView>();
            ASSERT_NE(s, nullptr) << runningLayer();
            EXPECT_EQ(starsOf(s), 6);
            EXPECT_EQ(s->completedCount, 6);
        } else if (shot == "tour-10-studio.png") {
            ASSERT_NE(studio(), nullptr) << runningLayer();
        } else if (shot == "tour-11-painted.png") {
            const Design* s = studio();
            ASSERT_NE(s, nullptr) << runningLayer();
            EXPECT_GT(s->stampCount, 150);
            ASSERT_NE(s->stickerWithTag(Design::kFirstStickerTag), nullptr);
            EXPECT_GT(s->stickerWithTag(Design::kFirstStickerTag)->getScaleX(), zav::designScale(1.5f));
        } else if (shot == "tour-12-cleared.png") {
            const Design* s = studio();
            ASSERT_NE(s, nullptr) << runningLayer();
            EXPECT_EQ(s->stickerCount, 2);
            EXPECT_EQ(s->stickerWithTag(Design::kFirstStickerTag), nullptr);
            EXPECT_NE(s->stickerWithTag(Design::kFirstStickerTag + 1), nullptr);
        } else if (shot == "tour-13-home.png") {
            EXPECT_EQ(runningLayer(), "MainView");
        }
    }

    // Replays the script (without its shots and dumps) in a fresh runner on the seed, checking each scene
    // where the script takes its shot. Returns the shots checked.
    int replay(const std::string& script, uint32_t seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        startSeeded(seed);
        if (HasFatalFailure()) return 0;
        return tourtest::replayTour(*runner_, script, [this](const std::string& shot) { check(shot); });
    }

    std::string script_;
};

TEST_P(StudioTour, TheWholeGameReplaysWithEveryMonsterAndSeveralSeeds) {
    const std::string script = record(monster());
    if (HasFailure() || script.empty()) return;
    // The recorded play ended home, after the studio's stickers and the clear.
    EXPECT_EQ(runningLayer(), "MainView");
    std::ofstream(out_ / ("tour-" + std::to_string(monster()) + ".txt"), std::ios::binary) << script;

    const std::vector<uint32_t> seeds =
        share() == 0 ? std::vector<uint32_t>{2, 3, 7} : std::vector<uint32_t>{11, 42};
    for (uint32_t seed : seeds) EXPECT_EQ(replay(script, seed), 13);

    if (monster() != kTourMonster || share() != 1) return;
    if (const auto committed = tourtest::committedTour(kTour, script)) {
        EXPECT_EQ(replay(*committed, 1), 13);
    }
}

INSTANTIATE_TEST_SUITE_P(Monsters, StudioTour,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<StudioTour::ParamType>& p) {
                             return "monster" + std::to_string(std::get<0>(p.param)) +
                                    (std::get<1>(p.param) == 0 ? "_seeds_2_3_7" : "_seeds_11_42");
                         });

}  // namespace
