#pragma once
// WebHost: the game on the page's canvas, paced by the browser's animation frames (real time).
//
// Input: touches are touches (two fingers pinch); the mouse is touch 0, and holding Ctrl when the button goes
// down adds touch 1 mirrored through the canvas's centre, as on the desktop. Escape and Backspace are the
// back key; the browser's back button is too (the page keeps one history entry of its own for it,
// fezzy_back). A hidden page is the background, a shown one the foreground. A lost WebGL context is a lost
// surface: when the browser restores it the context is made again and the game's surface entry runs again, as
// on a phone. The frame follows the canvas's size on screen times the device pixel ratio.

#include "stage/core/Settings.h"

namespace hosts {

// Sets up the services, the canvas's context and the game, and starts the frame loop. False (logged) when the
// page has no WebGL or the game does not launch.
bool startWebHost(const stage::Settings& settings);

}  // namespace hosts
