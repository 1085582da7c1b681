#pragma once
// PhasePlaceholder: a plain stand-in for treatment phase 1, shown after the selection while that scene is
// not in the game yet. It names the chosen monster; a touch or the back key returns to the selection.

#include <string>

#include "game/input/XTLayer.h"

namespace stage {
class Scene;
}

class PhasePlaceholder : public XTLayer {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one PhasePlaceholder; null on failure
    STAGE_CREATE_FUNC(PhasePlaceholder)
    bool init() override;
    std::string className() const override { return "PhasePlaceholder"; }

    void xtTouchesBegan(stage::Vec2 position) override;  // back to the selection
    void keyBackClicked() override;                      // back to the selection

  protected:
    PhasePlaceholder() = default;
};
