// The brush a stroke stamps: only the part of its picture that can leave anything is drawn into the canvas,
// and stamps wholly off the canvas are not drawn. The canvas a stroke leaves is compared with the one the
// whole picture leaves, stamped at every point as a plain sprite (the reference below), for brushes of
// every kind of shape, pencils, the multicolour pen and the eraser, slow and fast moves, and strokes that
// run off the canvas.
#include "tests/game/test_studio_support.h"

#include <cstdlib>

#include "stage/nodes/MenuItem.h"

namespace {

using stage::Vec2;
using studiotest::StudioTest;

struct Stroke {
    const char* name;
    int brush;               // 1..12
    int paint;               // paint item: 1 eraser, 2 multicolour, 3..24 pencils
    std::vector<Vec2> path;  // the finger's points: down at the first, one move to each of the others
    bool paintedFirst;       // the stroke goes over paint already there (a pencil stroke across it)
    bool leavesTheCanvas;    // some of its stamps lie wholly off the canvas
};

// Points from a to b, `step` window points apart (the last one at b).
std::vector<Vec2> line(Vec2 a, Vec2 b, float step) {
    const float d = std::hypot(b.x - a.x, b.y - a.y);
    const int n = std::max(1, static_cast<int>(std::ceil(d / step)));
    std::vector<Vec2> points;
    for (int i = 0; i <= n; ++i) points.push_back(a + (b - a) * (static_cast<float>(i) / n));
    return points;
}

std::vector<Vec2> joined(std::initializer_list<std::vector<Vec2>> parts) {
    std::vector<Vec2> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class StudioStroke : public StudioTest {
  protected:
    void choose(int brush, int paint) {
        Design* s = studio();
        s->Brush_Menu_Touch(s->brushStrip->fetchItem(brush - 1));
        s->Paint1_Menu_Touch(s->paintStrip2->fetchItem(paint - 1));
    }

    // The stroke as the studio stamps it; returns the stamps it made.
    static int stampTheStudioWay(const std::vector<Vec2>& path) {
        Design* s = studio();
        int made = s->stampAt(path.front());
        for (size_t i = 1; i < path.size(); ++i) made += s->stampLine(path[i - 1], path[i]);
        return made;
    }

    // The reference: the brush's whole picture, centred on each point of the stroke (one a window point
    // from the previous point towards the current one, as the studio spaces them), drawn whether or not it
    // reaches the canvas. Returns the stamps drawn.
    static int stampTheWholePicture(const std::vector<Vec2>& path) {
        Design* s = studio();
        stage::Sprite* brush = s->brush;
        const stage::Rect shown = brush->getTextureRect();
        const Vec2 anchor = brush->getAnchorPoint();
        int made = 0;
        brush->setTextureRect(stage::Rect(Vec2(0, 0), brush->getTexture()->contentSize()));
        brush->setAnchorPoint({0.5f, 0.5f});
        auto stamp = [&](Vec2 p) {
            brush->setPosition(p);
            s->canvas->drawNode(brush);
            ++made;
            if (s->multicolorOn == 1) s->Change_Color_Scheduler();
        };
        {
            stage::RenderTexture::Scope drawing(s->canvas);
            stamp(path.front());
        }
        for (size_t i = 1; i < path.size(); ++i) {
            const Vec2 from = path[i - 1], to = path[i];
            const float d = std::hypot(to.x - from.x, to.y - from.y);
            stage::RenderTexture::Scope drawing(s->canvas);
            if (!(d > 0)) {
                stamp(to);
                continue;
            }
            for (int k = static_cast<int>(d); k >= 0; --k)
                stamp(to + (from - to) * (static_cast<float>(k) / d));
        }
        brush->setTextureRect(shown);
        brush->setAnchorPoint(anchor);
        return made;
    }

    // The canvas after the stroke, drawn one way or the other from an empty canvas and a fresh hue cycle;
    // stamps counts the stroke's stamps drawn.
    stage::Image canvasAfter(const Stroke& c, bool wholePicture, int& stamps) {
        Design* s = studio();
        s->canvas->clear({0, 0, 0, 0});
        if (c.paintedFirst) {
            choose(1, 3);
            stampTheStudioWay(joined({line({20, 150}, {300, 150}, 4), line({300, 150}, {40, 330}, 6)}));
        }
        s->hueColour = {255, 0, 0};
        s->huePhase = 1;
        choose(c.brush, c.paint);
        stamps = wholePicture ? stampTheWholePicture(c.path) : stampTheStudioWay(c.path);
        return canvasImage();
    }
};

TEST_F(StudioStroke, TheCanvasIsTheOneTheWholeBrushPictureLeaves) {
    openStudio();
    if (HasFatalFailure() || IsSkipped()) return;
    // Strokes back and forth (the same point stamped at the end of a move and the start of the next), slow
    // and fast, curved, over the edges and corners of the canvas and beyond them.
    const std::vector<Vec2> backAndForth = joined(
        {line({10, 30}, {290, 444}, 500), line({290, 444}, {10, 30}, 500), line({10, 30}, {290, 444}, 500)});
    std::vector<Vec2> curve;
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 60;
        curve.push_back({160 + 120 * std::cos(t * 6.0f), 240 + 170 * std::sin(t * 4.5f)});
    }
    const std::vector<Vec2> offTheEdges =
        joined({line({-60.3f, 200.2f}, {380.7f, 260.9f}, 9), line({380.7f, 260.9f}, {150.5f, -70.1f}, 30),
                line({150.5f, -70.1f}, {-40, 520}, 700), line({-40, 520}, {330.5f, 470.25f}, 3)});
    const std::vector<Vec2> taps = {{100.37f, 200.81f}, {100.37f, 200.81f}, {4.5f, 3.25f}, {318.6f, 477.9f}};
    const Stroke strokes[] = {
        {"brush 1, pencil 3, the benchmark's stroke", 1, 5, backAndForth, false, false},
        {"brush 1, pencil 1, a slow line", 1, 3, line({40.25f, 100.5f}, {280.75f, 130.125f}, 0.7f), false,
         false},
        {"brush 4 (soft all over), pencil 9, a curve", 4, 11, curve, false, false},
        {"brush 2 (a dot), multicolour, fast", 2, 2, backAndForth, false, false},
        {"brush 10 (off centre), pencil 20, off the edges", 10, 22, offTheEdges, false, true},
        {"brush 8 (off centre), multicolour, off the edges", 8, 2, offTheEdges, false, true},
        {"brush 3, the eraser over paint, a curve", 3, 1, curve, true, false},
        {"brush 8, the eraser over paint, off the edges", 8, 1, offTheEdges, true, true},
        {"brush 12, pencil 16, taps and a stroke of one point", 12, 18,
         joined({taps, line({200, 300}, {200.5f, 300}, 1)}), false, false},
    };
    for (const Stroke& c : strokes) {
        SCOPED_TRACE(c.name);
        int referenceStamps = 0, ourStamps = 0;
        const stage::Image reference = canvasAfter(c, true, referenceStamps);
        const stage::Image ours = canvasAfter(c, false, ourStamps);
        ASSERT_EQ(ours.width(), reference.width());
        ASSERT_EQ(ours.height(), reference.height());
        size_t differing = 0, painted = 0;
        int worst = 0;
        for (size_t i = 0; i < ours.data().size(); i += 4) {
            int d = 0;
            for (size_t ch = 0; ch < 4; ++ch)
                d = std::max(d, std::abs(ours.data()[i + ch] - reference.data()[i + ch]));
            differing += d != 0;
            worst = std::max(worst, d);
            painted += reference.data()[i + 3] != 0;
        }
        // The same pixels, but for rounding: the shorter quad's texture coordinates are interpolated from
        // other corners, which moves a filtered value by a unit here and there (a brush's rim left out, or
        // the picture put off by a fraction of a pixel, differs by tens over thousands of pixels).
        EXPECT_GT(painted, 300u);
        EXPECT_LE(worst, 2) << differing << " of " << painted << " painted pixels differ";
        EXPECT_LE(differing, painted / 50) << "by up to " << worst;
        if (c.leavesTheCanvas)
            EXPECT_LT(ourStamps, referenceStamps);
        else
            EXPECT_EQ(ourStamps, referenceStamps);
    }
}

}  // namespace
