#pragma once
// ScriptParser: the headless runner's script language, one command a line.
//
// Blank lines and lines whose first non-blank character is '#' are skipped. Coordinates are design units of
// the 768 x 1024 reference frame, origin bottom-left, y up, within -100000 .. 100000. Durations are seconds,
// counts are whole numbers.
//
//   wait SECONDS               advance the virtual clock (rounded to whole frames of 1/60 s)
//   frames N                   advance N frames
//   down X Y [ID]              touch ID (default 0) goes down; several IDs give multi-touch
//   move X Y [ID]              touch ID moves
//   up X Y [ID]                touch ID lifts
//   down X1 Y1 ID1 X2 Y2 ID2 ...   one event carrying several touches (as a phone sends two fingers moving
//   move ... / up ...              together); every touch with its id, each id once
//   tap X Y                    down, one frame, up (touch 0)
//   drag X1 Y1 X2 Y2 SECONDS   down, one move a frame along the line, up (touch 0)
//   back                       the platform back key
//   background / foreground    the application goes to the background / comes back
//   surface-lost               the surface is re-created and the native init entry called again
//   wait-http [SECONDS]        wait in real time (default at most 5 s) for every HTTP completion
//   shot FILE                  the frame as PNG
//   dump FILE                  the state as JSON ("-": standard output)
//   stats                      one line of the last frame's render figures on standard output ("STATS: ...")
//   low-memory                 the platform's low-memory signal: pictures no scene shows are released
//
// A file name is the rest of the line, so it may contain spaces. A bad line is reported with its number.

#include <optional>
#include <string>
#include <vector>

namespace hosts {

enum class CommandKind {
    Wait,
    Frames,
    Down,
    Move,
    Up,
    Tap,
    Drag,
    Back,
    Background,
    Foreground,
    SurfaceLost,
    WaitHttp,
    Shot,
    Dump,
    Stats,
    LowMemory,
};

struct Command {
    CommandKind kind = CommandKind::Frames;
    int line = 0;                 // 1-based line of the script
    std::vector<double> numbers;  // the numeric arguments in order (design units, seconds); down / move / up:
                                  // x and y of each touch in turn
    long long count = 0;          // frames N
    std::vector<int> touchIds;    // down / move / up: the id of each touch (one per x, y pair)
    std::string path;             // shot / dump
};

struct ParseError {
    int line = 0;         // 1-based
    std::string message;  // "RUNNER: line 3: unknown command \"jump\""
};

// The command's keyword ("wait", "surface-lost", ...).
const char* commandName(CommandKind kind);

// Parses one line; nullopt for a blank or comment line. On a bad line returns nullopt and fills `error`.
std::optional<Command> parseLine(const std::string& text, int lineNumber, std::optional<ParseError>& error);

// Parses a whole script. False at the first bad line (`error` says which and why); `out` then holds the
// commands before it.
bool parseScript(const std::string& text, std::vector<Command>& out, ParseError& error);

// The script line that reproduces a command (used by the desktop host's recorder).
std::string formatCommand(const Command& command);

}  // namespace hosts
