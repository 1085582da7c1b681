#pragma once
// GameApplication: the game's application object, and the surface-ready step that creates it.
//
// Launch, in this order: 2D projection; design resolution 320 x 480 with the fit policy (applyFit; auto
// by default: expand, the whole window on the surface and the scenes' art out to its edges) and the log lines; 60 frames
// a second; all_sound = 3, all_character = 1; the title scene built (its set-up runs at once and turns
// all_sound 3 into 1); the looping background music "Fezzy_BG.m4a" at volume 0.3; the title run as the first
// scene, without a transition. Background / foreground stop / start drawing and pause / resume music and
// effects; they never look at all_sound, so a game muted by volumes stays muted. Going to the background
// first cancels every touch still down (the scene and the menus get their cancelled phase).

#include <string>
#include <vector>

#include "stage/base/Geometry.h"
#include "stage/core/Application.h"

class GameApplication : public stage::Application {
  public:
    GameApplication() = default;
    bool applicationDidFinishLaunching() override;  // always true
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

namespace game {

// What the platform's native init entry does with the surface size in pixels (every host calls it).
// First call of the process: frame size (w, h), one GameApplication, run (which launches).
// Later calls (the surface was re-created): reload the renderer's shaders and GL state and every texture,
// post "event_come_to_foreground" and keep the running scene.
void surfaceReady(int width, int height);

// The files the title's first frame and the offer's alert draw from (their atlas sheets, else their own
// files), full paths, each once; missing ones are left out (the launch logs them as it always does).
std::vector<std::string> firstSceneFiles();
// Starts decoding firstSceneFiles() on worker threads (stage::ImagePrefetch). A host calls it once its
// services are up and before it brings up its GL surface, so the decoding runs while the driver loads. The
// launch in surfaceReady takes the title's pictures, the offer's alert its own when it opens; what is left
// is dropped once no offer is coming (noOfferComing) or when the game leaves the title (ZavNavigation).
void prefetchFirstScene();
// The files only the offer's alert draws from (none the title draws), full paths.
std::vector<std::string> offerOnlyFiles();
// The promotion's answer is in and opens no alert (it failed, or an earlier answer was handled): the alert's
// prefetched pictures are dropped instead of waiting, decoded, for the title to be left.
void noOfferComing();

// The platform's background / foreground reports, passed to the application's callbacks; ignored
// (with a log line) before the first surface. Going to the background first reads back the render
// textures that keep their contents (the studio's canvas), so a surface lost meanwhile gives them back.
void enterBackground();
void enterForeground();
// The host is about to end the game (a closed window, a finished script, a stop signal), with its GL context
// still current: kQuitNotification is posted so that what the player made is kept. Nothing before launch.
void willQuit();

// Posted on the main thread when the game goes to the background (before anything is paused) and when it is
// about to end; no object.
inline constexpr const char* kBackgroundNotification = "event_go_to_background";
inline constexpr const char* kQuitNotification = "event_will_quit";

// The fit setting ("crop", "show-all", "expand" or "auto"), which hosts pass before the first surface; applied at
// once when the game already runs. False (logged) for another name; the fit then stays as it was.
bool applyFit(const std::string& name);
// The box around the outermost touchable controls of every scene, window points: auto crops no further.
stage::Rect touchSafeArea();

// The application surfaceReady created, or null.
GameApplication* application();

// Destroys the application surfaceReady created, so the next call launches again, and puts the fit back
// to auto (tests only; the caller resets the director and globals itself).
void destroyApplicationForTests();

}  // namespace game
