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
    static TreatmentFrame* frame() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<TreatmentFrame*>(s->getChildren().front());
    }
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

INSTANTIATE_TEST_SUITE_P(Phases, TreatmentPhases, ::testing::Values(1, 2, 3));

}  // namespace
