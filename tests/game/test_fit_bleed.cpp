// The default fit on today's screens: in every scene state the fit tests visit, and half-way through a tiles
// transition, what shows beyond the window is the scenes' art and nothing parked out of sight (the frame
// compared with the same frame drawn without the pictures that lie wholly outside the window), and the
// window's edges leave no seam (the step across each edge against the steps between neighbouring rows or
// columns near it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "game/app/ZavNavigation.h"
#include "game/scenes/title/SelectView.h"
#include "game/scenes/treatment/HelloWorld.h"
#include "game/scenes/treatment/XrayView.h"
#include "stage/actions/ActionManager.h"
#include "stage/core/TransitionScene.h"
#include "stage/nodes/Sprite.h"
#include "stage/render/Image.h"
#include "tests/game/FitTestSupport.h"

namespace {

using namespace fittest;

// The box of a node and everything under it, in window points (empty: nothing there).
struct Box {
    bool any = false;
    Rect r;
    void add(const Rect& b) {
        if (b.size.width <= 0 && b.size.height <= 0) return;
        if (!any) {
            r = b;
            any = true;
            return;
        }
        const float x0 = std::min(r.minX(), b.minX()), y0 = std::min(r.minY(), b.minY());
        const float x1 = std::max(r.maxX(), b.maxX()), y1 = std::max(r.maxY(), b.maxY());
        r = {x0, y0, x1 - x0, y1 - y0};
    }
};

bool intersectsWindow(const Rect& b) {
    return b.maxX() > 0 && b.minX() < 320 && b.maxY() > 0 && b.minY() < 480;
}

// Hides, highest first, every shown node whose pictures all lie outside the window and that does not move
// (no running action in it or under it): what a scene parks out of sight. A node under a picture that is on
// the window is part of that picture (a sleeve below a hand) and stays. Returns them, to be shown again.
Box hideParked(stage::Node* node, std::vector<stage::Node*>& hidden, bool& moving,
               bool partOfPicture = false) {
    Box box;
    moving = false;
    if (!node || !node->isVisible()) return box;
    const stage::ActionManager* actions = stage::Director::getInstance()->getActionManager();
    moving = actions->numberOfRunningActionsInTarget(node) > 0;
    const bool sprite = dynamic_cast<const stage::Sprite*>(node) != nullptr;
    if (sprite) box.add(worldBox(node));
    const bool underPicture = partOfPicture || (sprite && box.any && intersectsWindow(box.r));
    std::vector<std::pair<stage::Node*, Box>> children;
    for (stage::Node* c : node->getChildren()) {
        bool childMoving = false;
        const Box b = hideParked(c, hidden, childMoving, underPicture);
        moving = moving || childMoving;
        if (b.any) box.add(b.r);
        if (b.any && !childMoving && !underPicture && !intersectsWindow(b.r) && !c->coversSurface())
            children.push_back({c, b});
    }
    // Only the highest parked node is hidden: its parent is not parked as a whole, or is the scene.
    const bool parked = box.any && !moving && !intersectsWindow(box.r) && !node->coversSurface();
    if (!parked || dynamic_cast<stage::Scene*>(node))
        for (auto& [c, b] : children) {
            hidden.push_back(c);
            std::printf("  parked: %s at x %.0f..%.0f y %.0f..%.0f\n", c->typeName(), b.r.minX(), b.r.maxX(),
                        b.r.minY(), b.r.maxY());
        }
    return box;
}

// Every shown dimming or tint meant to cover the screen (stage::Node::setCoversSurface) covers the visible
// rectangle whole, wherever it hangs (an alert drawn at half its size included).
void expectCoversTheScreen(const stage::Node* node, const Rect& visible) {
    if (!node || !node->isVisible()) return;
    const Rect b = worldBox(node);
    // One drawn at no size (a tint waiting for its turn) draws nothing.
    if (node->coversSurface() && b.size.width > 0 && b.size.height > 0) {
        EXPECT_TRUE(b.minX() <= visible.minX() + 0.5f && b.maxX() >= visible.maxX() - 0.5f &&
                    b.minY() <= visible.minY() + 0.5f && b.maxY() >= visible.maxY() - 0.5f)
            << node->typeName() << " covers x " << b.minX() << ".." << b.maxX() << " y " << b.minY() << ".."
            << b.maxY() << " of the visible " << visible.minX() << ".." << visible.maxX() << ", "
            << visible.minY() << ".." << visible.maxY();
    }
    for (const stage::Node* c : node->getChildren()) expectCoversTheScreen(c, visible);
}

double channelStep(const uint8_t* a, const uint8_t* b) {
    return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 3.0;
}

// Every scene state of the fit tests, the studio as the last treatment opens it, and a tiles transition.
std::vector<SceneCase> bleedCases() {
    std::vector<SceneCase> cases = FitCases::all();
    // The studio as it opens after the last treatment, on that treatment's snapshot (without one it shows the
    // window-sized default drawing, a sheet of paper in the room).
    for (SceneCase& c : cases)
        if (c.name == "studio")
            c.open = [](FitTest& t) {
                t.showScene(XrayView::scene(), 3.5);
                t.tap(layer<XrayView>()->paintButton->getPosition());
                t.wait(1);
            };
    cases.push_back({"tiles half-way",
                     [](FitTest& t) {
                         // Phase 1's menu back to the selection, as the game goes.
                         t.showScene(HelloWorld::scene(), 1);
                         ZavNavigation::presentView(SelectView::scene(), 2, 0.5);
                         t.frames(15);
                     },
                     {}});
    return cases;
}

const Frame kScreens[] = {{1170, 2532}, {1080, 2400}, {1536, 2048}, {2048, 2732}, {640, 960}, {1366, 768}};

// One screen and one scene state (its index in bleedCases()), each a test of its own.
class FitBleedTest : public FitTest, public ::testing::WithParamInterface<std::tuple<Frame, int>> {
  public:
    stage::Image grab(const std::string& name) {
        stage::Image image;
        EXPECT_TRUE(runner_->shot(name)) << runner_->error();
        EXPECT_TRUE(image.initWithFile((out_ / name).string()));
        return image;
    }

    // Pixels of the surface beyond the window (the viewport) where the two frames differ.
    static int extensionDifferences(const stage::Image& a, const stage::Image& b, const stage::Rect& vp) {
        int bad = 0;
        const int h = a.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < a.width(); ++x) {
                const float gy = static_cast<float>(h - 1 - y) + 0.5f, gx = static_cast<float>(x) + 0.5f;
                if (gx > vp.minX() - 1 && gx < vp.maxX() + 1 && gy > vp.minY() - 1 && gy < vp.maxY() + 1)
                    continue;
                if (channelStep(a.pixel(x, y), b.pixel(x, y)) > 8) ++bad;
            }
        return bad;
    }

    // The seam check at one edge of the window: the mean step across it (two pixels apart, so the edge's own
    // blended pixel row sits between them) against the median of the same steps between the neighbouring
    // rows (or columns) 3 to 40 pixels on either side.
    static void expectNoSeam(const stage::Image& img, bool rows, int edge, int from, int to,
                             const std::string& what) {
        const int limit = rows ? img.height() : img.width();
        if (edge - 42 < 0 || edge + 42 >= limit) return;
        auto step = [&](int at) {
            double sum = 0;
            for (int i = from; i < to; ++i)
                sum += rows ? channelStep(img.pixel(i, at - 1), img.pixel(i, at + 1))
                            : channelStep(img.pixel(at - 1, i), img.pixel(at + 1, i));
            return sum / std::max(1, to - from);
        };
        std::vector<double> near;
        for (int d = 3; d <= 40; ++d) {
            near.push_back(step(edge - d));
            near.push_back(step(edge + d));
        }
        std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
        const double median = near[near.size() / 2], across = step(edge);
        EXPECT_LE(across, 2 * median + 4)
            << what << " at pixel " << edge << " (median step " << median << ")";
    }
};

}  // namespace

TEST_P(FitBleedTest, ExtensionHoldsTheArtAndNoSeam) {
    const Frame f = std::get<0>(GetParam());
    const std::vector<SceneCase> cases = bleedCases();
    const size_t index = static_cast<size_t>(std::get<1>(GetParam()));
    ASSERT_LT(index, cases.size());
    {
        const SceneCase& c = cases[index];
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h) + " " + c.name);
        std::printf("%s\n", c.name.c_str());
        start(f, "auto", true, c.name == "parental gate");
        if (IsSkipped() || HasFatalFailure()) return;
        c.open(*this);
        stage::Director* d = stage::Director::getInstance();
        if (c.name == "tiles half-way") {
            ASSERT_TRUE(d->isInTransition());
        }
        if (c.name != "tiles half-way") expectCoversTheScreen(d->getRunningScene(), d->getVisibleRect());
        d->pause();  // the two frames differ only by what is hidden
        frames(1);
        const stage::Image seen = grab("seen.png");
        std::vector<stage::Node*> hidden;
        std::vector<stage::Node*> roots{d->getRunningScene()};
        if (const auto* t = dynamic_cast<const stage::TransitionScene*>(d->getRunningScene()))
            roots = {t->getInScene(), t->getOutScene()};
        for (stage::Node* root : roots) {
            bool moving = false;
            hideParked(root, hidden, moving);
        }
        for (stage::Node* n : hidden) n->setVisible(false);
        frames(1);
        const stage::Image without = grab("without.png");
        for (stage::Node* n : hidden) n->setVisible(true);
        d->resume();
        ASSERT_EQ(seen.width(), f.w);
        const Rect vp = d->getViewportRect();
        EXPECT_LE(extensionDifferences(seen, without, vp), 20) << "something parked shows beyond the window";
        // Seams at the window's edges that lie inside the surface, along the window's own span.
        const int top = f.h - static_cast<int>(std::lround(vp.maxY())),
                  bottom = f.h - static_cast<int>(std::lround(vp.minY()));
        const int left = static_cast<int>(std::lround(vp.minX())),
                  right = static_cast<int>(std::lround(vp.maxX()));
        const int x0 = std::max(0, left), x1 = std::min(f.w, right), y0 = std::max(0, top),
                  y1 = std::min(f.h, bottom);
        expectNoSeam(seen, true, top, x0, x1, "the window's top edge");
        expectNoSeam(seen, true, bottom, x0, x1, "the window's bottom edge");
        expectNoSeam(seen, false, left, y0, y1, "the window's left edge");
        expectNoSeam(seen, false, right, y0, y1, "the window's right edge");
        if (HasFailure()) seen.saveToPng((out_ / (c.name + ".png")).string(), false);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FitBleedTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::Range(0, static_cast<int>(bleedCases().size()))),
                         [](const auto& p) {
                             const Frame f = std::get<0>(p.param);
                             std::string name = std::to_string(f.w) + "x" + std::to_string(f.h) + "_" +
                                                bleedCases()[static_cast<size_t>(std::get<1>(p.param))].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });
