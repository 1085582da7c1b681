#pragma once
// The fit tests' fixture: the headless runner launched on the title at one frame size and fit, fingers put
// down at window points through the runner's finger path, and the helpers the cases share.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/Runner.h"
#include "stage/core/Director.h"
#include "stage/nodes/Scene.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/TestPack.h"

namespace fittest {

using stage::Rect;
using stage::Vec2;

struct Frame {
    int w, h;
};
// One touchable control: its name and the node whose box takes the touch.
struct Control {
    std::string name;
    const stage::Node* node;
};

inline Rect worldBox(const stage::Node* node) {
    const stage::Size c = node->getContentSize();
    return node->nodeToWorldTransform().apply(Rect{0, 0, c.width, c.height});
}
inline Vec2 centreOf(const stage::Node* node) {
    const Rect b = worldBox(node);
    return {b.midX(), b.midY()};
}

template <class T>
T* layer() {
    stage::Scene* s = stage::Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
}

class FitTest : public ::testing::Test {
  public:
    void start(Frame f, const std::string& fit, bool gl = false, bool gate = false) {
        namespace fs = std::filesystem;
        out_ = fs::path(FEZZY_TEST_BINARY_DIR) / "fit_out" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(out_);
        runner_.reset();
        hosts::RunnerOptions o;
        o.settings.dataDir = (out_ / "data").string();
        o.settings.assetDir = gametest::packDir();
        o.settings.promoUrl = gametest::kNoPromotionService;
        o.settings.frameWidth = f.w;
        o.settings.frameHeight = f.h;
        o.settings.fit = fit;
        o.settings.parentalGate = gate;
        o.outputDir = out_.string();
        o.gl = gl;
        runner_ = std::make_unique<hosts::Runner>(o);
        if (!runner_->start()) {
            const char* allow = std::getenv("FEZZY_SKIP_GL");
            if (gl && allow && std::string(allow) == "1") GTEST_SKIP() << runner_->error();
            FAIL() << runner_->error();
        }
    }
    void TearDown() override { runner_.reset(); }

    void frames(int n) { runner_->frames(n); }
    void wait(double s) { runner_->wait(s); }
    // A finger at a window point, through the runner's finger path (design units -> view pixels).
    void touch(stage::TouchPhase phase, Vec2 p) {
        runner_->touch(phase, p.x * 768.0 / 320, p.y * 1024.0 / 480);
    }
    void tap(Vec2 p) {
        touch(stage::TouchPhase::Began, p);
        frames(1);
        touch(stage::TouchPhase::Ended, p);
        frames(1);
    }
    // Whether a finger can put itself on the point: it lies on the surface.
    static bool onSurface(Vec2 p) {
        const stage::Director* d = stage::Director::getInstance();
        const Vec2 v = d->convertToUI(p);
        const stage::Size f = d->getFrameSize();
        return v.x >= 0 && v.x <= f.width && v.y >= 0 && v.y <= f.height;
    }

    void showScene(stage::Scene* scene, double settle) {
        stage::Director::getInstance()->replaceScene(scene);
        frames(1);
        wait(settle);
    }

    std::filesystem::path out_;
    std::unique_ptr<hosts::Runner> runner_;
};

// One scene state a player meets: how to get there (the runner launched on the title) and its controls.
struct SceneCase {
    std::string name;
    std::function<void(FitTest&)> open;
    std::function<std::vector<Control>()> controls;
};

// Every scene state the fit tests visit (test_fit.cpp).
struct FitCases {
    static std::vector<SceneCase> all();
};

}  // namespace fittest
