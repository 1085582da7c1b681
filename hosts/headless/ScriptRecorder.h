#pragma once
// ScriptRecorder: writes a live session as a headless script, so a bug seen in the window can be replayed
// on the virtual clock by fezzy-headless.
//
// Each event becomes its command line; the time since the previous event becomes a "wait" line before it
// (in seconds, left out below half a frame). Touches are written in design units of the 768 x 1024 frame,
// converted from view pixels through the Director's current frame (the same path the runner takes the other
// way). The script is written line by line under a temporary name beside the file and renamed to the file
// when the recording closes, so the file holds a whole recording or none: a session killed or crashed
// midway leaves its lines so far under the temporary name (logged when the recording starts) instead.

#include <string>
#include <vector>

#include "hosts/headless/ScriptParser.h"
#include "stage/base/Geometry.h"
#include "stage/core/FileIO.h"
#include "stage/input/Touch.h"

namespace hosts {

class ScriptRecorder {
  public:
    ScriptRecorder() = default;
    ~ScriptRecorder();  // close()
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Starts the script (under its temporary name) with its header comment; false (logged) when it cannot.
    // `now`: seconds on the frame clock at the start.
    bool open(const std::string& path, double now, int frameWidth, int frameHeight);
    bool isOpen() const { return file_.isOpen(); }
    // A final wait up to `now` and a dump to standard output, then closes the script and puts it in place.
    void close(double now);
    void close();

    // One event at `now` (seconds on the frame clock): one touch, or several in one line.
    void touch(double now, stage::TouchPhase phase, stage::Vec2 viewPoint, int id);
    void touches(double now, stage::TouchPhase phase, const std::vector<stage::Vec2>& viewPoints,
                 const std::vector<int>& ids);
    void command(double now, CommandKind kind, const std::string& path = {});
    void comment(const std::string& text);  // "# text"

    const std::string& path() const { return path_; }
    size_t linesWritten() const { return lines_; }

  private:
    void waitUntil(double now);
    void writeLine(const std::string& line);

    stage::AtomicFileWriter file_;
    std::string path_;
    double last_ = 0;
    size_t lines_ = 0;
};

}  // namespace hosts
