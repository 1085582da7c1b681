#pragma once
// The 768 x 1024 portrait reference frame that every game layout is written in, and its conversion to
// window points (320 x 480 on every device).
//
// A design point (X, Y) is (winWidth / 768 * X, winHeight / 1024 * Y); a design scale s is the uniform scale
// s * (winWidth / 768 + winHeight / 1024) / 2; design scaleX / scaleY scale by one axis' ratio only.

#include "stage/base/Geometry.h"

namespace stage {
class Node;
}

namespace zav {

constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1024.0f;

stage::Size windowSize();                   // the director's window size in points
float designX(float x);                     // design x -> window points
float designY(float y);                     // design y -> window points
stage::Vec2 designPoint(float x, float y);  // design point -> window points
float designScale(float s);                 // uniform design scale -> scale factor
float designScaleX(float s);
float designScaleY(float s);

// A dimming or tint meant to cover the whole screen: the picture (anchored at its centre on the window's
// centre) is scaled up as far as it must to cover the director's visible rectangle, which reaches past the
// window on screens of another shape, and it is drawn past the clip beyond the scenes' art
// (stage::Node::setCoversSurface). A colour layer (anchored at its corner) is given the visible
// rectangle's place and size instead. A picture that covers it already keeps its scale. The scales of the
// node's parents count: a node scaled with its parent later is covered again once it hangs in it.
void coverScreen(stage::Node* node);
void coverScreenLayer(stage::Node* layer);

}  // namespace zav
