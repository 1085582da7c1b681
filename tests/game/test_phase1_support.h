#pragma once
// Shared set-up of the treatment-scene tests: the game in-process through the headless runner (generated
// asset pack, virtual clock, recording audio), the phase-1 scene for a chosen monster, and touches fed in
// window points through the runner's finger path (design units -> frame pixels -> the Director).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/Globals.h"
#include "game/scenes/treatment/HelloWorld.h"
#include "game/toolkit/ZavImage.h"
#include "hosts/headless/Runner.h"
#include "stage/audio/Audio.h"
#include "stage/audio/RecordingBackend.h"
#include "stage/core/Director.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Scene.h"

namespace phase1test {

std::string packDir();

class Phase1Test : public ::testing::Test {
  protected:
    // Starts the runner (with a GL surface when gl) and puts HelloWorld for the monster on at once, then
    // lets the tool box drop in (3.5 s).
    void startScene(int monster, bool gl = false) {
        namespace fs = std::filesystem;
        out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "phase1_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out_);
        fs::create_directories(out_);
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / "data").string();
        o.settings.assetDir = packDir();
        o.outputDir = out_.string();
        o.gl = gl;
        runner_ = std::make_unique<hosts::Runner>(o);
        if (!runner_->start()) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (gl && allow && std::string_view(allow) == "1" && runner_->error().find("GL") != std::string::npos)
                GTEST_SKIP() << runner_->error();
            FAIL() << runner_->error();
        }
        all_character = monster;
        stage::Director::getInstance()->replaceScene(HelloWorld::scene());
        frames(1);
        ASSERT_NE(scene(), nullptr);
        wait(3.5);
    }
    void TearDown() override { runner_.reset(); }

    // The running HelloWorld, or null.
    static HelloWorld* scene() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<HelloWorld*>(s->getChildren().front());
    }
    // The running scene's layer class name ("MainView", "PhasePlaceholder", ...), or "" in a transition.
    static std::string runningLayer() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || dynamic_cast<stage::TransitionScene*>(s) || s->getChildren().empty()) return "";
        return s->getChildren().front()->className();
    }

    void frames(int n) { runner_->frames(n); }
    void wait(double seconds) { runner_->wait(seconds); }

    // Window points -> design units, the runner's script coordinates.
    static double dx(float x) { return x * 768.0 / stage::Director::getInstance()->getWinSize().width; }
    static double dy(float y) { return y * 1024.0 / stage::Director::getInstance()->getWinSize().height; }
    void down(stage::Vec2 p) { runner_->touch(stage::TouchPhase::Began, dx(p.x), dy(p.y)); }
    void move(stage::Vec2 p) { runner_->touch(stage::TouchPhase::Moved, dx(p.x), dy(p.y)); }
    void up(stage::Vec2 p) { runner_->touch(stage::TouchPhase::Ended, dx(p.x), dy(p.y)); }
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
};

}  // namespace phase1test
