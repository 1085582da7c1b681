// What the three treatment scenes share, phase by phase through the runner's finger path: where the stars lie
// among the box's pictures, which sound a tool's pick starts first, and a finished tool's star when another
// tool finishes (or flies back) before that star is due.
#include <algorithm>
#include <string>
#include <vector>

#include "game/scenes/treatment/BandageView.h"
#include "test_phase3_support.h"

namespace {

using stage::Vec2;

class TreatmentPhases : public phase3test::Phase3Test, public ::testing::WithParamInterface<int> {
  protected:
    // The runner with the phase's scene (1..3) for monster 1, its box dropped in (3.5 s).
    void startPhase(int phase) {
        startRunner();
        if (HasFatalFailure()) return;
        all_character = 1;
        stage::Scene* scenes[3] = {HelloWorld::scene(), BandageView::scene(), XrayView::scene()};
        stage::Director::getInstance()->replaceScene(scenes[phase - 1]);
        frames(1);
        ASSERT_NE(frame(), nullptr);
        wait(3.5);
    }
    static TreatmentFrame* frame() { return runningAs<TreatmentFrame>(); }
    Vec2 boxIcon(int k) { return frame()->scenePoint(frame()->icons[k]); }
    // Where a node stands in the box's drawing order (its children all share z 0).
    static long drawIndex(const stage::Node* node) {
        const auto& kids = frame()->boxLayer->getChildren();
        return std::find(kids.begin(), kids.end(), node) - kids.begin();
    }
};

// --- Stars in the box -----------------------------------------------------------------------------------

TEST_P(TreatmentPhases, StarsLieWhereTheSceneBuildsThem) {
    const int phase = GetParam();
    startPhase(phase);
    TreatmentFrame* s = frame();
    ASSERT_EQ(s->boxPicture->getZOrder(), s->star[0]->getZOrder());
    const long box = drawIndex(s->boxPicture), thread = drawIndex(s->thread);
    const long firstIcon = drawIndex(s->icons[0]), lastIcon = drawIndex(s->icons[s->tools() - 1]);
    ASSERT_LT(box, thread);
    ASSERT_LT(thread, firstIcon);
    for (int k = 0; k < kToolCount; ++k) {
        const long star = drawIndex(s->star[k]);
        if (phase == 1) {
            EXPECT_GT(star, lastIcon) << "phase 1 draws star " << k << " over the box, thread and icons";
        } else {
            EXPECT_LT(star, box) << "star " << k << " lies under the falling box and the thread";
        }
    }
}

// --- The sounds of a pick ---------------------------------------------------------------------------------

struct PickVoice {
    int tool;
    const char* voice;
    bool beforeClick;  // the voice line starts before "Tool Selection.m4a"
};

TEST_P(TreatmentPhases, APickStartsItsVoiceLineAndTheClickInTheScenesOrder) {
    const int phase = GetParam();
    const std::vector<PickVoice> picks[3] = {
        {{0, "apply the soap.m4a", false}, {3, "i need to get my teeth clean.m4a", false}},
        {{0, "time for oxygen.m4a", true}, {2, "check my heartbeat ecg moniter.m4a", true}},
        {{0, "injection.m4a", true},
         {1, "stetoscop.m4a", true},
         {2, "Satisfied (4).m4a", true},
         {4, "apply the ointment.m4a", false},
         {5, "Satisfied (4).m4a", true}},
    };
    startPhase(phase);
    for (const PickVoice& pick : picks[phase - 1]) {
        SCOPED_TRACE(pick.voice);
        const size_t mark = effectMark();
        down(boxIcon(pick.tool));
        frames(1);
        ASSERT_EQ(frame()->toolState, pick.tool + 1);
        const auto all = effects();
        std::vector<std::string> started;
        for (size_t i = mark; i < all.size(); ++i) started.push_back(all[i].file);
        const auto voice = std::find(started.begin(), started.end(), pick.voice);
        const auto click = std::find(started.begin(), started.end(), "Tool Selection.m4a");
        ASSERT_NE(voice, started.end());
        ASSERT_NE(click, started.end());
        EXPECT_EQ(voice < click, pick.beforeClick);
        // Dropped where it was taken, the tool flies back into the box.
        up(boxIcon(pick.tool));
        wait(0.6);
        ASSERT_EQ(frame()->toolState, 0);
    }
}

// --- A star per finished tool -----------------------------------------------------------------------------

// The first tool finishes with the finger left of window x 200, so it is back in the box 0.1 s later, and the
// second one is taken, used and sent back before the first one's star is due.
class StarTiming : public TreatmentPhases {
  public:
    // Phase 1: the soap's last dust spot, then the eye drops taken and dropped at once: they fly back too.
    void soapThenDrops() {
        HelloWorld* s = scene();
        take(0);
        Vec2 from = iconPoint(0);
        for (int i = 0; i < 5 && s->toolState == 1; ++i) {
            if (s->dustDone[i]) continue;
            const Vec2 p = s->dustPoint[i]->getPosition();
            slide(from, p);
            from = p;
            rubUntil(p, [&] { return s->dustDone[i] != 0; });
        }
        ASSERT_EQ(s->toolState, 10) << "the soap did not finish";
        ASSERT_LT(s->touchPoint.x, 200) << "the soap's flight is the long one";
        up(from);
        wait(0.1);
        ASSERT_EQ(s->toolState, 0);
        take(2);
        up(iconPoint(2));
        frames(1);
        ASSERT_EQ(s->toolState, 10);
        ASSERT_EQ(s->currentTool, 2);
    }
    // Phase 2: the mask tapped off the face's left side, then the electrode onto the chest and off again.
    void maskThenEcg() {
        BandageView* s = dynamic_cast<BandageView*>(frame());
        down(boxIcon(0));
        frames(1);
        const stage::Rect face = s->sceneBox(s->face);
        const Vec2 onFace{face.minX() + 8, face.midY()};
        ASSERT_LT(onFace.x, 200);
        slide(boxIcon(0), onFace);
        up(onFace);
        frames(1);
        ASSERT_EQ(s->maskOn, 1);
        tap(onFace);
        ASSERT_EQ(s->maskOn, 0);
        wait(0.1);
        ASSERT_EQ(s->toolState, 0);
        down(boxIcon(2));
        frames(1);
        const stage::Rect pad = s->electrode->boundingBox();
        const Vec2 chest = zav::designPoint(502, 242) + Vec2{pad.size.width * 0.45f, pad.size.height * 0.45f};
        move(chest);
        frames(1);
        up(chest);
        frames(1);
        ASSERT_EQ(s->ecgOn, 1);
        tap(centre(s->electrode->boundingBox()));
        ASSERT_EQ(s->ecgOn, 0);
    }
    // Phase 3: the injection's plunger (its star comes 1.3 s later), then the stethoscope on the chest and
    // tapped off while that star is still due.
    void injectionThenStethoscope() {
        XrayView* s = xray();
        injectionIntoArm();
        ASSERT_EQ(s->injectionStep, 1);
        tap(plungerPoint());
        ASSERT_LT(s->touchPoint.x, 200);
        wait(1.1);
        ASSERT_EQ(s->toolState, 0);
        takeTool(1);
        const Vec2 chest = zav::designPoint(500, 299);
        move(chest);
        frames(1);
        up(chest);
        frames(1);
        ASSERT_EQ(s->stethoscopeStep, 1);
        tap(s->chestTarget->getPosition());
        ASSERT_EQ(s->stethoscopeStep, 0);
        ASSERT_FALSE(s->star[0]->isVisible()) << "the injection's star came early: no overlap left";
    }
};

struct StarCase {
    int phase;
    void (StarTiming::*play)();
    std::vector<int> starred, unstarred;
};

TEST_P(StarTiming, EveryFinishedToolGetsItsStarWhateverFinishesBeforeItIsDue) {
    static const StarCase cases[3] = {
        {1, &StarTiming::soapThenDrops, {0}, {2}},
        {2, &StarTiming::maskThenEcg, {0, 2}, {}},
        {3, &StarTiming::injectionThenStethoscope, {0, 1}, {}},
    };
    const StarCase& c = cases[GetParam() - 1];
    startPhase(c.phase);
    (this->*c.play)();
    if (HasFatalFailure()) return;
    wait(1.5);
    TreatmentFrame* s = frame();
    for (int k : c.starred) EXPECT_TRUE(s->star[k]->isVisible()) << "tool " << k << " lost its star";
    for (int k : c.unstarred) EXPECT_FALSE(s->star[k]->isVisible()) << "tool " << k << " is not finished";
    EXPECT_EQ(s->completedCount, static_cast<int>(c.starred.size()));
    EXPECT_EQ(s->toolState, 0);
}

INSTANTIATE_TEST_SUITE_P(Phases, TreatmentPhases, ::testing::Values(1, 2, 3));
INSTANTIATE_TEST_SUITE_P(Phases, StarTiming, ::testing::Values(1, 2, 3));

}  // namespace
