#pragma once
// The demo's one scene layer: a coloured background, a row of squares that a timer walks across the
// screen, a pulsing square driven by update(), and touch and back-key counters.

#include <cstdint>
#include <vector>

#include "stage/nodes/LayerColor.h"
#include "stage/nodes/Scene.h"

namespace demo {

class DemoLayer : public stage::Layer {
  public:
    STAGE_CREATE_FUNC(DemoLayer)
    static stage::Scene* scene();  // a new scene holding a new DemoLayer (autoreleased)
    bool init() override;

    void step(float dt);             // timer: moves the squares on
    void update(float dt) override;  // every frame: pulses the centre square

    void touchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    void touchesEnded(const stage::TouchSet& touches, stage::Event* event) override;
    void keyBackClicked() override;

    uint32_t steps() const { return steps_; }
    uint32_t touches() const { return touches_; }
    uint32_t backKeys() const { return backKeys_; }
    float elapsed() const { return elapsed_; }

  private:
    std::vector<stage::LayerColor*> squares_;  // owned by the scene graph
    stage::LayerColor* pulse_ = nullptr;
    uint32_t steps_ = 0;
    uint32_t touches_ = 0;
    uint32_t backKeys_ = 0;
    float elapsed_ = 0;
};

}  // namespace demo
