/*
 * Turns a live session into a script that the headless runner can replay. Input events come in
 * with their time and view position; each first writes the wait since the last recorded moment,
 * then its own command, with positions changed to design units. Lines go through writeLine() into
 * a file that gets its final name only when close() commits it.
 */
#include "hosts/headless/ScriptRecorder.h"

#include "hosts/headless/Runner.h"
#include "stage/base/Log.h"

namespace hosts {

namespace {
constexpr double kHalfFrame = 0.5 / 60.0;
}

// No time is known here, so the file is committed without a last wait or dump.
ScriptRecorder::~ScriptRecorder() {
    close();
}

bool ScriptRecorder::open(const std::string& path, double now, int frameWidth, int frameHeight) {
    close();
    std::string why;
    if (!file_.open(path, &why)) {
        stage::logError("RECORD: cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    path_ = path;
    last_ = now;
    lines_ = 0;
    // Written once path_ and lines_ are set, because writeLine() names the path in its error and
    // counts this line too.
    comment("Recorded by fezzy; replay with: fezzy-headless --frame " + std::to_string(frameWidth) + "x" +
            std::to_string(frameHeight) + " " + path);
    stage::logInfo("RECORD: writing the session to %s (as %s until it ends)", path.c_str(),
                   file_.temporaryPath().c_str());
    return true;
}

// Ends the script with the time since the last event and a dump to standard output, so a replay
// finishes by printing its state.
void ScriptRecorder::close(double now) {
    if (!isOpen()) return;
    waitUntil(now);
    Command dump;
    dump.kind = CommandKind::Dump;
    dump.path = "-";
    writeLine(formatCommand(dump));
    close();
}

void ScriptRecorder::close() {
    if (!isOpen()) return;
    std::string why;
    if (file_.commit(&why)) {
        stage::logInfo("RECORD: %zu lines in %s", lines_, path_.c_str());
    } else {
        stage::logError("RECORD: cannot write %s: %s", path_.c_str(), why.c_str());
    }
}

// A gap under half a frame would replay as no frame, so it is not written, and last_ stays put so
// that the time adds up. With last_ at 0, an event at 0.005 s writes no wait; one at 0.010 s then
// writes the full 0.010.
void ScriptRecorder::waitUntil(double now) {
    const double elapsed = now - last_;
    if (elapsed < kHalfFrame) return;
    Command wait;
    wait.kind = CommandKind::Wait;
    wait.numbers = {elapsed};
    writeLine(formatCommand(wait));
    last_ = now;
}

void ScriptRecorder::touch(double now, stage::TouchPhase phase, stage::Vec2 viewPoint, int id) {
    touches(now, phase, {viewPoint}, {id});
}

void ScriptRecorder::touches(double now, stage::TouchPhase phase, const std::vector<stage::Vec2>& viewPoints,
                             const std::vector<int>& ids) {
    if (!isOpen() || ids.empty() || ids.size() != viewPoints.size()) return;
    waitUntil(now);
    Command c;
    switch (phase) {
        case stage::TouchPhase::Began:
            c.kind = CommandKind::Down;
            break;
        case stage::TouchPhase::Moved:
            c.kind = CommandKind::Move;
            break;
        // A cancelled touch replays as lifted: the script language has no cancel.
        case stage::TouchPhase::Ended:
        case stage::TouchPhase::Cancelled:
            c.kind = CommandKind::Up;
            break;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        // The conversion uses the Director's present window size, so a touch must be recorded
        // before that size changes.
        const stage::Vec2 design = Runner::viewToDesign(viewPoints[i]);
        c.numbers.push_back(design.x);
        c.numbers.push_back(design.y);
    }
    c.touchIds = ids;
    writeLine(formatCommand(c));
}

void ScriptRecorder::command(double now, CommandKind kind, const std::string& path) {
    if (!isOpen()) return;
    waitUntil(now);
    Command c;
    c.kind = kind;
    c.path = path;
    if (kind == CommandKind::WaitHttp) c.numbers = {5};
    writeLine(formatCommand(c));
}

void ScriptRecorder::comment(const std::string& text) {
    writeLine("# " + text);
}

void ScriptRecorder::writeLine(const std::string& line) {
    if (!isOpen()) return;
    std::string why;
    if (!file_.append(line + "\n", &why)) {
        stage::logError("RECORD: cannot write %s: %s; the recording stops", path_.c_str(), why.c_str());
        return;
    }
    ++lines_;
}

}  // namespace hosts
