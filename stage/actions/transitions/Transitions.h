#pragma once
// The scene transitions by kind code, as the game names them (0 .. 33).
//
//  0 cross-fade                  1 fade through black          2 tiles fade to the bottom left
//  3 tiles fade down             4 tiles fade to the top right 5 tiles fade up
//  6 diagonal flip               7 horizontal flip             8 vertical flip
//  9 zoom and jump              10..13 move in from the bottom, left, right, top
// 14 page turn                  15 (none: the base of the wipes)
// 16 horizontal wipe            17 grow from the centre       18 shrink to the centre
// 19 radial counter-clockwise   20 radial clockwise           21 vertical wipe
// 22 spin and zoom              23 shrink and grow            24..27 slide in from the bottom, left, right, top
// 28 columns split apart        29 rows split apart           30 tiles vanish
// 31..33 diagonal, horizontal, vertical flip with a zoom

#include "stage/core/TransitionScene.h"

namespace stage {

constexpr int kTransitionKindCount = 34;

// The transition of that kind around the incoming scene, lasting `duration` seconds (negative counts as
// 0); autoreleased. Null for kind 15, for a kind outside 0..33 and for a null scene.
TransitionScene* createTransition(int kind, float duration, Scene* in);

}  // namespace stage
