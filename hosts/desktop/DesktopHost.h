#pragma once
// DesktopHost: the game in an SDL2 window, paced by real time.
//
// Input: the mouse is touch 0 and real touch-screen fingers are touches 2, 3, ...; holding Ctrl while the
// mouse button goes down adds touch 1 mirrored through the window's centre, so dragging pinches and turns.
// Escape and Backspace are the back key; F11 (or Alt+Enter) toggles fullscreen; F12 saves a screenshot
// into the writable directory. Minimising the window or losing focus is the background callback; restoring
// it or regaining focus is the foreground callback. Resizing changes the frame; the no-border fit follows.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hosts/headless/ScriptRecorder.h"
#include "stage/base/Geometry.h"
#include "stage/core/Settings.h"
#include "stage/input/Touch.h"

struct SDL_Window;
union SDL_Event;

namespace stage {
class GLES2Renderer;
class SdlGlSurface;
}  // namespace stage

namespace hosts {

class DesktopHost {
  public:
    struct Options {
        stage::Settings settings;
        std::string recordPath;  // empty: no recording
        bool fullscreen = false;
        long long maxFrames = 0;  // stop after this many frames (0: run until closed); for checks
        std::string shotAtEnd;    // a screenshot written when the run stops (with maxFrames)
    };

    explicit DesktopHost(Options options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Opens the window and its GL context and launches the game. False (error()) when there is no display
    // or the window cannot be opened.
    bool open();
    // Runs until the window is closed; returns the exit status.
    int run();
    const std::string& error() const { return error_; }

  private:
    void handleEvent(const SDL_Event& e);
    void mouse(stage::TouchPhase phase, int x, int y, bool ctrl);
    void finger(stage::TouchPhase phase, long long fingerId, float nx, float ny);
    void sendTouches(stage::TouchPhase phase, const std::vector<int>& ids,
                     const std::vector<stage::Vec2>& view);
    void goBackground();
    void goForeground();
    void updateFrameSize();
    void toggleFullscreen();
    bool saveScreenshot(const std::string& path);
    std::string nextScreenshotPath() const;
    stage::Vec2 windowToView(int x, int y) const;
    double now() const;

    Options options_;
    std::string error_;
    SDL_Window* window_ = nullptr;
    bool sdlStarted_ = false;
    std::unique_ptr<stage::SdlGlSurface> surface_;
    std::unique_ptr<stage::GLES2Renderer> renderer_;
    ScriptRecorder recorder_;
    bool quit_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    bool mirrored_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> touch id
    int nextFingerId_ = 2;
};

}  // namespace hosts
