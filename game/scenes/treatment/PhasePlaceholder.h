#pragma once
// NextPhasePlaceholder: a stand-in for a scene the game does not have yet (the phase-2 treatment while it is
// being written). It says which scene is missing; a tap leads home with the game's tiles fade, the back key
// at once. A log line names the missing scene each time one is built.

#include <string>

#include "game/input/XTLayer.h"

namespace stage {
class Scene;
}

class NextPhasePlaceholder : public XTLayer {
  public:
    // A new autoreleased scene holding one placeholder for the named scene; null on failure.
    static stage::Scene* scene(const std::string& missing);
    STAGE_CREATE_FUNC(NextPhasePlaceholder)
    bool init() override;
    std::string className() const override { return "NextPhasePlaceholder"; }

    void xtTouchesBegan(stage::Vec2 position) override;  // home, once
    void keyBackClicked() override;                      // home at once

    std::string missing;  // what this placeholder stands for

  protected:
    NextPhasePlaceholder() = default;

  private:
    bool leaving_ = false;
};
