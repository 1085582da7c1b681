#pragma once
// The toolkit demo's one scene: the four touch menus side by side with the sliding colour layer, over a
// gesture layer that counts every touch it hears (the menus and the sliding layer do not swallow).
//
// Left column, top to bottom: ZavMenuPanel (fires on lift), ZavMoveMenu and ZavBeganMenu (fire as the
// finger lands, once, even if it slides off). Middle: a MenuPanel column over its band (design y 150 to
// 700, shaded): its top and bottom items straddle the band's edges, so lifting on their outer halves fires
// nothing. Right: a vertical SlidingLayer of twelve rows (left, centre and right aligned) to drag, fling
// and pull past either end; a tap on a row flashes it. A status line shows the counts and
// TAG_IS_TOUCH_ENABLED.

#include <array>
#include <cstdint>
#include <string>

#include "game/input/XTLayer.h"
#include "stage/nodes/Label.h"
#include "stage/nodes/Scene.h"

class MenuPanel;
class SlidingLayer;
class ZavMoveMenu;

namespace toolkitdemo {

class ToolkitDemoLayer : public XTLayer {
  public:
    STAGE_CREATE_FUNC(ToolkitDemoLayer)
    static stage::Scene* scene();  // a new scene holding a new ToolkitDemoLayer (autoreleased)
    bool init() override;

    void xtTouchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    // A touch ending on a row of the sliding layer counts as a row tap only when the layer's flag says
    // it was a tap, not a drag (the layer has seen the end first: targeted handlers come first).
    void xtTouchesEnded(const stage::TouchSet& touches, stage::Event* event) override;
    std::string className() const override { return "ToolkitDemoLayer"; }

    // What the demo has seen; the menus are counted in the order listed above.
    enum Menu { ZavMenuPanelRow = 0, ZavMoveMenuRow, ZavBeganMenuRow, MenuPanelColumn, kMenus };
    int fired(Menu m) const { return fired_[m]; }
    int heard() const { return heard_; }
    SlidingLayer* slidingLayer() const { return sliding_; }
    int slidingRowTaps() const { return rowTaps_; }

    // Window points of the demo's pieces, for the scripted tour.
    static constexpr float kRowX[2] = {40, 100};
    static constexpr float kRowY[3] = {390, 270, 150};
    static constexpr float kPanelX = 165;
    static constexpr float kPanelY[3] = {345, 210, 75};

  private:
    void addRow(Menu m, const char* title, float y);
    void onItem(Menu m, const char* what);
    void refresh();
    void update(float dt) override;

    std::array<int, kMenus> fired_{};
    std::array<stage::Label*, kMenus> counters_{};
    stage::Label* status_ = nullptr;
    SlidingLayer* sliding_ = nullptr;
    int heard_ = 0;
    int rowTaps_ = 0;
    int shownFlag_ = -1;
};

}  // namespace toolkitdemo
