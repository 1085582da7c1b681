#pragma once
// BandageView: the second treatment scene. The monster lies under its blanket with a bleeding scrape on its
// face; five tools from the frame's box treat it (oxygen mask, blood bottle, ECG monitor, electric shock
// machine, cotton), and once the cotton has cleaned the scrape a chooser of twelve band-aids opens by itself.
// Five stars and the band-aid make six completions; the sixth makes the menu's next item pulse.
//
// Tool states (toolState, see TreatmentFrame): 1..5 the tool in hand, or attached while maskOn, ecgOn or
// shockOn is 1 (then the box refuses every icon until the attached tool is tapped off); 10 flying back;
// 50 the bottle hangs on its hook for the 5 s transfusion; 101 the band-aid chooser is open.
// The mask stays left of design x 504 and goes on where the finger touches the face; the electrode goes on
// when its pad covers the chest point; the shock machine attaches at the chest only while the monster rests.
// The cotton moves the blood from the two drops into itself one opacity step per move over the scrape (225
// moves from 255 to 30, kept across lifts); the next move finds the scrape clean and the chooser opens 0.4 s
// later. A finished tool may be used again: it earns no second star and no completion.
// Every looping tool sound stops with its tool, and the back key and the menu stop them all.
//
// Layout in design positions (768 x 1024) converted where used; members are plain references owned by the
// scene graph. Every scheduled method takes the elapsed seconds and ignores it.

#include <string>

#include "game/scenes/treatment/TreatmentFrame.h"

namespace stage {
class ParticleSystem;
class ProgressTimer;
class Scene;
}  // namespace stage

class BandageView : public TreatmentFrame {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one BandageView; null on failure
    STAGE_CREATE_FUNC(BandageView)
    bool init() override;
    std::string className() const override { return "BandageView"; }
    // The table the frame is built with (icons, voices, menu, indicator points).
    static const TreatmentTable& phaseTable();

    // --- Scene steps ----------------------------------------------------------------------------------
    void scaler();                    // the check arrows bob for ever
    void ecg_animaiton();             // the monitor's trace runs for ever
    void blooding(float dt = 0);      // the transfusion is over: the bottle flies home with a full bar
    void bandaid_open(float dt = 0);  // the chooser opens (toolState 101)
    void band_layer_close();          // the chooser folds away (toolState 0)

    // --- Frame hooks ---------------------------------------------------------------------------------------
    void addFaceDecorations() override;  // the scrape, its hidden band-aid and the blood drops
    void toolTaken(int k) override;
    bool toolPickable(int k) const override;
    void toolBegan() override;
    void toolMoved() override;
    void toolEnded() override;
    bool holdsIdleTimer() const override { return maskOn == 1 || ecgOn == 1 || shockOn == 1; }
    void stopToolSounds() override;
    stage::Scene* sceneFor(MenuRole role) override;
    stage::Vec2 starBurstPoint() const override;  // on the band-aid's place
    void xtDoubleTapGesture(stage::Vec2 position) override;

    // --- Tool state ---------------------------------------------------------------------------------------
    int maskOn = 0;  // 1 while that tool stays attached to the monster
    int ecgOn = 0;
    int shockOn = 0;
    int cottonSoundOn = 0;     // 1 while the cotton's rubbing loop plays
    int chooserPending = 0;    // 1 from the clean scrape until the chooser opens: the box is closed
    unsigned maskSoundId = 0;  // effect ids of the tool sounds
    unsigned bottleSoundId = 0;
    unsigned ecgSoundId = 0;
    unsigned shockSoundId = 0;
    unsigned cottonSoundId = 0;

    // --- Scene objects (plain references) --------------------------------------------------------------
    ZavImage* background = nullptr;
    ZavImage* injury = nullptr;           // the scrape, on faceLayer
    ZavImage* bandageOnInjury = nullptr;  // the chosen band-aid over it; hidden until chosen
    ZavImage* bloodDrops[2] = {};
    ZavImage* checkArrows[3] = {};  // point at the attached mask, electrode, shock machine
    stage::ParticleSystem* maskParticles[2] = {};
    ZavLayer* bottleLayer = nullptr;  // the bottle as carried and hung
    stage::ProgressTimer* bloodLevelBar = nullptr;
    ZavImage* bottleHandle = nullptr;
    ZavImage* bottleProbe = nullptr;  // hidden: its box at the finger must touch the hook
    ZavImage* bottleHook = nullptr;
    ZavImage* chestMarker = nullptr;  // hidden: the chest point and box of the electrode and the machine
    ZavLayer* shockLayer = nullptr;   // the shock machine as carried and attached
    ZavImage* shockBody = nullptr;    // tapped (in shockLayer's space) to take the machine off
    stage::ParticleSystem* wireTailParticle = nullptr;
    ZavImage* blanket = nullptr;
    ZavImage* ecgMonitor = nullptr;
    ZavImage* mask = nullptr;               // the mask in the finger (dragSprite 0)
    ZavImage* electrode = nullptr;          // dragSprite 2
    ZavImage* cotton = nullptr;             // dragSprite 4
    ZavImage* cottonBlood = nullptr;        // the blood taken up, on the cotton in the finger
    ZavImage* cottonButtonBlood = nullptr;  // the same on the cotton flying back
    ZavImage* faceMask = nullptr;           // the mask on the face, on faceLayer
    ZavLayer* bandagePanelLayer = nullptr;
    ZavImage* dimmer = nullptr;
    ZavImage* chooserPanel = nullptr;
    ZavImage* bandageChoices[12] = {};

  protected:
    BandageView();

  private:
    void buildScene();
    void buildChooser();
    void maskMoved();
    void bottleMoved();
    void ecgMoved();
    void shockMoved();
    void cottonMoved();
    void takeMaskOff();
    void takeEcgOff();
    void takeShockOff();
    void chooseBandage();
    void cottonLoop(bool on);
    void sendBackWithStar(int k);  // the tool in hand flies back; tool k's star award follows in 0.3 s
};
