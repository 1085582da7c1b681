#pragma once
// SelectView: the choice of one of four monster patients.
//
// Four character buttons drop in on the right; the chosen monster's large picture slides in on the left
// with a sparkle and a sound, and choosing another slides the old one out to the right and the new one in.
// The choice goes to `all_character` at once. Next (or a touch on the monster's large picture) leads to
// treatment phase 1 and back to the title, each after a short delay with the tiles fade; the back key
// returns to the title at once, even in the middle of a slide. The scene hands the advertising request to
// the platform's open-URL operation when it is built. Positions are design positions (game/toolkit/
// ZavDesign.h); every scheduled callback takes the elapsed seconds (ignored).

#include <string>

#include "game/input/XTLayer.h"
#include "game/toolkit/ZavImage.h"
#include "stage/base/Geometry.h"

namespace stage {
class Scene;
class ParticleSystem;
}  // namespace stage

class SelectView : public XTLayer {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one SelectView; null on failure
    STAGE_CREATE_FUNC(SelectView)
    bool init() override;  // the set-up: advertising request, pictures, timers, the shown monster slides in
    std::string className() const override { return "SelectView"; }

    void character_entry(float dt);  // one-shot 0.5 s after set-up: the four buttons drop in
    void character_mover();          // the current monster slides in, then Sel_particle()
    void Sel_particle();             // "Shoe Change.m4a" and a gold sparkle at the chosen button
    void character_out();            // the current monster slides out to the right
    void set_back(float dt);         // one-shot 1.1 s after a choice: parks the previous monster, busy = 0
    void button_effect(float dt);    // repeating: one random button wiggles
    void next_view(float dt);        // one-shot: treatment phase 1 with the tiles fade
    void back_to_main(float dt);     // one-shot: the title with the tiles fade

    // Touches (window points) and the back key.
    void xtTouchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    void xtTouchesMoved(const stage::TouchSet& touches, stage::Event* event) override;
    void xtTouchesEnded(const stage::TouchSet& touches, stage::Event* event) override;
    void xtDoubleTapGesture(stage::Vec2 position) override;
    void keyBackClicked() override;  // the title at once, without a transition

    // Scene state, read by tests and state dumps. Nodes are owned by the scene graph; the arrays are
    // indexed by monster 1..4 (slot 0 stays null).
    ZavImage* background = nullptr;
    ZavImage* characterPreviews[5] = {};
    ZavImage* characterButtons[5] = {};
    ZavImage* nextButton = nullptr;
    ZavImage* backButton = nullptr;
    ZavImage* continueArea = nullptr;                    // invisible; its box also leads on
    stage::ParticleSystem* selectionParticle = nullptr;  // the last sparkle (this scene holds a reference)
    int currentCharacter = 0;                            // the shown monster, 1..4 (mirrors all_character)
    int previousCharacter = 0;                           // the monster being sent away
    int busy = 0;         // 1 while a choice or a navigation is under way: touches are ignored
    int wiggleIndex = 0;  // the button of the last idle wiggle
    stage::Vec2 lastTouchPoint;

  protected:
    SelectView() = default;
    ~SelectView() override;

  private:
    bool readTouch(const stage::TouchSet& touches);  // lastTouchPoint from the set's first touch
    void logTouchPoint() const;                      // x and y with "%f" each
    void choose(int character);                      // the old monster out, the new one in
};
