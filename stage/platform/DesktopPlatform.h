#pragma once
// The desktop bridge: opens allowed URLs with the system's URL opener (xdg-open by default), started directly
// with posix_spawnp and the URL as its single argument, never through a shell, so no byte of a URL is ever
// interpreted as a command. The opener's standard input is /dev/null; its exit is reaped without blocking the
// frame.
//
// A shared picture goes into the family's pictures folder: "Fezzy Doctor" inside what `xdg-user-dir
// PICTURES` names (started the same way, read from its standard output), else inside $HOME/Pictures when
// that folder exists, else inside $HOME; the folder is made when missing. The picture keeps its file name
// and is written through the same crash-safe PNG save as the game's own files.

#include <sys/types.h>

#include <string>
#include <vector>

#include "stage/platform/Platform.h"

namespace stage {

class DesktopPlatform : public Platform {
  public:
    // `opener`: program name looked up on PATH, or a path ("xdg-open" by default).
    explicit DesktopPlatform(std::string opener = "xdg-open");
    ~DesktopPlatform() override;  // reaps finished openers; never waits for running ones
    const char* name() const override { return "desktop"; }

    void setOpener(const std::string& opener) { opener_ = opener; }
    const std::string& opener() const { return opener_; }
    // Waits up to `seconds` (real time) for every started opener to exit; true when none is left running.
    bool waitForOpeners(double seconds);
    size_t runningOpeners() const { return children_.size(); }
    // The folder shared pictures go into, with no trailing '/' (not made here).
    static std::string picturesFolder();

    static constexpr const char* kPicturesSubfolder = "Fezzy Doctor";

  protected:
    bool launchURL(const std::string& url) override;
    bool deliverImage(const std::string& path) override;

  private:
    void reapFinished();

    std::string opener_;
    std::vector<pid_t> children_;
};

}  // namespace stage
