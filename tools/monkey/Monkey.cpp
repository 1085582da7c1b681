/*
 * Plays the game with random touches, back keys, trips to the background, lost surfaces and scene
 * jumps, and writes down what it did as a script. run() calls start() once, then for each event
 * lets event() act through runner_ and check() look for error log lines, a frame that no longer
 * draws and growing numbers. The random state fixes the course of events, recent_ holds the script
 * of the latest ones, and failure_ ends the run once it is set. The script is also copied to a
 * global buffer for the signal handler, and replay() feeds such a script back through the same
 * checks.
 */
#include "tools/monkey/Monkey.h"

#include <GLES2/gl2.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/scenes/title/MainView.h"
#include "game/scenes/title/SelectView.h"
#include "game/scenes/treatment/BandageView.h"
#include "game/scenes/treatment/HelloWorld.h"
#include "game/scenes/treatment/XrayView.h"
#include "hosts/headless/ScriptParser.h"
#include "stage/base/Log.h"
#include "stage/base/Ref.h"
#include "stage/core/Director.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/MenuItem.h"
#include "stage/nodes/Scene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"
#if __has_include("game/scenes/studio/Design.h")
#include "game/scenes/studio/Design.h"
#define FEZZY_MONKEY_HAS_STUDIO 1
#endif

extern "C" {
// The sanitizers' hook for a last word before a report ends the process (absent without a sanitizer).
void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));
}

namespace tools {

namespace {

// The space of script coordinates. pickTarget() converts window points into it, and the random
// points of event() are drawn in it directly.
constexpr double kDesignWidth = 768, kDesignHeight = 1024;
constexpr unsigned kEventSeconds = 60;  // an event taking longer is a hang

// The replay script of the running monkey, kept ready for a signal handler that may not allocate.
char gLastWords[64 * 1024];
size_t gLastWordsSize = 0;
// Opened ahead of time by start(), so that the handler has nothing left to do but write; -1 means
// no file was asked for or opened.
int gLastWordsFd = -1;

// Uses nothing but write(), which a signal handler may call. The size is cleared at the end
// because more than one path can lead here for the same death, such as the sanitizer's callback
// followed by a signal, and the script should come out once.
void sayLastWords() {
    if (gLastWordsSize == 0) return;
    ssize_t ignored = write(STDERR_FILENO, gLastWords, gLastWordsSize);
    if (gLastWordsFd >= 0) ignored = write(gLastWordsFd, gLastWords, gLastWordsSize);
    (void)ignored;
    gLastWordsSize = 0;
}

// Restores the default action and raises the signal again, so the process still ends with the
// status of its real cause. A hang is raised as SIGABRT instead; that signal has this same
// handler, which runs a second time, finds no last words left and then lets the process die.
void onFatalSignal(int sig) {
    const char* what = sig == SIGALRM ? "\n# MONKEY: an event ran longer than a minute (hang)\n"
                                      : "\n# MONKEY: the process died on a signal\n";
    ssize_t ignored = write(STDERR_FILENO, what, std::strlen(what));
    (void)ignored;
    sayLastWords();
    signal(sig, SIG_DFL);
    raise(sig == SIGALRM ? SIGABRT : sig);
}

// One decimal, the precision to which touch() rounds, so the text loses nothing of the point that
// was played.
std::string designText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The class of the scene's game layer; during a transition, the incoming scene's.
std::string sceneClass() {
    stage::Scene* s = stage::Director::getInstance()->getRunningScene();
    if (auto* t = dynamic_cast<stage::TransitionScene*>(s)) s = t->getInScene();
    if (!s || s->getChildren().empty()) return "";
    return s->getChildren().front()->className();
}

bool inTransition() {
    return dynamic_cast<stage::TransitionScene*>(stage::Director::getInstance()->getRunningScene()) !=
           nullptr;
}

// A node counts itself, so a leaf gives 1 and the result is the size of the whole tree below and
// including n.
size_t countNodes(const stage::Node* n) {
    size_t c = 1;
    for (const stage::Node* child : n->getChildren()) c += countNodes(child);
    return c;
}

// The second number in statm is the resident size in pages. With pages of 4096 bytes the factor is
// 4, so 250 pages are 1000 kB. If the file cannot be read the result is 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Pictures whose names say they lead somewhere are favoured, so the monkey moves between scenes.
bool looksLikeNavigation(const std::string& picture) {
    static const char* const kWords[] = {"btn",    "button", "menu", "next",  "home", "back", "play",
                                         "select", "close",  "set_", "arrow", "ok",   "paint"};
    std::string lower = picture;
    // The words are matched in lower case and anywhere in the path, so "BtnNext.png" is found, and
    // so is "hook.png" through its "ok". A chance hit does no more than raise a weight.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const char* w : kWords)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

struct Target {
    stage::Rect world;
    int weight;
};

// Walks the tree and adds a rectangle for each visible picture of a useful size. An invisible node
// ends the walk for its whole subtree, since nothing under it can be seen either. For a menu item
// the picture is the image it shows, while the rectangle is the item's own.
void collectTargets(const stage::Node* n, std::vector<Target>& out) {
    if (!n->isVisible()) return;
    const stage::Node* picture = n;
    if (auto* item = dynamic_cast<const stage::MenuItemSprite*>(n)) picture = item->getShownImage();
    if (auto* sprite = dynamic_cast<const stage::Sprite*>(picture); sprite && sprite->getTexture()) {
        const stage::Size size = n->getContentSize();
        if (size.width > 0 && size.height > 0) {
            const stage::Rect world =
                n->nodeToWorldTransform().apply(stage::Rect(0, 0, size.width, size.height));
            // Backdrops fill the screen; a child taps what stands out.
            if (world.size.width < 300 || world.size.height < 440) {
                // A navigation picture weighs as much as six others: beside four plain ones it is
                // picked 6 times in 10.
                const bool nav = looksLikeNavigation(sprite->getTexture()->path()) ||
                                 dynamic_cast<const stage::MenuItem*>(n) != nullptr;
                out.push_back({world, nav ? 6 : 1});
            }
        }
    }
    for (const stage::Node* child : n->getChildren()) collectTargets(child, out);
}

}  // namespace

// The body reads options_, because the parameter has already been moved from. The seed is mixed
// into the starting state, so neighbouring seeds begin far apart.
Monkey::Monkey(MonkeyOptions options) : options_(std::move(options)) {
    rng_ = 0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(options_.seed) * 0xbf58476d1ce4e5b9ull);
}

// The runner goes first, while its data directory still exists. The directory is deleted only if
// start() made up its name; one given in the options stays. Clearing the buffer's size keeps a
// later signal from printing the script of a monkey that is gone.
Monkey::~Monkey() {
    runner_.reset();
    if (gLastWordsFd >= 0) close(gLastWordsFd);
    gLastWordsFd = -1;
    gLastWordsSize = 0;
    if (tempData_) {
        std::error_code ec;
        std::filesystem::remove_all(options_.dataDir, ec);
    }
}

// These names have to agree with the ones jumpTo() compares and with the layers' className(),
// because visits_ is keyed by the latter and looked up by the former.
std::vector<std::string> Monkey::sceneNames() {
    std::vector<std::string> names = {"MainView", "SelectView", "HelloWorld", "BandageView", "XrayView"};
#ifdef FEZZY_MONKEY_HAS_STUDIO
    names.push_back("Design");
#endif
    return names;
}

// --- Random draws (splitmix64: the same seed gives the same events on every machine) -------------------

double Monkey::uniform(double lo, double hi) {
    // Each draw moves the state on by one fixed step, so the sequence depends on the seed and the
    // number of draws so far. An extra draw anywhere changes the events that follow it for the
    // same seed.
    rng_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = rng_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The shift leaves the top 53 bits, as many as a double holds exactly, and the divisor is 2 to
    // the power 53, so the fraction lies in 0 up to but not including 1.
    return lo + (hi - lo) * (static_cast<double>(z >> 11) / 9007199254740992.0);
}

// Gives 0 to n - 1 and expects n to be at least 1. The min() covers a product that rounds up to n
// itself.
int Monkey::below(int n) {
    return std::min(n - 1, static_cast<int>(uniform(0, n)));
}

// Takes a draw whatever p is, so the sequence moves on even for p = 0. That value gives false
// throughout, and p = 1 gives true.
bool Monkey::chance(double p) {
    return uniform(0, 1) < p;
}

// Picks a picture by weight and a point on it, in script coordinates. It returns false with x and
// y untouched during a transition, without a scene or when nothing stands out; callers then choose
// a random point themselves.
bool Monkey::pickTarget(double& x, double& y) {
    if (inTransition()) return false;
    stage::Scene* s = stage::Director::getInstance()->getRunningScene();
    if (!s) return false;
    std::vector<Target> targets;
    collectTargets(s, targets);
    int total = 0;
    for (const Target& t : targets) total += t.weight;
    if (total == 0) return false;
    int pick = below(total);
    for (const Target& t : targets) {
        // The weights are taken off until the number falls below 0. With weights 6, 1, 1 a pick of
        // 5 lands on the first at once, while 6 leaves 0, goes on and lands on the second.
        pick -= t.weight;
        if (pick >= 0) continue;
        const stage::Size win = stage::Director::getInstance()->getWinSize();
        // The point stays in the middle 60 % of the rectangle on both axes, away from edges where
        // a tap might miss.
        const double px = t.world.origin.x + t.world.size.width * uniform(0.2, 0.8);
        const double py = t.world.origin.y + t.world.size.height * uniform(0.2, 0.8);
        // With a window 320 wide, a point at 160 becomes 384, the middle of 768.
        x = px * kDesignWidth / win.width;
        y = py * kDesignHeight / win.height;
        return true;
    }
    return false;
}

// --- Steps --------------------------------------------------------------------------------------------

void Monkey::line(const std::string& text) {
    // The list can still be empty when no event() has run, as in a replay; the first line then
    // opens an entry of its own.
    if (recent_.empty()) recent_.push_back({scene_, {}});
    recent_.back().lines.push_back(text);
}

// Runs the frames and joins them to a directly preceding frames line of the same event: 3 and then
// 5 leave one line "frames 8". The runner is called before n is added up, so it runs just the new
// ones.
void Monkey::frames(long long n) {
    if (n <= 0) return;
    runner_->frames(n);
    if (!recent_.empty()) {
        std::vector<std::string>& lines = recent_.back().lines;
        if (!lines.empty() && lines.back().rfind("frames ", 0) == 0) {
            n += std::stoll(lines.back().substr(7));
            lines.pop_back();
        }
    }
    line("frames " + std::to_string(n));
}

// phase is an index into both tables: 0 down, 1 move, 2 up. Rounding comes before the runner's
// call, so 10.26 is played as 10.3 and also written as 10.3.
void Monkey::touch(int phase, double x, double y, int id) {
    // Script coordinates carry one decimal: the run takes the same point a replay does.
    x = std::round(x * 10) / 10;
    y = std::round(y * 10) / 10;
    static const stage::TouchPhase kPhases[] = {stage::TouchPhase::Began, stage::TouchPhase::Moved,
                                                stage::TouchPhase::Ended};
    static const char* const kWords[] = {"down", "move", "up"};
    runner_->touch(kPhases[phase], x, y, id);
    line(std::string(kWords[phase]) + " " + designText(x) + " " + designText(y) + " " + std::to_string(id));
}

// The line is recorded even for a name that matches nothing, in which case the running scene
// stays.
void Monkey::jumpTo(const std::string& name) {
    stage::Scene* next = nullptr;
    if (name == "MainView") next = MainView::scene();
    if (name == "SelectView") next = SelectView::scene();
    if (name == "HelloWorld") next = HelloWorld::scene();
    if (name == "BandageView") next = BandageView::scene();
    if (name == "XrayView") next = XrayView::scene();
#ifdef FEZZY_MONKEY_HAS_STUDIO
    if (name == "Design") next = Design::scene();
#endif
    line("scene " + name);
    if (next) stage::Director::getInstance()->replaceScene(next);
}

// --- Events -------------------------------------------------------------------------------------------

void Monkey::event() {
    // The entry is tagged with the scene as it stands before the event, which lets failureScript()
    // start from there once older events have been dropped. keptEvents of 0 keeps them all.
    recent_.push_back({scene_, {}});
    while (options_.keptEvents > 0 && recent_.size() > options_.keptEvents) recent_.pop_front();
    // Drawn before the jump is decided, so a jump uses up this draw as well. The limits below are
    // running percentages: a tap on a picture has 34 of 100, a tap anywhere the next 10.
    const double r = uniform(0, 100);
    double x = 0, y = 0;
    if (chance(options_.jumpChance)) {
        // The scene visited least, so every scene gets its share.
        std::string least;
        // -1 stands for no candidate yet. Equal counts go to the earlier name, and a scene not
        // seen so far counts as 0.
        long long fewest = -1;
        for (const std::string& name : sceneNames()) {
            const long long v = visits_.count(name) ? visits_.at(name) : 0;
            if (fewest < 0 || v < fewest) fewest = v, least = name;
        }
        jumpTo(least);
        // Counts the jump alone; the visit is added by noteScene() when the scene is seen running.
        ++jumps_[least];
        frames(1 + below(10));
    } else if (r < 34) {  // tap a picture
        if (!pickTarget(x, y)) x = uniform(0, kDesignWidth), y = uniform(0, kDesignHeight);
        touch(0, x, y, 0);
        frames(1 + below(6));
        touch(2, x, y, 0);
        frames(1 + below(8));
    } else if (r < 44) {  // tap anywhere, a little outside too
        x = uniform(-20, kDesignWidth + 20), y = uniform(-20, kDesignHeight + 20);
        touch(0, x, y, 0);
        frames(1 + below(4));
        touch(2, x, y, 0);
        frames(1 + below(8));
    } else if (r < 60) {  // drag a picture (a tool) somewhere
        if (!pickTarget(x, y)) x = uniform(0, kDesignWidth), y = uniform(0, kDesignHeight);
        const double tx = uniform(0, kDesignWidth), ty = uniform(0, kDesignHeight);
        // 3 to 30 moves with a frame after each, so the length of the drag varies along with its
        // distance.
        const int steps = 3 + below(28);
        touch(0, x, y, 0);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            // A little wobble, as a hand has.
            touch(1, x + (tx - x) * t + uniform(-6, 6), y + (ty - y) * t + uniform(-6, 6), 0);
            frames(1);
            // Reached once per drag: with 3 steps at i = 1, with 30 at i = 15. The order of the
            // two conditions matters, as chance() then draws at the midpoint alone.
            if (i == steps / 2 && chance(0.3)) {
                for (int k = 0; k < 12; ++k) {  // rub on the spot
                    touch(1, x + (tx - x) * t + uniform(-25, 25), y + (ty - y) * t + uniform(-25, 25), 0);
                    frames(1);
                }
            }
        }
        touch(2, tx, ty, 0);
        frames(1 + below(10));
    } else if (r < 66) {  // fling
        x = uniform(0, kDesignWidth), y = uniform(0, kDesignHeight);
        const double tx = uniform(0, kDesignWidth), ty = uniform(0, kDesignHeight);
        // 2 to 5 moves for the whole way. No frame runs between the last move and the lift, so the
        // finger leaves while still moving.
        const int steps = 2 + below(4);
        touch(0, x, y, 0);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touch(1, x + (tx - x) * i / steps, y + (ty - y) * i / steps, 0);
        }
        touch(2, tx, ty, 0);
        frames(1 + below(10));
    } else if (r < 69) {  // long press
        if (!pickTarget(x, y)) x = uniform(0, kDesignWidth), y = uniform(0, kDesignHeight);
        touch(0, x, y, 0);
        frames(100 + below(60));
        touch(2, x, y, 0);
        frames(1 + below(10));
    } else if (r < 75) {  // two fingers: pinch, spread or turn, lifted in either order
        const double cx = uniform(150, 620), cy = uniform(200, 820);
        const double a0 = uniform(0, 6.283), d0 = uniform(20, 250);
        const double a1 = a0 + uniform(-1.5, 1.5), d1 = uniform(20, 250);
        const int steps = 4 + below(18);
        // The fingers sit opposite each other about the centre: the sign turns finger 1 to the far
        // side, so one angle and one distance describe both.
        auto at = [&](double a, double d, int finger) {
            const double s = finger ? -1 : 1;
            return std::pair<double, double>{cx + s * d * std::cos(a), cy + s * d * std::sin(a)};
        };
        auto [x0, y0] = at(a0, d0, 0);
        touch(0, x0, y0, 0);
        // Half the time no frame runs here, and both fingers go down in the same frame.
        if (chance(0.5)) frames(1 + below(5));
        auto [x1, y1] = at(a0, d0, 1);
        touch(0, x1, y1, 1);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double a = a0 + (a1 - a0) * t, d = d0 + (d1 - d0) * t;
            for (int f = 0; f < 2; ++f) {
                auto [px, py] = at(a, d, f);
                touch(1, px, py, f);
            }
            frames(1);
        }
        const int first = below(2);
        // Either 0 then 1 or 1 then 0, so the finger that went down first is not bound to leave
        // first.
        for (int f : {first, 1 - first}) {
            auto [px, py] = at(a1, d1, f);
            touch(2, px, py, f);
            if (chance(0.5)) frames(1 + below(5));
        }
        frames(1 + below(8));
    } else if (r < 78) {  // the back key
        runner_->back();
        line("back");
        frames(1 + below(12));
    } else if (r < 82) {  // to the background and back, now and then with a finger down
        const bool held = chance(0.5);
        if (held) {
            if (!pickTarget(x, y)) x = uniform(0, kDesignWidth), y = uniform(0, kDesignHeight);
            touch(0, x, y, 0);
            frames(1 + below(10));
            if (chance(0.5)) {
                touch(1, x + uniform(-80, 80), y + uniform(-80, 80), 0);
                frames(1);
            }
        }
        runner_->background();
        line("background");
        // This can be 0, and then frames() neither runs nor records anything.
        frames(below(5));  // nothing is drawn while away
        if (chance(0.3)) {
            // Makes the next check() look at the pixels without waiting for drawCheckEvery. The
            // flag stays set for as long as the director is not animating.
            pendingDrawCheck_ = true;
            if (!runner_->surfaceLost()) failure_ = "the surface could not be made again";
            line("surface-lost");
        }
        runner_->foreground();
        line("foreground");
        frames(1 + below(10));
        if (held && chance(0.5)) {  // the old finger's lift, which the game no longer knows
            touch(2, x, y, 0);
            frames(1);
        }
    } else if (r < 85) {  // the surface is lost while playing, perhaps in a transition
        pendingDrawCheck_ = true;
        // The event still plays to its end; check() then sees failure_ and stops the run.
        if (!runner_->surfaceLost()) failure_ = "the surface could not be made again";
        line("surface-lost");
        frames(1 + below(8));
    } else if (r < 87) {  // a host that lost the end of a touch
        // Finger 3 goes down twice with no lift between, then a move comes for finger 7. The
        // single lift at the end is all that finger 3 gets.
        x = uniform(0, kDesignWidth), y = uniform(0, kDesignHeight);
        touch(0, x, y, 3);
        frames(1);
        touch(0, x + 30, y + 30, 3);
        frames(1);
        touch(1, x, y, 7);  // an id that never went down
        touch(2, x, y, 3);
        frames(1);
    } else {  // wait
        frames(1 + below(40));
    }
    // Raised before check() runs, so the intervals there count the event just played.
    ++eventsDone_;
}

// --- Checks -------------------------------------------------------------------------------------------

bool Monkey::frameDraws(std::string& why) {
    // Reads the frame back and compares the colour of each pixel, without alpha, to the first one.
    // At least 0.5 % must differ: in a frame of 768 by 1024, that is 3933 of 786432 pixels.
    const int w = options_.frameWidth, h = options_.frameHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        why = "the frame could not be read";
        return false;
    }
    // A scene that draws shows more than one colour over its frame.
    size_t differing = 0;
    for (size_t i = 4; i < pixels.size(); i += 4) differing += std::memcmp(&pixels[i], &pixels[0], 3) != 0;
    if (differing * 200 < pixels.size() / 4) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "the frame is one colour (%u, %u, %u) over %.1f %% of its pixels",
                      pixels[0], pixels[1], pixels[2], 100.0 - differing * 100.0 / (pixels.size() / 4));
        why = buf;
        return false;
    }
    return true;
}

// Counts a visit when the class changes, so a scene replaced by another of the same class adds
// none. During a transition the incoming scene already counts.
void Monkey::noteScene() {
    const std::string now = sceneClass();
    if (!now.empty() && now != scene_) {
        ++visits_[now];
        scene_ = now;
    }
}

MonkeySample Monkey::sample() {
    MonkeySample s;
    s.event = eventsDone_;
    s.rssKb = residentKb();
    s.liveObjects = stage::Ref::liveCount();
    if (stage::Scene* running = stage::Director::getInstance()->getRunningScene())
        s.treeNodes = countNodes(running);
    s.textures = stage::TextureCache::getInstance()->count();
    s.scene = scene_;
    return s;
}

bool Monkey::check() {
    if (!failure_.empty()) return false;
    // The mark moves past each line read, so a line is judged once. Of several errors the first is
    // kept as the failure, while the rest are still passed over.
    for (const stage::LogLine& l : stage::LogTail::instance().since(logMark_)) {
        logMark_ = l.sequence;
        if (l.level == stage::LogLevel::Error && failure_.empty()) failure_ = "error log line: " + l.text;
    }
    if (!failure_.empty()) return false;
    noteScene();
    const bool due = options_.drawCheckEvery > 0 && eventsDone_ % options_.drawCheckEvery == 0;
    // Without GL there are no pixels to read, and in the background no new frame is drawn, so the
    // check is left for a later event.
    if (options_.gl && (due || pendingDrawCheck_) && stage::Director::getInstance()->isAnimating()) {
        pendingDrawCheck_ = false;
        std::string why;
        if (!frameDraws(why)) {
            failure_ = "scene " + scene_ + " no longer draws: " + why;
            return false;
        }
    }
    if (options_.sampleEvery > 0 && eventsDone_ % options_.sampleEvery == 0) {
        const MonkeySample s = sample();
        samples_.push_back(s);
        std::printf(
            "MONKEY: sample event %lld rss %ld kB, live objects %zu, tree nodes %zu, textures %zu, %s\n",
            s.event, s.rssKb, s.liveObjects, s.treeNodes, s.textures, s.scene.c_str());
        std::fflush(stdout);
    }
    return true;
}

// --- Runs ---------------------------------------------------------------------------------------------

bool Monkey::start() {
    hosts::RunnerOptions o;
    o.settings.assetDir = options_.assetDir;
    if (options_.dataDir.empty()) {
        // The process number and the seed keep the data of monkeys running side by side apart.
        options_.dataDir =
            (std::filesystem::temp_directory_path() /
             ("fezzy-monkey-" + std::to_string(getpid()) + "-" + std::to_string(options_.seed)))
                .string();
        tempData_ = true;
    }
    o.settings.dataDir = options_.dataDir;
    o.settings.frameWidth = options_.frameWidth;
    o.settings.frameHeight = options_.frameHeight;
    o.settings.seed = options_.seed;
    o.gl = options_.gl;
    // No promotion service: its answer would come at a time no replay can match.
    o.settings.promoUrl = "http://127.0.0.1:9/TolvanService.aspx";
    runner_ = std::make_unique<hosts::Runner>(o);
    // Sounds, pictures and the rest log at info level; only errors stop the run and reach the terminal.
    stage::LogTail::instance().setMinimumEchoLevel(stage::LogLevel::Error);
    if (!runner_->start()) {
        failure_ = runner_->error();
        return false;
    }
    // Taken after the runner has started, so errors logged during start-up are not charged to the
    // first event.
    logMark_ = stage::LogTail::instance().lastSequence();
    if (!options_.failureScript.empty())
        gLastWordsFd = open(options_.failureScript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // SIGALRM is in the list because run() uses alarm() to find hangs. The sanitizer's hook is a
    // weak symbol and null when absent, hence the test before the call.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) signal(sig, onFatalSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(sayLastWords);
    noteScene();
    return true;
}

// The header lines start with "#" and give the seed and frame size a replay needs. The script
// proper opens with the scene in which the oldest kept event began, followed by the recorded lines
// in order.
std::string Monkey::failureScript() const {
    std::ostringstream out;
    out << "# fezzy-monkey --seed " << options_.seed << " --frame " << options_.frameWidth << "x"
        << options_.frameHeight << ": " << eventsDone_ << " events"
        << (failure_.empty() ? std::string() : ", then " + failure_) << "\n";
    out << "# The last " << recent_.size() << " events from their scene; run them with: fezzy-monkey --frame "
        << options_.frameWidth << "x" << options_.frameHeight << " --seed " << options_.seed
        << " --replay FILE (the whole run: the same seed and event count)\n";
    if (!recent_.empty() && !recent_.front().scene.empty()) out << "scene " << recent_.front().scene << "\n";
    for (const Event& e : recent_)
        for (const std::string& l : e.lines) out << l << "\n";
    return out.str();
}

bool Monkey::run() {
    if (!start()) return false;
    for (long long i = 0; i < options_.events; ++i) {
        // The limit covers the event alone: it is cancelled before the check, so reading pixels or
        // taking a sample does not count towards it.
        alarm(kEventSeconds);
        event();
        alarm(0);
        const bool ok = check();
        // The last words stay current for a crash in the next event.
        const std::string words = failureScript();
        // A script longer than the buffer is cut at 65536 bytes; the handler writes by this size
        // and needs no closing zero.
        gLastWordsSize = std::min(words.size(), sizeof gLastWords);
        std::memcpy(gLastWords, words.data(), gLastWordsSize);
        if (!ok) {
            sayLastWords();
            return false;
        }
    }
    // The run ended well, so a signal during the later shutdown should not print a script as if an
    // event had caused it.
    gLastWordsSize = 0;
    return true;
}

// Plays a script line by line with a check after each. Scene lines are handled here, since they go
// through jumpTo(); the others go to the host's parser. eventsDone_ counts script lines in a
// replay, so the check and sample intervals are measured in lines too.
bool Monkey::replay(const std::string& script) {
    if (!start()) return false;
    std::istringstream in(script);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.rfind("scene ", 0) == 0) {
            jumpTo(text.substr(6));
            // One frame, run on the runner directly and so not recorded, lets the change of scene
            // go ahead before the next line is played.
            runner_->frames(1);
        } else {
            std::optional<hosts::ParseError> bad;
            std::optional<hosts::Command> c = hosts::parseLine(text, number, bad);
            if (bad) {
                failure_ = bad->message;
                return false;
            }
            // A line may parse to no command and no error, and then there is nothing to run. A
            // failed command is left for check() below, which returns false on it.
            if (c && !runner_->execute(*c)) failure_ = runner_->error();
        }
        ++eventsDone_;
        if (!check()) return false;
    }
    return true;
}

// Both maps are read through count() and at(), because a const method cannot use operator[], which
// would insert a missing name. Names absent from a map are shown as 0.
std::string Monkey::summary() const {
    std::ostringstream out;
    out << "seed " << options_.seed << ", " << eventsDone_ << " events, scene visits (of them jumps):";
    bool first = true;
    for (const std::string& name : sceneNames()) {
        out << (first ? " " : ", ") << name << " " << (visits_.count(name) ? visits_.at(name) : 0) << " ("
            << (jumps_.count(name) ? jumps_.at(name) : 0) << ")";
        first = false;
    }
    return out.str();
}

}  // namespace tools
