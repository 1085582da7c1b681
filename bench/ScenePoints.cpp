// The scene benchmark's points of the tour: where each measurement starts and what its frames do, and the
// runner it plays them in.
#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>

#include "bench/SceneBench.h"
#include "game/scenes/studio/Design.h"
#include "game/scenes/title/AlertView.h"
#include "game/scenes/title/MainView.h"
#include "game/toolkit/ZavParentalGate.h"
#include "stage/core/Director.h"
#include "stage/nodes/Scene.h"

namespace bench {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1) + 0.5)));
    return v[i];
}

size_t commandAtLine(const Script& s, int line) {
    for (size_t i = 0; i < s.commands.size(); ++i)
        if (s.commands[i].line >= line) return i;
    return s.commands.size();
}

int lineOf(const Script& s, const std::string& text) {
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (s.lines[i].rfind(text, 0) == 0) return static_cast<int>(i + 1);
    return -1;
}

hosts::RunnerOptions runnerOptions(const Options& o, const std::string& dataDir, bool parentalGate) {
    hosts::RunnerOptions r;
    r.settings.parentalGate = parentalGate;
    r.settings.frameWidth = kFrameW;
    r.settings.frameHeight = kFrameH;
    r.settings.seed = 1;
    r.settings.mute = true;
    r.settings.dataDir = dataDir;
    if (!o.assets.empty()) r.settings.assetDir = o.assets;
    r.outputDir = dataDir;
    r.prefetch = o.prefetch;
    if (!o.promoUrl.empty()) r.settings.promoUrl = o.promoUrl;
    return r;
}

namespace {

// The first node of type T in the running scene, breadth first (the game layer of a scene).
template <typename T>
T* inRunningScene() {
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    std::deque<stage::Node*> queue{scene};
    while (!queue.empty()) {
        stage::Node* n = queue.front();
        queue.pop_front();
        if (auto* d = dynamic_cast<T*>(n)) return d;
        for (stage::Node* c : n->getChildren()) queue.push_back(c);
    }
    return nullptr;
}

// The title's offer, as a promotion answer opens it, popped in.
bool openOffer(hosts::Runner& r) {
    MainView* title = inRunningScene<MainView>();
    if (!title) return false;
    title->openAlert();
    r.wait(1);
    return inRunningScene<AlertView>() != nullptr;
}

}  // namespace

std::vector<Point> points(const Script& s, bool& ok) {
    std::vector<Point> out;
    ok = true;
    auto atShot = [&](const char* label, const char* shot) {
        const int line = lineOf(s, std::string("shot ") + shot);
        if (line < 0) {
            std::fprintf(stderr, "tour: no \"shot %s\"\n", shot);
            ok = false;
            return;
        }
        out.push_back({.label = label, .before = commandAtLine(s, line)});
    };
    atShot("title", "tour-01-title.png");
    {
        // Over the title: the promotion's offer, and the parental gate its OK button opens (the hold step,
        // its two circles waiting).
        const int line = lineOf(s, "shot tour-01-title.png");
        if (line < 0) {
            ok = false;
        } else {
            Point alert{.label = "title, offer alert", .before = commandAtLine(s, line)};
            alert.setUp = openOffer;
            out.push_back(alert);
            Point gate{.label = "title, parental gate", .before = commandAtLine(s, line)};
            gate.parentalGate = true;
            gate.setUp = [](hosts::Runner& r) {
                if (!ZavParentalGate::openLink("market://details?id=com.example.game")) return false;
                r.wait(1);
                return ZavParentalGate::current() != nullptr;
            };
            out.push_back(gate);
        }
    }
    atShot("selection", "tour-02-selection.png");
    atShot("phase 1 (HelloWorld)", "tour-04-phase1.png");
    {
        // The last frames command before phase 1's closing shot is the celebration of the sixth star.
        const int line = lineOf(s, "shot tour-05-phase1-done.png");
        size_t i = commandAtLine(s, line);
        while (i > 0 && s.commands[i - 1].kind != hosts::CommandKind::Frames) --i;
        if (line < 0 || i == 0) {
            ok = false;
        } else {
            out.push_back({.label = "phase 1, sixth-star celebration", .before = i - 1});
        }
    }
    atShot("phase 2 (BandageView)", "tour-06-phase2.png");
    atShot("phase 3 (XrayView)", "tour-08-phase3.png");
    {
        // The x-ray tool is out and the joystick held: down on the joystick, one frame, then steering.
        const int line = lineOf(s, "# x-ray:");
        size_t i = line < 0 ? s.commands.size() : commandAtLine(s, line);
        while (i < s.commands.size() &&
               !(s.commands[i].kind == hosts::CommandKind::Down && s.commands[i].numbers.size() >= 2 &&
                 s.commands[i].numbers[0] == 600.0 && s.commands[i].numbers[1] == 100.0))
            ++i;
        if (i >= s.commands.size()) {
            std::fprintf(stderr, "tour: no x-ray joystick press\n");
            ok = false;
        } else {
            Point p{.label = "phase 3, x-ray moving over the monster", .before = i + 2};
            p.input = [](hosts::Runner& r, int k) {
                if (k % 20 == 0)
                    r.touch(stage::TouchPhase::Moved, (k / 20) % 2 ? 528.0 : 672.0,
                            (k / 40) % 2 ? 60.0 : 140.0);
            };
            out.push_back(p);
        }
    }
    atShot("studio (Design)", "tour-10-studio.png");
    {
        // Pencil 3 chosen as the tour does, then the finger goes back and forth: 500 stamps a frame.
        const int line = lineOf(s, "# studio: pencil 3");
        size_t i = line < 0 ? s.commands.size() : commandAtLine(s, line);
        if (i + 4 > s.commands.size()) {
            ok = false;
        } else {
            Point p{.label = "studio, 500-stamp stroke", .before = i + 4};
            auto stamps = std::make_shared<size_t>(0);
            // 500 window points apart across the canvas.
            const double ax = 24, ay = 64, bx = 696, by = 947.2;
            p.input = [=](hosts::Runner& r, int k) {
                if (k == 0) r.touch(stage::TouchPhase::Began, ax, ay);
                const bool there = k % 2 == 0;
                r.touch(stage::TouchPhase::Moved, there ? bx : ax, there ? by : ay);
                if (Design* d = inRunningScene<Design>()) *stamps = d->lastStamps.size();
            };
            p.note = [=] { return "stamps a frame: " + std::to_string(*stamps); };
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace bench
