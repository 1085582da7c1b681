#pragma once
// ZavFrameAnimation: frame-by-frame animation of a sprite from a list of picture files.

#include "stage/actions/ActionInterval.h"

class ZavArray;

class ZavFrameAnimation {
public:
    // An action showing one picture per element of the array (ZavString file names), in array order, each
    // for delay seconds; it plays once and leaves the sprite on its last frame. Pictures that cannot be
    // loaded are skipped (the texture cache logs them); elements that are not strings are skipped with a
    // log line. Autoreleased; null (logged) for a null array.
    static stage::ActionInterval* applyFrame(float delay, ZavArray* files);
};
