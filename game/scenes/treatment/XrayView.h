#pragma once
// XrayView: the third and last treatment scene. The monster arrives with a bruise on its face and a cracked
// bone that only the x-ray shows; six tools from the frame's box treat it: injection, stethoscope, hot bag,
// x-ray, ointment tube and medicine. The sixth star plays the phase's final particle; the paint button (top
// right) leaves for the drawing studio at any moment with a snapshot of the scene.
//
// Tool states (toolState, see TreatmentFrame): 1 injection, 2 stethoscope, 3 hot bag, 5 ointment tube,
// 6 medicine in hand (also while the injection, stethoscope or hot bag sits on the monster waiting for its
// finishing tap); 4 x-ray just picked (never persists); 10 a tool flying back; 51 x-ray steering; 100 x-ray
// closing; 200 x-ray on the fracture, plaster choice open.
//
// The x-ray: the machine slides in with its screen; every frame xrayTexture (z 2, over the monster) is
// redrawn with the background, the monster, the blanket and the hand, and the screen is stamped into it with
// the blend (zero, one minus source alpha), which cuts a transparent hole of the screen's shape: the
// skeleton (z 1, under the texture) shows only through the screen. The joystick steers the machine 10 points
// a frame; a step that would leave the travel range (design x 290..650, y 420..680, 880 for monster 2) is
// refused whole. The screen's centre in the fracture marker's box opens the plaster choice.
//
// The snapshot: call_paint_method renders the running scene without the paint button and the tool box into
// a window-size render texture and saves it as "Image_Save.png" (RGB, 320 x 480) in the writable directory:
// a temporary file in the same directory, synced, renamed over the old one, the directory synced, so a crash
// leaves the old complete file or the new one; temporary files left by such a crash are removed at the next
// snapshot. A failed save is logged (the stale file is removed so the studio shows its default drawing) and
// the studio opens all the same. The scene's looping tool sounds stop as it leaves.
//
// Layout in design positions (768 x 1024) converted where used; members are plain references owned by the
// scene graph. Every scheduled method takes the elapsed seconds and ignores it.

#include <string>

#include "game/scenes/treatment/TreatmentFrame.h"

namespace stage {
class ProgressTimer;
class RenderTexture;
class Scene;
}  // namespace stage

class XrayView : public TreatmentFrame {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one XrayView; null on failure
    STAGE_CREATE_FUNC(XrayView)
    bool init() override;
    std::string className() const override { return "XrayView"; }
    static const TreatmentTable& phaseTable();
    // The snapshot's file name in the writable directory.
    static constexpr const char* kSnapshotFile = "Image_Save.png";
    // Where the x-ray screen and machine wait (design x, y): past the right edge of the widest screen the
    // scenes' art covers (design x 816 at 3:4) by more than the machine's half width.
    static constexpr float kMachineAwayX = 1100, kMachineAwayY = 384;

    // --- Touches ----------------------------------------------------------------------------------------
    void xtTouchesBegan(stage::Vec2 position) override;  // paint button first, then the frame
    void xtTouchesMoved(stage::Vec2 position) override;
    void xtTouchesEnded(stage::Vec2 position) override;
    void xtDoubleTapGesture(stage::Vec2 position) override;  // logs touchPoint

    // --- Tool steps ------------------------------------------------------------------------------------
    void inj_end(float dt = 0);          // 1.0 s after the plunger tap: the syringe goes back
    void heart_enter();                  // the heart monitor pops up
    void heart_exit();                   // the heart monitor shrinks away
    void oinment(float dt = 0);          // one squeeze sound, at most every 0.4 s
    void medicine_finish(float dt = 0);  // 1.0 s after the spoon: the bottle goes back from (242, 292)
    void scaler();                       // the step arrows bob forever
    void last_part();

    // --- X-ray ------------------------------------------------------------------------------------------
    void pickXray();
    void xray_start(float dt = 0);  // the machine slides in
    void xray_open(float dt = 0);   // the skeleton shows; xray_view every frame
    void xray_view(float dt = 0);
    void clear_texture();  // the reveal: the skeleton shown through the screen's picture (its mask)
    void draw_taxture();   // nothing more to draw: the reveal is part of the frame
    void xray_set(float dt = 0);  // the close button and a new pick work again
    void xray_end(float dt = 0);
    void joy_in();
    void joy_out();
    void flying(float dt = 0);  // every 0.01 s: one step of the machine while the knob is held
    void plaster_in(float dt = 0);
    void plaster_out(float dt = 0);
    // Chooses the joystick velocity for a touch t (window points) from the zones around c with radius r;
    // false (velocity unchanged) when no zone holds t. Each velocity component is -5, 0 or 5.
    static bool joystickZone(stage::Vec2 c, float r, stage::Vec2 t, stage::Vec2& velocity);
    // Area of the triangle by Heron's formula (sides in double precision, rounded to float).
    static float HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3);
    // Whether (px, py) lies in the triangle, its edges included.
    static bool TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3, float px,
                                float py);
    // Renders the scene for the studio, saves the snapshot and opens the studio at once. Scheduled with delay
    // 0 by a touch on the paint button.
    void call_paint_method(float dt = 0);
    // The snapshot path in the writable directory.
    static std::string snapshotPath();

    // --- Frame hooks ------------------------------------------------------------------------------------
    void addFaceDecorations() override;  // bruise; its hit area, the spoon and the syrup on the scene
    void addBeforeLips() override;       // the plaster on the monster (hidden: the hot bag's target)
    bool pickTool(int k) override;
    void toolVoice(int k) override;  // injection, stethoscope, hot bag and medicine
    void toolTaken(int k) override;
    void toolBegan() override;
    void toolMoved() override;
    void toolEnded() override;
    bool menuReturnsOnTouchEnd() const override { return toolState <= 50; }
    void sixthCelebration() override;
    void stopToolSounds() override;
    stage::Scene* sceneFor(MenuRole role) override;

    // --- Scene state --------------------------------------------------------------------------------------
    int injectionStep = 0;  // 0 free; 1 needle in the arm, waiting for the plunger tap; 2 plunger pressed
    int stethoscopeStep = 0;
    int hotBagStep = 0;
    int medicineStep = 0;
    int xrayLock = 0;  // 1 from the x-ray pick until 1.5 s later
    int xraySoundOn = 0;
    bool joystickGrabbed = false;
    bool xrayArrived = false;  // the screen's slide-in is over (xray_open): till then steering moves nothing
    stage::Vec2 joystickCentre;
    float joystickRadius = 0;
    stage::Vec2 joystickVelocity;  // half a step per tick, points
    unsigned xraySound = 0, squeezeSound = 0, cryingSound = 0, heartbeatSound = 0;
    // A finished tool's star comes from the frame's giveStarLater, on a timer of that tool's own.

    // --- Pictures ---------------------------------------------------------------------------------------
    ZavImage* background = nullptr;
    ZavImage* bruise = nullptr;      // on the face
    ZavImage* bruiseArea = nullptr;  // hidden, on the scene: the ointment's hit area
    ZavImage* spoon = nullptr;
    stage::ProgressTimer* spoonMedicine = nullptr;
    ZavImage* plasterOnMonster = nullptr;
    stage::ParticleSystem* hotBagParticle = nullptr;
    stage::ParticleSystem* tubeParticle = nullptr;
    ZavImage* hotBagOnMonster = nullptr;
    ZavImage* blanket = nullptr;
    ZavImage* stethoscope = nullptr;  // the drag sprites
    ZavImage* hotBag = nullptr;
    ZavImage* tube = nullptr;
    ZavImage* medicine = nullptr;
    ZavImage* heartMonitor = nullptr;
    ZavImage* heartbeatFrames = nullptr;
    ZavLayer* injectionLayer = nullptr;
    ZavImage* injectionPlunger = nullptr;
    ZavImage* injectionBarrel = nullptr;
    ZavImage* injectionPart3 = nullptr;
    stage::ProgressTimer* injectionFluid = nullptr;
    ZavImage* injectionGlass = nullptr;
    ZavImage* injectionLabel = nullptr;
    ZavImage* injectionNeedle = nullptr;
    ZavImage* chestTarget = nullptr;  // hidden: the injection's and the stethoscope's target
    ZavImage* needleTip = nullptr;    // hidden: the injection's hit box
    ZavImage* xrayScreen = nullptr;
    ZavImage* xrayMachine = nullptr;
    ZavImage* fractureTarget = nullptr;  // hidden
    ZavImage* skeleton = nullptr;
    ZavImage* joystickBase = nullptr;
    ZavImage* joystickArrows = nullptr;
    ZavImage* joystickKnob = nullptr;
    ZavImage* xrayCloseButton = nullptr;
    stage::RenderTexture* xrayTexture = nullptr;  // null without a drawing surface
    ZavLayer* plasterPanelLayer = nullptr;
    ZavImage* darkOverlay = nullptr;
    ZavImage* plasterPanel = nullptr;
    ZavImage* plasters[9] = {};
    stage::ParticleSystem* tearsLeft = nullptr;
    stage::ParticleSystem* tearsRight = nullptr;
    ZavImage* stepArrows[3] = {};
    ZavImage* paintButton = nullptr;
    stage::ParticleSystem* finalParticle = nullptr;

  protected:
    XrayView();

  private:
    void buildTools();
    void buildXray();
    void injectionMoved();
    void stethoscopeMoved();
    void hotBagMoved();
    void steer();
    void tubeMoved();
    void medicineMoved();
    void plasterTapped();
    void closeXray();
    void menuOpacity(int opacity);
    void mouthChange(int frame);
    void stopSqueezing();
    void releaseJoystick();
    void
    stretchMachine();  // the screen and the machine at design scaleX 1 and scaleY 1  // the knob back to the
                       // centre, not held, no velocity  // the squeeze sound and the one still pending
    void popStepArrow(int i);
    void shrinkStepArrow(int i);

    bool painting_ = false;  // the studio is on its way
};
