#pragma once
// Shared set-up of the phase-3 tests: the treatment fixture (runner, touches, sounds) with XrayView on at
// once for a chosen monster, and each tool played the way a child plays it.

#include "game/scenes/treatment/XrayView.h"
#include "stage/nodes/ParticleSystem.h"
#include "stage/nodes/ProgressTimer.h"
#include "test_phase1_support.h"

namespace phase3test {

using stage::Vec2;

class Phase3Test : public phase1test::Phase1Test {
  protected:
    // Starts the runner (a GL surface when gl) with XrayView for the monster, its box dropped in (3.5 s).
    void startXray(int monster, bool gl = false) {
        startRunner(gl);
        if (HasFatalFailure() || IsSkipped()) return;
        all_character = monster;
        stage::Director::getInstance()->replaceScene(XrayView::scene());
        frames(1);
        ASSERT_NE(xray(), nullptr);
        wait(3.5);
    }
    // The running XrayView, or null.
    static XrayView* xray() {
        stage::Scene* s = stage::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<XrayView*>(s->getChildren().front());
    }
    Vec2 icon(int k) { return xray()->scenePoint(xray()->icons[k]); }
    void takeTool(int k) {
        down(icon(k));
        frames(1);
    }
    static int starsShown() {
        int n = 0;
        for (ZavImage* s : xray()->star) n += s->isVisible();
        return n;
    }
    void waitResting() {
        waitUntil([] { return xray()->normalAllowed == 1; });
    }

    // --- Tool flows -------------------------------------------------------------------------------------
    // The finger point that puts the needle's hit box on the chest target.
    Vec2 needleFinger() { return xray()->chestTarget->getPosition() - zav::designPoint(100, -330); }
    // The plunger's centre in scene points.
    Vec2 plungerPoint() {
        XrayView* s = xray();
        return s->injectionLayer->convertToWorldSpace(centre(s->injectionPlunger->boundingBox()));
    }
    void injectionIntoArm() {
        waitResting();
        takeTool(0);
        slide(icon(0), needleFinger());
        rub(needleFinger(), pad_ * 3);
        up(needleFinger());
        frames(1);
    }
    void finishInjection() {
        injectionIntoArm();
        tap(plungerPoint());
        wait(1.6);
    }
    void finishStethoscope() {
        XrayView* s = xray();
        takeTool(1);
        const Vec2 chest = zav::designPoint(500, 299);
        slide(icon(1), chest);
        up(chest);
        frames(1);
        tap(s->chestTarget->getPosition());
        wait(0.6);
    }
    void finishHotBag() {
        XrayView* s = xray();
        takeTool(2);
        const Vec2 head = s->scenePoint(s->plasterOnMonster);
        slide(icon(2), head);
        up(head);
        frames(1);
        tap(centre(s->sceneBox(s->hotBagOnMonster)));
        wait(0.6);
    }
    // The x-ray picked and arrived (1.6 s: the close button works).
    void pickXray() {
        tap(icon(3));
        wait(1.6);
    }
    // Holds the knob and steers towards the fracture marker axis by axis until the screen is on it (or
    // max frames); lifts the finger.
    bool steerToFracture(int max = 300) {
        XrayView* s = xray();
        const Vec2 c = s->joystickCentre;
        down(c);
        frames(1);
        Vec2 at = c;
        for (int i = 0; i < max && s->toolState == 51; ++i) {
            const Vec2 d = s->fractureTarget->getPosition() - s->xrayScreen->getPosition();
            Vec2 dir{0, 0};
            if (std::fabs(d.x) > 8) {
                dir.x = d.x > 0 ? 1.f : -1.f;
            } else {
                dir.y = d.y > 0 ? 1.f : -1.f;
            }
            const Vec2 want = c + dir * 30;
            if (want.x != at.x || want.y != at.y) {
                at = want;
                move(at);
            }
            frames(1);
        }
        up(at);
        frames(1);
        return s->toolState == 200;
    }
    // The whole x-ray with plaster i (1..9): steered onto the marker, the plaster tapped, the machine gone.
    void finishXray(int plaster = 5) {
        pickXray();
        ASSERT_TRUE(steerToFracture());
        wait(0.6);
        tap(plasterPoint(plaster));
        wait(2.2);
    }
    Vec2 plasterPoint(int i) { return xray()->plasters[i - 1]->getPosition(); }
    // The finger point that puts the tube's nozzle on p.
    static Vec2 tubeFingerFor(Vec2 p) { return p - zav::designPoint(40, -95); }
    void finishTube() {
        XrayView* s = xray();
        takeTool(4);
        const Vec2 p = tubeFingerFor(s->bruiseArea->getPosition());
        slide(icon(4), p);
        rubUntil(p, [&] { return !s->bruise->isVisible(); });
        up(p);
        wait(0.6);
    }
    Vec2 spoonFinger() { return xray()->spoon->getPosition() + zav::designPoint(60, 60); }
    void finishMedicine() {
        takeTool(5);
        waitResting();  // the pick's look at the bottle is an expression too
        slide(icon(5), spoonFinger());
        rub(spoonFinger(), pad_ * 3);
        up(spoonFinger());
        wait(1.6);
    }
    void playAll() {
        note("injection: needle into the arm while the monster rests, then tap the plunger");
        finishInjection();
        note("stethoscope: onto the chest, then tap the chest");
        finishStethoscope();
        note("hot bag: onto the head, then tap the bag");
        finishHotBag();
        note("x-ray: steer the screen onto the crack with the joystick, then choose a plaster");
        finishXray();
        note("ointment: squeeze the tube on the bruise until it is gone");
        finishTube();
        note("medicine: pour into the spoon while the monster rests");
        finishMedicine();
        wait(2);
    }
};

}  // namespace phase3test
