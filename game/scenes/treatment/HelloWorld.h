#pragma once
// HelloWorld: the first treatment scene. The monster arrives dusty, with a boil, sore eyes, dirty teeth,
// long nails and two arrows stuck in it; six tools from the frame's box cure them: soap, ice pack, eye
// drops, tooth brush, nail cutter and plucker.
//
// Tool states (toolState, see TreatmentFrame): 1..6 the tool in hand; 10 flying back; 50 eye drops parked
// on an eye; 300 ice pack left in the skin view; 303 brush left in the teeth view; 305 nail cutter left in
// the nail view; 307 plucker holding an arrow. A touch on an engaged tool takes it again.
// Rubbing lowers a picture's opacity by a fixed step per touch move: a dust spot and the swelling by 2 down
// to 50 (the 104th move clears them), the germs by 1 down to 20 (236 moves).
// The soap rubs a dust spot when it covers the spot's hit point or touches its dirt as drawn on the face; the
// ice pack opens the skin view at its target point or on the drawn boil. The ice and brush loops (and the
// brush's bubbles) play only while a finger rubs, also with the tool engaged in its view.
// The next scene of the menu is the phase-2 scene.
//
// Layout in design positions (768 x 1024) converted where used; members are plain references owned by the
// scene graph. Every scheduled method takes the elapsed seconds and ignores it.

#include <string>

#include "game/scenes/treatment/TreatmentFrame.h"

namespace stage {
class Scene;
}

class HelloWorld : public TreatmentFrame {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one HelloWorld; null on failure
    STAGE_CREATE_FUNC(HelloWorld)
    bool init() override;
    std::string className() const override { return "HelloWorld"; }
    // The table the frame is built with (icons, voices, menu, indicator points).
    static const TreatmentTable& phaseTable();

    // --- Tool steps -------------------------------------------------------------------------------------
    void zooming();                       // skin view opens
    void zoom_in(float dt = 0);           // ice finished
    void nail_zoomOut();                  // nail view opens
    void nail_zoomIn(float dt = 0);       // nails finished
    void brush_zoom_in();                 // teeth view opens
    void brush_zoom_out(float dt = 0);    // brush finished
    void droping(float dt = 0);           // bottle back to its normal picture
    void drop_finish(float dt = 0);       // an eye treated: bottle back in the box; star when all eyes are
    void dish_entry();                    // the plate slides in
    void dish_exit();                     // the arrow lies on the plate; star when both are out
    void blood_particle(stage::Vec2 at);  // "blood_particle.plist" at a scene point

    // --- Frame hooks ---------------------------------------------------------------------------------------
    void addFaceDecorations() override;  // dust and boil on the face
    void addEyeDecorations() override;   // eye injuries
    void toolTaken(int k) override;
    bool toolUnfinished(int k) const override;
    void toolBegan() override;
    void toolMoved() override;
    void toolEnded() override;
    bool holdsIdleTimer() const override { return leftDrop == 1 || rightDrop == 1; }
    void stopToolSounds() override;
    stage::Scene* sceneFor(MenuRole role) override;

    // --- Tool state -----------------------------------------------------------------------------------
    int dustDone[5] = {};  // 0 dirty, 2 cleaned
    int dustCount = 0;
    int skinZoom = 0;  // 0 closed, 1 open, 3 finished (also nailZoom, teethZoom)
    int nailZoom = 0;
    int teethZoom = 0;
    int leftDrop = 0;  // 0 untreated, 1 bottle parked on it, 5 treated
    int rightDrop = 0;
    int dropCount = 0;
    int nailCut[4] = {};  // 0 long, 2 cut
    int nailCount = 0;
    int holdingArrow = 0;
    int arrowOneDone = 0;  // 0 in place, 2 pulled
    int arrowTwoDone = 0;
    bool soapLooping = false, iceLooping = false, brushLooping = false;
    unsigned soapSound = 0, iceSound = 0, brushSound = 0;
    stage::Vec2 nailPoint;

    // --- Pictures -------------------------------------------------------------------------------------
    ZavImage* background = nullptr;
    ZavImage* dust[5] = {};       // on the face
    ZavImage* dustPoint[5] = {};  // hidden, on the scene: only their positions count
    ZavImage* boil = nullptr;
    ZavImage* eyeInjuryLeft = nullptr;
    ZavImage* eyeInjuryRight = nullptr;  // null for monster 1
    stage::ParticleSystem* soapParticle = nullptr;
    stage::ParticleSystem* iceParticle = nullptr;
    stage::ParticleSystem* brushParticle = nullptr;
    ZavImage* blanket = nullptr;
    ZavImage* plate = nullptr;
    ZavImage* plateArrow = nullptr;
    ZavImage* wound[2] = {};
    ZavImage* arrow[2] = {};
    ZavImage* pluckedArrow = nullptr;
    ZavLayer* dropsLayer = nullptr;
    ZavImage* medicine = nullptr;
    ZavImage* drop = nullptr;
    ZavImage* glass = nullptr;
    ZavImage* bottle = nullptr;
    ZavImage* bottleHitBox = nullptr;
    ZavImage* soap = nullptr;
    ZavImage* icePack = nullptr;
    ZavImage* iceHitBox = nullptr;
    ZavImage* brush = nullptr;
    ZavImage* nailCutter = nullptr;
    ZavImage* plucker = nullptr;
    ZavImage* overlay = nullptr;
    ZavLayer* skinView = nullptr;
    ZavImage* swelling = nullptr;
    ZavLayer* nailView = nullptr;
    ZavImage* nails[4] = {};
    ZavImage* nailTips[4] = {};
    ZavImage* bladeHitBox = nullptr;
    ZavLayer* teethView = nullptr;
    ZavImage* teeth = nullptr;
    ZavImage* germs = nullptr;

  protected:
    HelloWorld();

  private:
    void buildLayout();
    void buildZoomViews();
    void openView(ZavLayer* view);
    void closeView(ZavLayer* view);
    void loop(bool on, bool& playing, unsigned& id, const char* file);
    void soapMoved();
    void iceMoved();
    void dropsMoved();
    void brushMoved();
    void nailMoved();
    void pluckerMoved();
    void pressBottle();
    void sendBack(int k);  // touch end of a tool that is not engaged
};
