#pragma once
// WebHost: the game on the page's canvas, paced by the browser's animation frames (real time).
//
// Input: touches are touches (two fingers pinch); the mouse is touch 0, and holding Ctrl when the button goes
// down adds touch 1 mirrored through the canvas's centre, as on the desktop. Escape and Backspace are the
// back key; the browser's back button is too (the page keeps one history entry of its own for it,
// fezzy_back), except on the title, where it leaves the page. Enter and Space are the select key. A hidden
// page is the background, a shown one the foreground. A lost WebGL context is a lost surface: when the
// browser restores it the context is made again and the game's surface entry runs again, as on a phone. The
// frame follows the canvas's size on screen times the device pixel ratio, but no denser than the art
// (drawingRatio). The pack's second part arrives while the title shows (fezzy_pack_arrived): until then the
// game's play waits (stage::PackArrival) and the page shows the part's progress.

#include "stage/base/Geometry.h"
#include "stage/core/Director.h"
#include "stage/core/Settings.h"

namespace hosts {

// Sets up the services, the canvas's context and the game, and starts the frame loop. False (logged) when the
// page has no WebGL or the game does not launch.
bool startWebHost(const stage::Settings& settings);

// Pixels of the canvas per CSS pixel for a canvas of that CSS size showing that window (points) with that fit:
// the device pixel ratio, at most the art's 768 / window width pixels per point as the fit scales the window,
// never below 1 (or the device's ratio when that is lower).
double drawingRatio(double cssWidth, double cssHeight, double devicePixelRatio, stage::Size window,
                    stage::ResolutionPolicy policy);

}  // namespace hosts
