/*
 * Checks the engine's base pieces one by one: reference counting with the autorelease pool, affine
 * transforms, the random generator and the log tail. The pool, the generator and the log tail are
 * shared singletons, so a test seeds the generator or notes the last log sequence number first and
 * then judges just what follows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "stage/base/Geometry.h"
#include "stage/base/Log.h"
#include "stage/base/Random.h"
#include "stage/base/Ref.h"

namespace {

// Counts live objects through the caller's int, which must outlive the object because the
// destructor still writes to it.
struct Counted : stage::Ref {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    int* alive_;
};

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int alive = 0;
    auto* kept = new Counted(&alive);
    auto* dropped = new Counted(&alive);
    kept->autorelease();
    dropped->autorelease();
    // kept now has two references, the pool's and this one. The drain takes one from each object,
    // so kept stays at 1 and dropped dies.
    kept->retain();
    stage::AutoreleasePool::instance().drain();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(alive, 0);
}

TEST(Geometry, RotatedRectBoundingBoxIsAxisAligned) {
    // A 10 x 20 rectangle turned 90 degrees clockwise about the origin covers x 0..20, y -10..0.
    const auto t = stage::AffineTransform::rotationClockwise(90);
    // Corner (10, 0) lands on (0, -10) and corner (0, 20) on (20, 0), so width and height swap.
    const stage::Rect box = t.apply(stage::Rect{0, 0, 10, 20});
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.maxX(), 20, 1e-4);
    EXPECT_NEAR(box.minY(), -10, 1e-4);
    EXPECT_NEAR(box.maxY(), 0, 1e-4);
}

TEST(Geometry, InverseUndoesTransform) {
    const auto t = stage::AffineTransform::translation(5, -3) * stage::AffineTransform::rotationClockwise(30) *
                   stage::AffineTransform::scale(2, 0.5f);
    const stage::Vec2 p{7, 11};
    const stage::Vec2 back = t.inverse().apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
}

TEST(Random, SameSeedSameSequence) {
    auto& r = stage::Random::instance();
    r.seed(42);
    const uint32_t a = r.next(), b = r.next();
    r.seed(42);
    EXPECT_EQ(r.next(), a);
    EXPECT_EQ(r.next(), b);
    for (int i = 0; i < 1000; ++i) {
        // The second argument is a length, not an end: the range starts at 2 and is 3 long, hence
        // the bound of 5.
        const float f = r.nextFloat(2.0f, 3.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 5.0f);
    }
}

TEST(Random, FloatsStayBelowTheEndOfTheirRangeEvenForTheTopDraws) {
    // Seed 25407527 draws 4294967200 first, 96 below 2^32: in float that fraction rounds to 1.
    struct Case { float a, b; };
    const Case cases[] = {{0, 1}, {3, 4}, {-1, 2}, {10, -2}};
    auto& r = stage::Random::instance();
    for (const Case& c : cases) {
        r.seed(25407527);
        const float f = r.nextFloat(c.a, c.b);
        // A negative length runs downwards: {10, -2} covers 8 to 10, so there the sum is the lower
        // bound.
        const float lo = std::min(c.a, c.a + c.b), hi = std::max(c.a, c.a + c.b);
        EXPECT_GE(f, lo) << c.a << " + " << c.b;
        EXPECT_LE(f, hi) << c.a << " + " << c.b;
        EXPECT_NE(f, c.a + c.b) << c.a << " + " << c.b << ": the end itself is outside";
        EXPECT_NEAR(f, c.a + c.b, 1e-5) << c.a << " + " << c.b;
    }
    r.seed(25407527);
    EXPECT_LT(r.minusOneToOne(), 1.0f);
}

TEST(Log, TailKeepsFormattedLines) {
    const uint64_t before = stage::LogTail::instance().lastSequence();
    stage::logInfo("designResolutionSize: (%lf, %lf)", 320.0, 480.0);
    const auto lines = stage::LogTail::instance().since(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "designResolutionSize: (320.000000, 480.000000)");
}

}  // namespace
