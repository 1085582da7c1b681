#pragma once
// Shared set-up of the phase-2 tests: BandageView for a chosen monster through the headless runner, and each
// tool's flow as a child plays it (take the tool from the box, drag it to its place, tap it off).

#include "test_phase1_support.h"

#include "game/scenes/treatment/BandageView.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"

namespace phase2test {

class Phase2Test : public phase1test::Phase1Test {
  protected:
    // Starts the runner (with a GL surface when gl) and puts BandageView for the monster on at once, then
    // lets the tool box drop in (3.5 s).
    void startBandage(int monster, bool gl = false) {
        startRunner(gl);
        if (HasFatalFailure() || IsSkipped()) return;
        all_character = monster;
        stage::Director::getInstance()->replaceScene(BandageView::scene());
        frames(1);
        ASSERT_NE(bandage(), nullptr);
        wait(3.5);
    }
    // The running BandageView, or null.
    static BandageView* bandage() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<BandageView*>(s->getChildren().front());
    }
    stage::Vec2 icon(int k) { return bandage()->scenePoint(bandage()->icons[k]); }
    void takeTool(int k) {
        down(icon(k));
        frames(1);
    }
    static int shownStars() {
        int n = 0;
        for (ZavImage* s : bandage()->star) n += s->isVisible();
        return n;
    }
    // The face's centre in the scene, where the mask goes on and comes off.
    stage::Vec2 faceCentre() { return centre(bandage()->sceneBox(bandage()->face)); }
    // The finger point that puts the electrode's pad (anchor (0.95, 0.95)) centred on p.
    stage::Vec2 electrodeFingerFor(stage::Vec2 p) {
        const stage::Rect box = bandage()->electrode->boundingBox();
        return p + stage::Vec2{box.size.width * 0.45f, box.size.height * 0.45f};
    }
    static stage::Vec2 chest() { return zav::designPoint(502, 242); }
    // The finger point over the scrape where the cotton rubs.
    stage::Vec2 scrape() { return bandage()->scenePoint(bandage()->injury); }

    // --- Whole tool flows ---------------------------------------------------------------------------------
    // Mask on the face, left there `seconds`, then tapped off.
    void finishMask(double seconds = 1.0) {
        takeTool(0);
        slide(icon(0), faceCentre());
        up(faceCentre());
        wait(seconds);
        tap(faceCentre());
        wait(1.2);
    }
    // Bottle hung on the hook, the 5 s transfusion, and the bottle back in the box.
    void finishBottle() {
        takeTool(1);
        const stage::Vec2 hook = bandage()->bottleHook->getPosition();
        slide(icon(1), hook);
        up(hook);
        wait(5.6);
    }
    // Electrode on the chest, left there `seconds`, then tapped off.
    void finishEcg(double seconds = 1.0) {
        takeTool(2);
        const stage::Vec2 p = electrodeFingerFor(chest());
        slide(icon(2), p);
        up(p);
        wait(seconds);
        tap(centre(bandage()->electrode->boundingBox()));
        wait(1.2);
    }
    // Shock machine attached at the chest while the monster rests, then tapped off on its case.
    void finishShock(double seconds = 2.5) {
        BandageView* s = bandage();
        waitUntil([&] { return s->normalAllowed == 1; });
        takeTool(3);
        slide(icon(3), chest());
        rubUntil(
            chest(), [&] { return s->shockOn == 1; }, 600, pad_);
        up(chest());
        wait(seconds);
        tap(s->scenePoint(s->shockBody));
        wait(1.2);
    }
    // Cotton rubbed over the scrape until it is clean; the chooser opens by itself.
    void finishCotton() {
        BandageView* s = bandage();
        takeTool(4);
        slide(icon(4), scrape());
        rubUntil(
            scrape(), [&] { return s->toolState != 5; }, 600, 0);
        up(scrape());
        wait(1.5);
    }
    // A band-aid from the open chooser, and the time its completion takes.
    void chooseBandage(int i) {
        tap(bandage()->scenePoint(bandage()->bandageChoices[i]));
        wait(2);
    }
    void playAllPhase2() {
        note("oxygen mask: onto the face, then tap the face to take it off");
        finishMask();
        note("blood bottle: hang it on the hook; it comes back by itself after the transfusion");
        finishBottle();
        note("ECG: the electrode onto the chest, then tap it off");
        finishEcg();
        note("electric shock machine: onto the chest while the monster rests, then tap its case");
        finishShock();
        note("cotton: rub the scrape until it is clean; the band-aid chooser opens");
        finishCotton();
        note("band-aid: the fifth one");
        chooseBandage(4);
    }
};

}  // namespace phase2test
