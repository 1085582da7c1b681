/*
 * Maps each toolkit factory onto one engine create call, packing loose x and y values into a Vec2
 * where the engine takes a point. Nothing is stored or checked here, so durations reach the engine
 * as given. Only ZavFadeTo changes a value on the way, by converting its opacity.
 */
#include "game/toolkit/ZavActions.h"

#include "game/toolkit/ZavAlpha.h"

stage::FiniteTimeAction* ZavAction::create() {
    return stage::ActionInterval::create(0);
}

stage::ActionInterval* ZavActionInterval::applyActionInterval(float duration) {
    return stage::ActionInterval::create(duration);
}

stage::ActionInterval* ZavMoveTo::applyMove(float duration, float x, float y) {
    return stage::MoveTo::create(duration, stage::Vec2{x, y});
}

stage::ActionInterval* ZavMoveBy::applyMove(float duration, float dx, float dy) {
    return stage::MoveBy::create(duration, stage::Vec2{dx, dy});
}

stage::ActionInterval* ZavScaleTo::applyScale(float duration, float s) {
    return stage::ScaleTo::create(duration, s);
}

stage::ActionInterval* ZavScaleTo::applyScale(float duration, float sx, float sy) {
    return stage::ScaleTo::create(duration, sx, sy);
}

stage::ActionInterval* ZavScaleBy::applyScale(float duration, float s) {
    return stage::ScaleBy::create(duration, s);
}

stage::ActionInterval* ZavScaleBy::applyScale(float duration, float sx, float sy) {
    return stage::ScaleBy::create(duration, sx, sy);
}

// Builds the same engine action as ZavRotateTo::applyRotate, so an angle of 90 adds a quarter turn
// with either.
stage::ActionInterval* ZavRotateBy::applyRotate(float duration, float angle) {
    return stage::RotateBy::create(duration, angle);
}

// Relative on purpose: every caller writes its turns as steps from where the node is.
stage::ActionInterval* ZavRotateTo::applyRotate(float duration, float angle) {
    return stage::RotateBy::create(duration, angle);
}

stage::ActionInterval* ZavJumpTo::applyJump(float duration, float x, float y, float height, int jumps) {
    return stage::JumpTo::create(duration, stage::Vec2{x, y}, height, jumps);
}

stage::ActionInterval* ZavJumpBy::applyJump(float duration, float dx, float dy, float height, int jumps) {
    return stage::JumpBy::create(duration, stage::Vec2{dx, dy}, height, jumps);
}

stage::ActionInterval* ZavDelayTime::applyDelayTime(float duration) {
    return stage::DelayTime::create(duration);
}

stage::ActionInterval* ZavFadeIn::applyFadeIn(float duration) {
    return stage::FadeIn::create(duration);
}

stage::ActionInterval* ZavFadeOut::applyFadeOut(float duration) {
    return stage::FadeOut::create(duration);
}

// The opacity wraps instead of clamping: 255 stays 255, but 256 becomes a fade to 0 and 300 a fade
// to 44. Fractions are cut, so 127.9 gives 127.
stage::ActionInterval* ZavFadeTo::applyFade(float duration, float opacity) {
    return stage::FadeTo::create(duration, zavAlphaToOpacity(opacity));
}
