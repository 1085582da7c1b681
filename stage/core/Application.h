#pragma once
// Application: the base of the game's application object. The host creates exactly one, then calls run(),
// which calls the launch callback; the host reports going to the background and coming back through
// the two other callbacks. All three run on the main thread.

namespace stage {

class Application {
  public:
    Application();  // becomes the instance; a second live one is refused with a log line
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();  // the live application, or null

    virtual bool applicationDidFinishLaunching() = 0;   // launch: build and run the first scene
    virtual void applicationDidEnterBackground() = 0;   // stop drawing, pause the sound
    virtual void applicationWillEnterForeground() = 0;  // start drawing, resume the sound

    // Calls the launch callback once; returns 0 when it succeeded, 1 otherwise (also on a second call).
    int run();
    bool isLaunched() const { return launched_; }

  private:
    bool launched_ = false;
};

}  // namespace stage
