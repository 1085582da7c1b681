// The fit of the 320 x 480 window on every screen shape: the mode auto picks, the viewport, the bands that
// reach nobody, the state dump's fit and visible_rect, and the outermost control of every scene reached by
// a tap on every listed frame; the touch-safe area against the controls of every scene; goldens of the
// title and phase 1 on a tall phone and a tablet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "game/app/GameApplication.h"
#include "game/app/Globals.h"
#include "game/app/ZavNavigation.h"
#include "game/input/ZavScroll.h"
#include "game/input/ZavScrollingMenu.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/scenes/treatment/BandageView.h"
#include "game/scenes/treatment/HelloWorld.h"
#include "game/scenes/treatment/XrayView.h"
#include "game/toolkit/ZavLayer.h"
#include "game/toolkit/ZavParentalGate.h"
#include "hosts/headless/Runner.h"
#include "stage/core/Director.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Image.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/FitTestSupport.h"
#include "tests/game/TestPack.h"
#include "tests/stage/Golden.h"

namespace {

using namespace fittest;

// --- The scenes and their controls --------------------------------------------------------------------

std::vector<Control> treatmentControls(TreatmentFrame* s) {
    std::vector<Control> out;
    if (!s) return out;
    for (int k = 0; k < kToolCount; ++k)
        if (s->icons[k]) out.push_back({"icon " + std::to_string(k), s->icons[k]});
    out.push_back({"menu toggle", s->menuToggle});
    for (int i = 0; i <= kMenuSlots; ++i)
        if (s->menuItems[i] && s->menuItems[i]->isVisible())
            out.push_back({"menu item " + std::to_string(i), s->menuItems[i]});
    return out;
}

}  // namespace

namespace fittest {

std::vector<SceneCase> FitCases::all() {
    using F = FitTest;
    std::vector<SceneCase> cases;
    cases.push_back({"title", [](F& t) { t.wait(3); },
                     [] {
                         MainView* v = layer<MainView>();
                         return std::vector<Control>{{"speaker", v->soundButton}, {"play", v->playButton}};
                     }});
    cases.push_back(
        {"offer alert",
         [](F& t) {
             t.wait(3);
             layer<MainView>()->openAlert();
             t.wait(1);
         },
         [] {
             std::vector<Control> out;
             for (stage::Node* n : layer<MainView>()->getChildren())
                 if (auto* a = dynamic_cast<AlertView*>(n))
                     for (int i = 0; i < 2; ++i)
                         if (a->buttonItem(i))
                             out.push_back({"alert button " + std::to_string(i), a->buttonItem(i)});
             return out;
         }});
    cases.push_back({"selection", [](F& t) { t.showScene(SelectView::scene(), 3); },
                     [] {
                         SelectView* v = layer<SelectView>();
                         std::vector<Control> out;
                         for (int m = 1; m <= 4; ++m)
                             out.push_back({"monster " + std::to_string(m), v->characterButtons[m]});
                         out.push_back({"next", v->nextButton});
                         out.push_back({"back", v->backButton});
                         return out;
                     }});
    cases.push_back({"parental gate",
                     [](F& t) {
                         t.wait(3);
                         layer<MainView>()->openAlert();
                         t.wait(1);
                         ZavParentalGate::openLink("market://details?id=com.example.game");
                         t.wait(1);
                     },
                     [] {
                         std::vector<Control> out;
                         ZavParentalGate* g = ZavParentalGate::current();
                         if (!g) return out;
                         for (int i = 0; i < 2; ++i)
                             out.push_back({"circle " + std::to_string(i), g->pad(i)});
                         for (int i = 0; i < 3; ++i)
                             out.push_back({"answer " + std::to_string(i), g->answerButton(i)});
                         out.push_back({"close", g->closeButton()});
                         return out;
                     }});
    cases.push_back({"phase 1", [](F& t) { t.showScene(HelloWorld::scene(), 3.5); },
                     [] { return treatmentControls(layer<HelloWorld>()); }});
    cases.push_back({"phase 1 menu",
                     [](F& t) {
                         t.showScene(HelloWorld::scene(), 3.5);
                         t.tap(centreOf(layer<HelloWorld>()->menuToggle));
                         t.wait(1);
                     },
                     [] { return treatmentControls(layer<HelloWorld>()); }});
    cases.push_back({"phase 2", [](F& t) { t.showScene(BandageView::scene(), 3.5); },
                     [] { return treatmentControls(layer<BandageView>()); }});
    cases.push_back({"phase 3", [](F& t) { t.showScene(XrayView::scene(), 3.5); },
                     [] {
                         XrayView* v = layer<XrayView>();
                         std::vector<Control> out = treatmentControls(v);
                         out.push_back({"paint", v->paintButton});
                         return out;
                     }});
    cases.push_back(
        {"x-ray",
         [](F& t) {
             t.showScene(XrayView::scene(), 3.5);
             XrayView* v = layer<XrayView>();
             t.tap(centreOf(v->icons[3]));
             t.wait(1.6);
         },
         [] {
             XrayView* v = layer<XrayView>();
             return std::vector<Control>{{"joystick", v->joystickKnob}, {"close", v->xrayCloseButton}};
         }});
    cases.push_back({"plaster panel",
                     [](F& t) {
                         t.showScene(XrayView::scene(), 3.5);
                         layer<XrayView>()->plasterPanelLayer->setScale(1);  // as it stands once open
                     },
                     [] {
                         XrayView* v = layer<XrayView>();
                         std::vector<Control> out;
                         for (int i = 0; i < 9; ++i)
                             out.push_back({"plaster " + std::to_string(i + 1), v->plasters[i]});
                         return out;
                     }});
    cases.push_back({"studio", [](F& t) { t.showScene(Design::scene(), 1); },
                     [] {
                         Design* v = layer<Design>();
                         std::vector<Control> out{{"home", v->homeButton}};
                         for (stage::Node* tab : v->tabBar->getChildren())
                             out.push_back({"tab " + std::to_string(tab->getTag() - 100), tab});
                         for (int k = 0; k < 40; ++k) {
                             const stage::MenuItem* item = v->paintStrip2->fetchItem(k);
                             if (!item) break;
                             const Vec2 c = centreOf(item);
                             if (c.x >= 0 && c.x <= 320 && c.y >= 0 && c.y <= 480)
                                 out.push_back({"paint " + std::to_string(k), item});
                         }
                         return out;
                     }});
    return cases;
}

}  // namespace fittest

// The part of a control a finger can touch on a 2:3 screen: its box within the window.
Rect touchable(const stage::Node* node) {
    const Rect b = worldBox(node);
    const float x0 = std::max(b.minX(), 0.f), x1 = std::min(b.maxX(), 320.f);
    const float y0 = std::max(b.minY(), 0.f), y1 = std::min(b.maxY(), 480.f);
    return {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
}

// The touch-safe area auto keeps on the surface is the box around every scene's controls: none lies
// outside it, and each of its edges is some control's edge.
TEST_F(FitTest, TouchSafeAreaIsTheOutermostControls) {
    float x0 = 320, x1 = 0, y0 = 480, y1 = 0;
    for (const SceneCase& c : FitCases::all()) {
        SCOPED_TRACE(c.name);
        start({640, 960}, "crop", false, c.name == "parental gate");
        if (HasFatalFailure()) return;
        c.open(*this);
        const std::vector<Control> controls = c.controls();
        EXPECT_FALSE(controls.empty());
        for (const Control& k : controls) {
            ASSERT_NE(k.node, nullptr) << k.name;
            const Rect b = touchable(k.node);
            if (b.size.width <= 0 || b.size.height <= 0) continue;
            x0 = std::min(x0, b.minX());
            x1 = std::max(x1, b.maxX());
            y0 = std::min(y0, b.minY());
            y1 = std::max(y1, b.maxY());
            std::printf("%-14s %-14s x %6.1f..%6.1f  y %6.1f..%6.1f\n", c.name.c_str(), k.name.c_str(),
                        b.minX(), b.maxX(), b.minY(), b.maxY());
        }
    }
    std::printf("outermost controls: x %.1f..%.1f, y %.1f..%.1f\n", x0, x1, y0, y1);
    const Rect safe = game::touchSafeArea();
    EXPECT_NEAR(safe.minX(), x0, 0.05);
    EXPECT_NEAR(safe.maxX(), x1, 0.05);
    EXPECT_NEAR(safe.minY(), y0, 0.05);
    EXPECT_NEAR(safe.maxY(), y1, 0.05);
}

namespace {

// The outermost control of a scene, how to reach it and what its tap does.
struct Reach {
    std::string scene;
    bool gate;                           // the parental gate setting on
    std::function<void(FitTest&)> open;  // from the title
    std::function<const stage::Node*()> control;
    std::function<bool()> reached;  // after the tap
    bool downOnly = false;          // a tool is taken on the down
};

std::vector<Reach> reaches() {
    using F = FitTest;
    return {
        {"title speaker (left)", false, [](F& t) { t.wait(3); },
         [] { return layer<MainView>()->soundButton; }, [] { return all_sound == 0; }},
        {"selection monster 4 (right, bottom)", false, [](F& t) { t.showScene(SelectView::scene(), 3); },
         [] { return layer<SelectView>()->characterButtons[4]; }, [] { return all_character == 4; }},
        {"gate close (top right)", true,
         [](F& t) {
             t.wait(3);
             ZavParentalGate::openLink("market://details?id=com.example.game");
             t.wait(1);
         },
         [] { return ZavParentalGate::current()->closeButton(); },
         [] { return ZavParentalGate::current() == nullptr; }},
        {"phase 1 tool icon 0 (left)", false, [](F& t) { t.showScene(HelloWorld::scene(), 3.5); },
         [] { return layer<HelloWorld>()->icons[0]; }, [] { return layer<HelloWorld>()->toolState == 1; },
         true},
        {"phase 2 menu toggle (bottom)", false, [](F& t) { t.showScene(BandageView::scene(), 3.5); },
         [] { return layer<BandageView>()->menuToggle; },
         [] { return layer<BandageView>()->menuState != 0; }},
        {"x-ray close (bottom)", false,
         [](F& t) {
             t.showScene(XrayView::scene(), 3.5);
             t.tap(centreOf(layer<XrayView>()->icons[3]));
             t.wait(1.6);
         },
         [] { return layer<XrayView>()->xrayCloseButton; },
         [] { return layer<XrayView>()->toolState != 51; }},
        {"studio tab 5 (right, bottom)", false, [](F& t) { t.showScene(Design::scene(), 1); },
         [] {
             for (stage::Node* tab : layer<Design>()->tabBar->getChildren())
                 if (tab->getTag() == 105) return static_cast<const stage::Node*>(tab);
             return static_cast<const stage::Node*>(nullptr);
         },
         [] { return layer<Design>()->clipArtStrip2 && layer<Design>()->clipArtStrip2->isVisible(); }},
        {"studio last pencil of the page (right edge)", false, [](F& t) { t.showScene(Design::scene(), 1); },
         [] {
             const stage::Node* last = nullptr;
             for (int k = 0; k < 40; ++k) {
                 const stage::MenuItem* item = layer<Design>()->paintStrip2->fetchItem(k);
                 if (item && centreOf(item).x <= 320) last = item;
             }
             return last;
         },
         [] {
             const stage::Color3B c = layer<Design>()->pencilColour;
             return c.r != 38 || c.g != 43 || c.b != 26;
         }},
    };
}

struct FrameCase {
    Frame frame;
    bool cropKeepsControls;  // crop keeps the touch-safe area on it (height / width 1.486 .. 1.5)
};
// Phones and tablets of today and of the game's time, both ways up, and a laptop's window.
const FrameCase kFrameCases[] = {{{640, 960}, true},    {{768, 1024}, false},  {{1080, 2400}, false},
                                 {{2400, 1080}, false}, {{1536, 2048}, false}, {{1170, 2532}, false},
                                 {{800, 1280}, false},  {{2048, 2732}, false}, {{1366, 768}, false}};

}  // namespace

TEST_F(FitTest, EveryFrameAndMode) {
    for (const FrameCase& fc : kFrameCases) {
        const Frame f = fc.frame;
        for (const std::string mode : {"crop", "show-all", "expand", "auto"}) {
            SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h) + " " + mode);
            start(f, mode);
            if (HasFatalFailure()) return;
            const std::string inForce = mode == "auto" ? "expand" : mode;
            const stage::Director* d = stage::Director::getInstance();
            // The viewport: the window scaled by the larger (crop) or smaller (show-all, expand) factor,
            // centred.
            const float sx = f.w / 320.f, sy = f.h / 480.f;
            const float k = inForce == "crop" ? std::max(sx, sy) : std::min(sx, sy);
            const Rect vp = d->getViewportRect();
            EXPECT_NEAR(vp.size.width, 320 * k, 0.01);
            EXPECT_NEAR(vp.size.height, 480 * k, 0.01);
            EXPECT_NEAR(vp.origin.x, (f.w - 320 * k) / 2, 0.01);
            EXPECT_NEAR(vp.origin.y, (f.h - 480 * k) / 2, 0.01);
            // The dump tells a script the same.
            const nlohmann::json dump = runner_->dump();
            EXPECT_EQ(dump["fit"], inForce);
            // Crop sees the part of the window on the surface, show-all the window, expand the surface.
            const Rect seen = inForce == "expand" ? Rect{0, 0, f.w / k, f.h / k}
                                                  : Rect{0, 0, std::min(320.f, f.w / k), std::min(480.f, f.h / k)};
            const std::vector<double> want{(320 - seen.size.width) / 2, (480 - seen.size.height) / 2,
                                           seen.size.width, seen.size.height};
            ASSERT_EQ(dump["visible_rect"].size(), 4u);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(dump["visible_rect"][i].get<double>(), want[i], 0.01) << i;
            // A 2:3 frame is drawn as it always was.
            if (f.w * 3 == f.h * 2) {
                EXPECT_EQ(vp, (Rect{0, 0, float(f.w), float(f.h)}));
            }
        }
    }
}

// The outermost control of every scene, on every frame, in the default mode and in show-all: it lies on
// the surface and a tap on it does what it does. With crop, the frames auto does not crop hide some of it.
// One case a frame and mode, so that the cases run side by side.
class FitReachTest : public FitTest,
                     public ::testing::WithParamInterface<std::tuple<FrameCase, std::string>> {};

TEST_P(FitReachTest, OutermostControlsReached) {
    const FrameCase fc = std::get<0>(GetParam());
    const std::string mode = std::get<1>(GetParam());  // auto is expand
    bool anyCut = false;
    for (const Reach& r : reaches()) {
        SCOPED_TRACE(std::to_string(fc.frame.w) + "x" + std::to_string(fc.frame.h) + " " + mode + ": " +
                     r.scene);
        start(fc.frame, mode, false, r.gate);
        if (HasFatalFailure()) return;
        r.open(*this);
        const stage::Node* c = r.control();
        ASSERT_NE(c, nullptr);
        const Rect b = touchable(c);
        const bool whole = onSurface({b.minX(), b.minY()}) && onSurface({b.maxX(), b.maxY()});
        if (mode == "crop") {
            anyCut = anyCut || !whole;
            continue;
        }
        EXPECT_TRUE(whole);
        const Vec2 at = centreOf(c);
        if (r.downOnly) {
            touch(stage::TouchPhase::Began, at);
            frames(1);
        } else {
            tap(at);
            wait(1);  // the gate's card flies off before it goes
        }
        EXPECT_TRUE(r.reached());
    }
    if (mode == "crop") {
        EXPECT_EQ(anyCut, !fc.cropKeepsControls) << fc.frame.w << "x" << fc.frame.h;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FitReachTest,
                         ::testing::Combine(::testing::ValuesIn(kFrameCases),
                                            ::testing::Values("auto", "show-all", "crop")),
                         [](const ::testing::TestParamInfo<FitReachTest::ParamType>& p) {
                             const Frame f = std::get<0>(p.param).frame;
                             std::string name = std::to_string(f.w) + "x" + std::to_string(f.h) + "_" +
                                                std::get<1>(p.param);
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// With show-all, a finger that comes down in a band reaches nobody (not the nearest control either), and a
// finger that began on the window and slides into a band is followed along the window's edge.
TEST_F(FitTest, BandsReachNobody) {
    for (const Frame f : {Frame{1080, 2400}, Frame{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        start(f, "auto");
        if (HasFatalFailure()) return;
        showScene(HelloWorld::scene(), 3.5);
        HelloWorld* s = layer<HelloWorld>();
        const Vec2 icon = centreOf(s->icons[0]);
        const stage::Director* d = stage::Director::getInstance();
        const Rect surface = d->getSurfaceRect();
        // Beside the icon in the left band, or below the menu toggle in the bottom band.
        const bool sideBands = surface.minX() < -1;
        const Vec2 band = sideBands ? Vec2{surface.minX() / 2, icon.y}
                                    : Vec2{centreOf(s->menuToggle).x, surface.minY() / 2};
        ASSERT_TRUE(onSurface(band));
        touch(stage::TouchPhase::Began, band);
        frames(1);
        touch(stage::TouchPhase::Moved, sideBands ? icon : centreOf(s->menuToggle));
        frames(1);
        touch(stage::TouchPhase::Ended, band);
        frames(1);
        EXPECT_EQ(s->toolState, 0);
        EXPECT_EQ(s->menuState, 0);
        // A tool taken on the window and dragged out stays at the window's edge.
        touch(stage::TouchPhase::Began, icon);
        frames(1);
        ASSERT_EQ(s->toolState, 1);
        touch(stage::TouchPhase::Moved, band);
        frames(1);
        const Vec2 held = s->dragSprite[0]->getPosition();
        EXPECT_GE(held.x, 0);
        EXPECT_GE(held.y, 0);
        touch(stage::TouchPhase::Ended, band);
        frames(1);
    }
}

// What a player sees in the default mode on a 19.5:9 phone and a 4:3 tablet: the whole window, the scene's
// art going on to the screen's edges; and in a laptop's landscape window, the calm surround beside the art.
struct GoldenShot {
    Frame frame;
    const char* scene;  // "title", "selection", "phase1" or "studio"
};
// One case a shot, so that the cases run side by side.
class FitGoldenTest : public FitTest, public ::testing::WithParamInterface<GoldenShot> {};

TEST_P(FitGoldenTest, Goldens) {
    const Frame f = GetParam().frame;
    const std::string scene = GetParam().scene;
    const std::string size = std::to_string(f.w) + "x" + std::to_string(f.h);
    start(f, "auto", true);
    if (IsSkipped() || HasFatalFailure()) return;
    all_character = 2;
    if (scene == "title") {
        wait(1.1);
    } else if (scene == "selection") {
        showScene(SelectView::scene(), 3);
    } else if (scene == "phase1") {
        showScene(HelloWorld::scene(), 3.5);
    } else {
        showScene(Design::scene(), 1);
    }
    const std::string name = "fit_" + scene + "_" + size;
    ASSERT_TRUE(runner_->shot(name + ".png")) << runner_->error();
    stage::Image image;
    ASSERT_TRUE(image.initWithFile((out_ / (name + ".png")).string()));
    EXPECT_EQ(image.width(), f.w);
    EXPECT_TRUE(stage::test::matchesGolden(image, name, 8, f.w * f.h / 200));
}

std::vector<GoldenShot> goldenShots() {
    std::vector<GoldenShot> shots;
    for (const Frame f : {Frame{1170, 2532}, Frame{1536, 2048}})
        for (const char* scene : {"title", "selection", "phase1", "studio"}) shots.push_back({f, scene});
    shots.push_back({{1366, 768}, "phase1"});
    return shots;
}

INSTANTIATE_TEST_SUITE_P(Shots, FitGoldenTest, ::testing::ValuesIn(goldenShots()),
                         [](const ::testing::TestParamInfo<GoldenShot>& p) {
                             return std::string(p.param.scene) + "_" + std::to_string(p.param.frame.w) + "x" +
                                    std::to_string(p.param.frame.h);
                         });

// The bands go on with the backdrop mirrored across the window's edges: no seam at the join, on the tall
// phone above and below, on the tablet left and right (a scene holding only the title's backdrop, so nothing
// in front of it meets the edge).
TEST_F(FitTest, BandsContinueTheBackdropWithoutASeam) {
    for (const Frame f : {Frame{1080, 2400}, Frame{1536, 2048}}) {
        const std::string size = std::to_string(f.w) + "x" + std::to_string(f.h);
        SCOPED_TRACE(size);
        start(f, "show-all", true);
        if (IsSkipped() || HasFatalFailure()) return;
        stage::Scene* scene = stage::Scene::create();
        stage::Sprite* backdrop = stage::Sprite::create("mainscreen_main_bg.png");
        ASSERT_NE(backdrop, nullptr);
        backdrop->setPosition({160, 240});
        backdrop->setScaleX(320 / backdrop->getContentSize().width);
        backdrop->setScaleY(480 / backdrop->getContentSize().height);
        scene->addChild(backdrop);
        showScene(scene, 0.1);
        ASSERT_TRUE(runner_->shot("bands_" + size + ".png")) << runner_->error();
        stage::Image image;
        ASSERT_TRUE(image.initWithFile((out_ / ("bands_" + size + ".png")).string()));
        const float k = std::min(f.w / 320.f, f.h / 480.f);
        const bool sideBands = f.w / 320.f > f.h / 480.f;
        const int across = sideBands ? f.w : f.h, along = sideBands ? f.h : f.w;
        const int before = static_cast<int>((across - (sideBands ? 320 : 480) * k) / 2);
        ASSERT_GT(before, 40);
        for (const int join : {before, across - before}) {
            double seam = 0, within = 0;  // mean channel differences two pixels apart
            for (int i = 0; i < along; ++i) {
                auto at = [&](int a) { return sideBands ? image.pixel(a, i) : image.pixel(i, a); };
                const int inside = join == before ? join + 2 : join - 3;
                for (int c = 0; c < 3; ++c) {
                    seam += std::abs(at(join - 2)[c] - at(join + 1)[c]);
                    within += std::abs(at(inside)[c] - at(inside + 3)[c]);
                }
            }
            seam /= 3.0 * along;
            within /= 3.0 * along;
            EXPECT_LT(seam, within + 2)
                << "across the join at " << join << " (inside the window " << within << ")";
            // Not the clear colour: the band holds the picture.
            const uint8_t* p = sideBands ? image.pixel(join == before ? 4 : f.w - 5, along / 2)
                                         : image.pixel(along / 2, join == before ? 4 : f.h - 5);
            EXPECT_GT(p[0] + p[1] + p[2], 60) << "the outer edge of the band by " << join;
        }
    }
}

// In the default fit on a tall phone the captures stay the window's: the phase-3 snapshot is 320 x 480 and
// holds what the player sees on the window; the tiles fade covers the whole screen.
TEST_F(FitTest, CapturesKeepTheWindowSize) {
    const Frame f{1080, 2400};
    start(f, "auto", true);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(stage::Director::getInstance()->getPolicyInForce(), stage::ResolutionPolicy::Expand);
    const float k = f.w / 320.f;
    const float bottom = (f.h - 480 * k) / 2;  // pixels of the bottom band

    showScene(XrayView::scene(), 3.5);
    XrayView* s = layer<XrayView>();
    tap(centreOf(s->icons[3]));
    wait(1.6);
    ASSERT_TRUE(runner_->shot("xray.png")) << runner_->error();
    stage::Image seen;
    ASSERT_TRUE(seen.initWithFile((out_ / "xray.png").string()));
    const Rect screen = s->xrayScreen->boundingBox();  // the x-ray goes with the scene the paint opens
    const std::string path = XrayView::snapshotPath();
    std::remove(path.c_str());
    tap(s->paintButton->getPosition());
    stage::Image snapshot;
    ASSERT_TRUE(snapshot.initWithFile(path)) << path;
    EXPECT_EQ(snapshot.width(), 320);
    EXPECT_EQ(snapshot.height(), 480);
    // Inside the x-ray screen the snapshot holds what the player saw there (rows top first, points bottom
    // first).
    double diff = 0;
    int n = 0;
    for (float y = screen.minY() + 20; y < screen.maxY() - 20; y += 4) {
        for (float x = screen.minX() + 20; x < screen.maxX() - 20; x += 4) {
            const uint8_t* p = snapshot.pixel(static_cast<int>(x), 479 - static_cast<int>(y));
            const uint8_t* q =
                seen.pixel(static_cast<int>(x * k), f.h - 1 - static_cast<int>(bottom + y * k));
            for (int c = 0; c < 3; ++c) diff += std::abs(p[c] - q[c]);
            ++n;
        }
    }
    ASSERT_GT(n, 0);
    EXPECT_LT(diff / (3 * n), 12) << "mean channel difference";

    // Half-way through the tiles fade into the selection: the screen's edges are drawn (not the black clear
    // colour).
    stage::Director::getInstance()->replaceScene(Design::scene());
    frames(2);
    ZavNavigation::presentView(SelectView::scene(), 2, 0.5);
    frames(15);
    ASSERT_TRUE(stage::Director::getInstance()->isInTransition());
    ASSERT_TRUE(runner_->shot("fade.png")) << runner_->error();
    stage::Image fade;
    ASSERT_TRUE(fade.initWithFile((out_ / "fade.png").string()));
    for (const int y : {10, f.h - 10}) {
        const uint8_t* p = fade.pixel(f.w / 2, y);
        EXPECT_GT(p[0] + p[1] + p[2], 60) << "band row " << y;
    }
}
