#pragma once
// PLACEHOLDER title scene, standing in until the real title scene replaces these two files.
//
// It does to the process-wide globals what the real title's set-up does (all_sound 3 becomes 1,
// all_character = 1), enables touches, and shows the background picture "Main_BG.png" when it exists.

#include "game/input/XTLayer.h"

namespace stage {
class Scene;
}

class MainView : public XTLayer {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one MainView; null on failure
    STAGE_CREATE_FUNC(MainView)
    bool init() override;
    std::string className() const override { return "MainView"; }

  protected:
    MainView() = default;
};
