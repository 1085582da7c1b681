// Golden screenshots of the phase-2 scene on a 640 x 960 headless GL frame, drawn from the generated asset
// pack: at start with the box dropped in, with the mask on, with the ECG attached and with the band-aid
// chooser open, each for another monster.
// FEZZY_UPDATE_GOLDEN=1 rewrites the references (look at them before committing).

#include "tests/stage/Golden.h"

#include "test_phase2_support.h"

namespace {

using phase2test::Phase2Test;
namespace golden = stage::test;

// One channel may differ by this much, on at most this many pixels of 614,400 (particles are the likeliest
// to differ between GL drivers).
constexpr int kTolerance = 8;
constexpr size_t kMaxBadPixels = 3000;

class Phase2Golden : public Phase2Test {
  protected:
    void expectGolden(const std::string& name) {
        stage::Image image;
        EXPECT_TRUE(runner_->shot(name + ".png")) << runner_->error();
        EXPECT_TRUE(image.initWithFile((out_ / (name + ".png")).string()));
        EXPECT_TRUE(golden::matchesGolden(image, name, kTolerance, kMaxBadPixels));
    }
};

TEST_F(Phase2Golden, AtStart) {
    startBandage(1, true);
    if (IsSkipped() || HasFatalFailure()) return;
    expectGolden("phase2_start");
}

TEST_F(Phase2Golden, MaskOn) {
    startBandage(4, true);
    if (IsSkipped() || HasFatalFailure()) return;
    takeTool(0);
    slide(icon(0), faceCentre());
    up(faceCentre());
    wait(1.5);
    ASSERT_EQ(bandage()->maskOn, 1);
    expectGolden("phase2_mask_on");
}

TEST_F(Phase2Golden, EcgAttached) {
    startBandage(2, true);
    if (IsSkipped() || HasFatalFailure()) return;
    takeTool(2);
    const stage::Vec2 p = electrodeFingerFor(chest());
    slide(icon(2), p);
    up(p);
    wait(1.5);
    ASSERT_EQ(bandage()->ecgOn, 1);
    expectGolden("phase2_ecg_attached");
}

TEST_F(Phase2Golden, ChooserOpen) {
    startBandage(3, true);
    if (IsSkipped() || HasFatalFailure()) return;
    finishCotton();
    wait(1);
    ASSERT_EQ(bandage()->toolState, 101);
    expectGolden("phase2_chooser_open");
}

}  // namespace
