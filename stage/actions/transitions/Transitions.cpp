/*
 * Maps a numeric kind to one of the transition classes and the arguments that select its variant.
 * Several kinds share a class and differ only in a direction, axis, edge, style or flag, so the
 * effects themselves live in those classes.
 */
#include "stage/actions/transitions/Transitions.h"

#include "stage/base/Log.h"
#include "stage/actions/transitions/TransitionFade.h"
#include "stage/actions/transitions/TransitionFlip.h"
#include "stage/actions/transitions/TransitionMove.h"
#include "stage/actions/transitions/TransitionTiles.h"
#include "stage/actions/transitions/TransitionWipe.h"

namespace stage {

TransitionScene* createTransition(int kind, float duration, Scene* in) {
    // Tested before the switch, so a missing scene is logged as an error with its kind, even for
    // kind 15 or an unknown one.
    if (!in) {
        logError("TRANSITION: kind %d without an incoming scene", kind);
        return nullptr;
    }
    using D = TileFadeDirection;
    // The numbers are the game's own codes, so a case must keep its number. A new kind also needs
    // kTransitionKindCount raised, as nothing here ties the count to the cases.
    switch (kind) {
        case 0: return TransitionCrossFade::create(duration, in);
        case 1: return TransitionFadeColour::create(duration, in);
        case 2: return TransitionTilesFade::create(duration, in, D::TowardsBottomLeft);
        case 3: return TransitionTilesFade::create(duration, in, D::Down);
        case 4: return TransitionTilesFade::create(duration, in, D::TowardsTopRight);
        case 5: return TransitionTilesFade::create(duration, in, D::Up);
        case 6: return TransitionFlip::create(duration, in, FlipAxis::Diagonal);
        case 7: return TransitionFlip::create(duration, in, FlipAxis::Horizontal);
        case 8: return TransitionFlip::create(duration, in, FlipAxis::Vertical);
        case 9: return TransitionZoom::create(duration, in, TransitionZoom::Style::ZoomJump);
        // The edges run bottom, left, right, top, and kinds 24 to 27 repeat that order: kind 11
        // moves in from the left and kind 25, 14 higher, slides in from the left.
        case 10: return TransitionMoveIn::create(duration, in, Edge::Bottom);
        case 11: return TransitionMoveIn::create(duration, in, Edge::Left);
        case 12: return TransitionMoveIn::create(duration, in, Edge::Right);
        case 13: return TransitionMoveIn::create(duration, in, Edge::Top);
        case 14: return TransitionPageTurn::create(duration, in);
        // Has its own case so that this known code returns null without the unknown-kind warning
        // below.
        case 15: return nullptr;   // the base of the wipes, no effect of its own
        case 16: return TransitionWipe::create(duration, in, WipeStyle::Horizontal);
        case 17: return TransitionWipe::create(duration, in, WipeStyle::GrowFromCentre);
        case 18: return TransitionWipe::create(duration, in, WipeStyle::ShrinkToCentre);
        case 19: return TransitionWipe::create(duration, in, WipeStyle::RadialCounterClockwise);
        case 20: return TransitionWipe::create(duration, in, WipeStyle::RadialClockwise);
        case 21: return TransitionWipe::create(duration, in, WipeStyle::Vertical);
        case 22: return TransitionZoom::create(duration, in, TransitionZoom::Style::SpinZoom);
        case 23: return TransitionZoom::create(duration, in, TransitionZoom::Style::ShrinkGrow);
        // The trailing true turns the move-in into a slide-in; kinds 10 to 13 leave it at its
        // default.
        case 24: return TransitionMoveIn::create(duration, in, Edge::Bottom, true);
        case 25: return TransitionMoveIn::create(duration, in, Edge::Left, true);
        case 26: return TransitionMoveIn::create(duration, in, Edge::Right, true);
        case 27: return TransitionMoveIn::create(duration, in, Edge::Top, true);
        // The flag means rows, so false splits the scene into columns.
        case 28: return TransitionSplit::create(duration, in, false);
        case 29: return TransitionSplit::create(duration, in, true);
        case 30: return TransitionTurnOffTiles::create(duration, in);
        // The same three axes in the same order as kinds 6 to 8, with true adding the zoom.
        case 31: return TransitionFlip::create(duration, in, FlipAxis::Diagonal, true);
        case 32: return TransitionFlip::create(duration, in, FlipAxis::Horizontal, true);
        case 33: return TransitionFlip::create(duration, in, FlipAxis::Vertical, true);
        // Negative codes end here too. Callers must handle the null.
        default:
            logWarning("TRANSITION: unknown kind %d", kind);
            return nullptr;
    }
}

}  // namespace stage
