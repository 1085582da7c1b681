#pragma once
// Scene transitions that move or scale whole scenes.
//
// TransitionMoveIn: the incoming scene moves in from an edge over the outgoing one.
// TransitionSlideIn: the incoming scene slides in from an edge and pushes the outgoing one out.
// TransitionZoomJump: the outgoing scene shrinks and jumps away, then the incoming one jumps in and grows.
// TransitionSpinZoom: the outgoing scene spins while it shrinks away, then the incoming one spins in.
// TransitionShrinkGrow: the outgoing scene shrinks while the incoming one grows over it.

#include "stage/actions/transitions/EffectTransition.h"

namespace stage {

enum class Edge { Bottom, Left, Right, Top };

class TransitionMoveIn : public EffectTransition {
public:
    static TransitionMoveIn* create(float duration, Scene* in, Edge from, bool pushOut = false);
    Edge getEdge() const { return edge_; }
    bool isPushingOut() const { return push_; }
    const char* typeName() const override { return push_ ? "TransitionSlideIn" : "TransitionMoveIn"; }

protected:
    void onProgress(float t) override;

private:
    Edge edge_ = Edge::Left;
    bool push_ = false;
};

class TransitionZoom : public EffectTransition {
public:
    enum class Style { ZoomJump, SpinZoom, ShrinkGrow };
    static TransitionZoom* create(float duration, Scene* in, Style style);
    Style getStyle() const { return style_; }
    const char* typeName() const override { return "TransitionZoom"; }

protected:
    void onProgress(float t) override;

private:
    Style style_ = Style::ZoomJump;
};

}  // namespace stage
