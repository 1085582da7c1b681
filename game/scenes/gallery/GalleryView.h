#pragma once
// GalleryView: the child's kept drawings (GalleryStore), reached from the title's gallery button.
//
// Over the title's backdrop: the back arrow (top left, as on the selection) and, newest first, one framed
// thumbnail a drawing in a horizontal paging strip (ZavScroll) across the middle of the screen; a tap on one
// opens it in the studio (Design::sceneWithDrawing) to paint on further. With nothing kept yet an empty
// easel stands in the strip's place. A drawing that cannot be read is left out (GalleryStore logs it). The
// back arrow and the back key lead to the title at once.
//
// Units: window points (y up) unless a name says design. Nodes are owned by the scene graph.

#include <string>
#include <vector>

#include "game/toolkit/ZavImage.h"
#include "stage/nodes/Layer.h"

namespace stage {
class Scene;
}
class ZavScroll;

class GalleryView : public stage::Layer {
  public:
    static stage::Scene* scene();  // a new autoreleased scene holding one GalleryView; null on failure
    STAGE_CREATE_FUNC(GalleryView)
    bool init() override;
    std::string className() const override { return "GalleryView"; }

    void Drawing_Touch(stage::Ref* item);  // a thumbnail: its drawing in the studio
    void touchesBegan(const stage::TouchSet& touches, stage::Event* event) override;
    void keyBackClicked() override;  // the title at once

    static constexpr int kFirstDrawingTag = 5001;  // thumbnail k (from 0, newest first) has 5001 + k

    // Scene state, read by tests and state dumps.
    ZavImage* background = nullptr;
    ZavImage* backButton = nullptr;
    ZavImage* emptyEasel = nullptr;  // shown when nothing is kept
    ZavScroll* strip = nullptr;      // null when nothing is kept
    std::vector<std::string> shown;  // full paths of the thumbnails, in strip order

  protected:
    GalleryView() = default;

  private:
    void goHome();
    bool leaving_ = false;
};
