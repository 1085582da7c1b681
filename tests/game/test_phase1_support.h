#pragma once
// Shared set-up of the treatment-scene tests: the game in-process through the headless runner (generated
// asset pack, virtual clock, recording audio), the phase-1 scene for a chosen monster, and touches fed in
// window points through the runner's finger path (design units -> frame pixels -> the Director).

#include <gtest/gtest.h>

#include "tests/game/GameTestSupport.h"
#include "tests/game/TestPack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/Globals.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/scenes/treatment/HelloWorld.h"
#include "game/toolkit/ZavDesign.h"
#include "game/toolkit/ZavImage.h"
#include "game/toolkit/ZavLayer.h"
#include "hosts/headless/Runner.h"
#include "stage/audio/Audio.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/core/Director.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Scene.h"
#include "stage/render/Image.h"

namespace phase1test {

using gametest::packDir;

class Phase1Test : public ::testing::Test {
  protected:
    // Starts the runner (with a GL surface when gl) and puts HelloWorld for the monster on at once, then
    // lets the tool box drop in (3.5 s).
    void startScene(int monster, bool gl = false) {
        startRunner(gl);
        if (HasFatalFailure() || IsSkipped()) return;
        all_character = monster;
        stage::Director::getInstance()->replaceScene(HelloWorld::scene());
        frames(1);
        ASSERT_NE(scene(), nullptr);
        wait(3.5);
    }
    // The runner only: the game launched on its title.
    void startRunner(bool gl = false) {
        namespace fs = std::filesystem;
        out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "phase1_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out_);
        fs::create_directories(out_);
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / "data").string();
        o.settings.assetDir = packDir();
        o.settings.promoUrl = gametest::kNoPromotionService;
        o.outputDir = out_.string();
        o.gl = gl;
        runner_ = std::make_unique<hosts::Runner>(o);
        if (!runner_->start()) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (gl && allow && std::string_view(allow) == "1" &&
                runner_->error().find("GL") != std::string::npos)
                GTEST_SKIP() << runner_->error();
            FAIL() << runner_->error();
        }
    }
    void TearDown() override { runner_.reset(); }

    // The running HelloWorld, or null.
    static HelloWorld* scene() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<HelloWorld*>(s->getChildren().front());
    }
    // The running scene's layer class name ("MainView", "HelloWorld", ...), or "" in a transition.
    static std::string runningLayer() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || dynamic_cast<stage::TransitionScene*>(s) || s->getChildren().empty()) return "";
        return s->getChildren().front()->className();
    }

    void frames(int n) {
        runner_->frames(n);
        if (!record_) return;
        if (lastFrames_ && record_->size() == lastFramesEnd_) {
            // Merge with the frames line just written.
            record_->resize(lastFramesAt_);
            n += lastFrames_;
        }
        lastFramesAt_ = record_->size();
        *record_ += "frames " + std::to_string(n) + "\n";
        lastFrames_ = n;
        lastFramesEnd_ = record_->size();
    }
    void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }
    // Every touch and frame from now on is also written to *script as runner script lines (null: stop).
    void recordTo(std::string* script) {
        record_ = script;
        lastFrames_ = 0;
    }
    void note(const std::string& comment) {
        if (record_) *record_ += "# " + comment + "\n";
    }

    // The frame as a player sees it, through the runner's shot command (NAME.png under out_).
    stage::Image shotImage(const std::string& name) {
        stage::Image image;
        EXPECT_TRUE(runner_->shot(name + ".png")) << runner_->error();
        EXPECT_TRUE(image.initWithFile((out_ / (name + ".png")).string()));
        return image;
    }

    // Window points -> design units, the runner's script coordinates.
    static double dx(float x) { return x * 768.0 / stage::Director::getInstance()->getWinSize().width; }
    static double dy(float y) { return y * 1024.0 / stage::Director::getInstance()->getWinSize().height; }
    void down(stage::Vec2 p) { touchAt(stage::TouchPhase::Began, "down", p); }
    void move(stage::Vec2 p) { touchAt(stage::TouchPhase::Moved, "move", p); }
    void up(stage::Vec2 p) { touchAt(stage::TouchPhase::Ended, "up", p); }
    void touchAt(stage::TouchPhase phase, const char* word, stage::Vec2 p) {
        // Script coordinates carry one decimal, so the live run takes the same rounded point a replay does.
        const double x = std::round(dx(p.x) * 10) / 10, y = std::round(dy(p.y) * 10) / 10;
        runner_->touch(phase, x, y);
        if (!record_) return;
        char line[64];
        std::snprintf(line, sizeof line, "%s %.1f %.1f\n", word, x, y);
        *record_ += line;
    }
    // The running scene's game layer as T, or null.
    template <class T>
    static T* runningAs() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front());
    }
    // A script line tapping the centre of a node as it stands at rest (its position, anchor and scale, not
    // a passing wiggle), in design units with the script's one decimal. A tap on a picture's edge may miss
    // on a surface of another shape.
    static std::string tapLine(const stage::Node* node) {
        if (!node || !node->getParent()) {
            ADD_FAILURE() << "nothing to tap";
            return "";
        }
        const stage::Size size = node->getContentSize();
        const stage::Vec2 anchor = node->getAnchorPoint();
        const stage::Vec2 offset{size.width * (0.5f - anchor.x) * node->getScaleX(),
                                 size.height * (0.5f - anchor.y) * node->getScaleY()};
        const stage::Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition() + offset);
        char line[64];
        std::snprintf(line, sizeof line, "tap %.1f %.1f\n", std::round(dx(p.x) * 10) / 10,
                      std::round(dy(p.y) * 10) / 10);
        return line;
    }
    // The Cancel button of the title's offer, when a promotion service answers (without an offer the touch
    // lands on nothing): its centre where the alert puts it.
    static constexpr const char* kCancelOffer = "tap 520 348\n";
    // The title's play button, the selection's button of monster 1..4 and its next button, on the running
    // scene (null when another one runs).
    static const stage::Node* playButton() {
        const MainView* title = runningAs<MainView>();
        return title ? title->playButton : nullptr;
    }
    static const stage::Node* monsterButton(int monster) {
        const SelectView* selection = runningAs<SelectView>();
        return selection && monster >= 1 && monster <= 4 ? selection->characterButtons[monster] : nullptr;
    }
    static const stage::Node* selectionNext() {
        const SelectView* selection = runningAs<SelectView>();
        return selection ? selection->nextButton : nullptr;
    }

    // A tap at a window point: down, one frame, up, one frame.
    void tap(stage::Vec2 p) {
        down(p);
        frames(1);
        up(p);
        frames(1);
    }
    // Down on tool k's icon (the tool is taken) and one frame.
    void take(int k) {
        down(scene()->scenePoint(scene()->icons[k]));
        frames(1);
    }
    // n moves at p, one frame apart.
    void rub(stage::Vec2 p, int n) {
        for (int i = 0; i < n; ++i) {
            move(p);
            frames(1);
        }
    }
    // Moves in steps of at most 8 points from a to b, one frame apart.
    void slide(stage::Vec2 a, stage::Vec2 b) {
        const float dist = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = std::max(1, static_cast<int>(dist / 8));
        for (int i = 1; i <= steps; ++i) {
            move(a + (b - a) * (static_cast<float>(i) / steps));
            frames(1);
        }
    }

    // Moves at p, a frame apart, until done() holds or max moves; true when it held.
    template <class Done>
    bool rubUntil(stage::Vec2 p, Done done, int max = 600, int extra = -1) {
        for (int i = 0; i < max && !done(); ++i) {
            move(p);
            frames(1);
        }
        const bool held = done();
        rub(p, extra < 0 ? pad_ : extra);
        return held;
    }
    // Frames until done() holds or max frames.
    template <class Done>
    bool waitUntil(Done done, int max = 600) {
        for (int i = 0; i < max && !done(); ++i) frames(1);
        return done();
    }
    // The finger point that puts the ice pack's hit box centre on p.
    static stage::Vec2 iceFingerFor(stage::Vec2 p) { return p - zav::designPoint(150, -250); }
    // The finger point that puts the brush particle on p.
    static stage::Vec2 brushFingerFor(stage::Vec2 p) { return p - zav::designPoint(250, 150); }
    // The finger point that puts the nail cutter's blade on p.
    static stage::Vec2 bladeFingerFor(stage::Vec2 p) { return p - zav::designPoint(-10, 120); }
    static stage::Vec2 centre(const stage::Rect& r) {
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    stage::Vec2 iconPoint(int k) { return scene()->scenePoint(scene()->icons[k]); }

    // --- Whole tool flows, as a child plays them ---------------------------------------------------------
    void finishSoap() {
        HelloWorld* s = scene();
        take(0);
        stage::Vec2 from = iconPoint(0);
        for (int i = 0; i < 5; ++i) {
            if (s->dustDone[i]) continue;
            const stage::Vec2 p = s->dustPoint[i]->getPosition();
            slide(from, p);
            from = p;
            rubUntil(p, [&] { return s->dustDone[i] != 0; });
        }
        up(from);
        wait(0.5);
    }
    void finishIce() {
        HelloWorld* s = scene();
        take(1);
        const stage::Vec2 target = iceFingerFor(zav::designPoint(413, 558));
        slide(iconPoint(1), target);
        up(target);
        wait(1.2);
        down(target);
        frames(1);
        const stage::Vec2 p = iceFingerFor(s->scenePoint(s->swelling));
        slide(target, p);
        rubUntil(p, [&] { return !s->swelling->isVisible(); });
        wait(0.2);
        up(p);
        wait(1.2);
    }
    // One eye: the bottle parks on it and gets four presses.
    void finishEye(bool left) {
        HelloWorld* s = scene();
        take(2);
        const stage::Vec2 eye = s->scenePoint(left ? s->eyeAnimLeft : s->eyeAnimRight);
        slide(iconPoint(2), eye);
        up(eye);
        frames(1);
        for (int i = 0; i < 4; ++i) {
            tap(centre(s->sceneBox(s->bottle)));
            wait(0.3);
        }
        wait(0.6);
    }
    void finishBrush() {
        HelloWorld* s = scene();
        take(3);
        const stage::Vec2 lips = s->scenePoint(s->lips);
        slide(iconPoint(3), lips);
        up(lips);
        wait(1.2);
        down(s->brush->getPosition());
        frames(1);
        const stage::Vec2 p = brushFingerFor(s->scenePoint(s->germs));
        slide(lips, p);
        rubUntil(p, [&] { return !s->germs->isVisible(); });
        wait(0.3);
        up(p);
        wait(1.2);
    }
    void finishNails() {
        HelloWorld* s = scene();
        take(4);
        const stage::Vec2 hand = s->scenePoint(s->hand);
        slide(iconPoint(4), hand);
        up(hand);
        wait(1.2);
        stage::Vec2 from = s->nailCutter->getPosition();
        down(from);
        frames(1);
        for (int i = 0; i < 4 && s->nailZoom == 1; ++i) {
            if (s->nailCut[i]) continue;
            const stage::Vec2 p = bladeFingerFor(s->scenePoint(s->nails[i]));
            slide(from, p);
            from = p;
            rubUntil(
                p, [&] { return s->nailCut[i] != 0; }, 30);
        }
        up(from);
        wait(1.2);
    }
    // One arrow: pulled while the monster rests, dropped on the plate.
    void pluckArrow(int which) {
        HelloWorld* s = scene();
        waitUntil([&] { return s->normalAllowed == 1; });
        take(5);
        const stage::Vec2 arrowAt = s->scenePoint(s->arrow[which]);
        slide(iconPoint(5), arrowAt);
        rubUntil(
            arrowAt, [&] { return s->holdingArrow == 1; }, 600, pad_ * 3);
        const stage::Vec2 plate = zav::designPoint(650, 218) - zav::designPoint(150, 135);
        slide(arrowAt, plate);
        rubUntil(plate, [&] { return s->holdingArrow == 0; });
        up(plate);
        wait(1.2);
    }
    void playAll() {
        note("soap: rub each dust spot until it is gone");
        finishSoap();
        playAfterSoap();
    }
    // Every tool after the soap, as a child plays them, and the time the last star takes.
    void playAfterSoap() {
        note("ice pack: open the skin view, leave the pack there, take it again and cool the swelling");
        finishIce();
        note("eye drops: park the bottle on the left eye and press it four times");
        finishEye(true);
        if (scene()->character != 1) {
            note("eye drops again for the right eye");
            finishEye(false);
        }
        note("tooth brush: open the teeth view at the lips, take the brush again and scrub the germs");
        finishBrush();
        note("nail cutter: open the nail view at the hand, take the cutter again and cut the four nails");
        finishNails();
        note("plucker: pull the first arrow while the monster rests and drop it on the plate");
        pluckArrow(0);
        note("plucker again for the second arrow");
        pluckArrow(1);
        wait(2);
    }

    static std::vector<stage::RecordingBackend::Effect> effects() {
        return stage::Audio::instance().recording()->effects();
    }
    // How many times the sound was started since effect index `from`.
    static int started(const std::string& file, size_t from = 0) {
        int n = 0;
        const auto all = effects();
        for (size_t i = from; i < all.size(); ++i) n += all[i].file == file;
        return n;
    }
    // Whether the latest start of the sound is still playing.
    static bool playing(const std::string& file) {
        const auto all = effects();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->file == file) return it->state == "playing";
        }
        return false;
    }
    static size_t effectMark() { return effects().size(); }

    static int stars() {
        int n = 0;
        for (ZavImage* s : scene()->star) n += s->isVisible();
        return n;
    }

    std::unique_ptr<hosts::Runner> runner_;
    std::filesystem::path out_;
    std::string* record_ = nullptr;
    // Extra moves after each rub has done its work (a script made with them stays good if the monster
    // rests a little later or sits a little lower on a replay); 0 for exact counts.
    int pad_ = 0;
    int lastFrames_ = 0;
    size_t lastFramesAt_ = 0, lastFramesEnd_ = 0;
};

}  // namespace phase1test
