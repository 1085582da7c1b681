/*
 * Translates between script text and Command values in both directions. parseScript() numbers the
 * lines from 1 and passes each to parseLine(), which finds the first word in kKeywords, checks the
 * arguments through a LineParser and fills a Command. formatCommand() turns a Command back into a
 * line with the names from the same table. Parsing stops at the first bad line, whose ParseError
 * carries the line number and a complete message.
 */
#include "hosts/headless/ScriptParser.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace hosts {

namespace {

struct Keyword {
    const char* name;
    CommandKind kind;
};

// Read both ways: parseLine() goes from name to kind and commandName() from kind to name, so each
// kind and each name should appear once. A new command also needs a case in parseLine() and one in
// Runner::execute().
constexpr Keyword kKeywords[] = {
    {"wait", CommandKind::Wait},
    {"frames", CommandKind::Frames},
    {"down", CommandKind::Down},
    {"move", CommandKind::Move},
    {"up", CommandKind::Up},
    {"tap", CommandKind::Tap},
    {"drag", CommandKind::Drag},
    {"back", CommandKind::Back},
    {"background", CommandKind::Background},
    {"foreground", CommandKind::Foreground},
    {"surface-lost", CommandKind::SurfaceLost},
    {"wait-http", CommandKind::WaitHttp},
    {"shot", CommandKind::Shot},
    {"dump", CommandKind::Dump},
    {"stats", CommandKind::Stats},
    {"low-memory", CommandKind::LowMemory},
};

// A day of frames is far beyond any script; larger counts are typing mistakes.
constexpr long long kMaxFrames = 60LL * 60 * 60 * 24;
// At 60 frames a second this is 5184000 frames, the same limit as kMaxFrames. The error messages
// spell out the limits as text, so a changed constant needs its message changed too.
constexpr double kMaxSeconds = 60.0 * 60 * 24;
constexpr double kDefaultHttpWait = 5.0;
constexpr long long kMaxTouchId = 1000;
constexpr size_t kMaxTouches = 10;           // fingers in one event
constexpr double kMaxCoordinate = 100000.0;  // design units

// Stripping "\r" as well lets scripts with Windows line endings parse. Text of blanks alone gives
// an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The whole word must be consumed, so "12px" fails. errno is cleared first because strtod() sets
// it only on a range error, as for "1e999"; isfinite() turns away "inf" and "nan", which strtod()
// accepts. The value may have been overwritten even when the result is false.
bool toNumber(const std::string& word, double& value) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

// Signs are refused before strtoll() could accept them, so "-1" and "+5" both fail, as do "1.5"
// and numbers too large for a long long.
bool toCount(const std::string& word, long long& value) {
    if (word.empty() || word[0] == '-' || word[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// Checks for one line. Each returns true, or records the error and returns false, so a chain
// joined with && stops at the first problem and keeps its message. The error is held by reference
// and must outlive this object.
class LineParser {
  public:
    LineParser(int line, std::optional<ParseError>& error) : line_(line), error_(error) {}

    bool fail(const std::string& why) {
        error_ = ParseError{line_, "RUNNER: line " + std::to_string(line_) + ": " + why};
        return false;
    }

    // Has to pass before any args[i] is read, since nothing later checks the number of words.
    bool arity(const std::string& name, const std::vector<std::string>& args, size_t min, size_t max,
               const char* usage) {
        if (args.size() < min || args.size() > max)
            return fail("\"" + name + "\" takes " + usage + ", got " + std::to_string(args.size()) +
                        (args.size() == 1 ? " argument" : " arguments"));
        return true;
    }

    bool number(const std::string& name, const std::string& word, const char* what, double& out) {
        if (!toNumber(word, out))
            return fail("\"" + name + "\": " + what + " \"" + word + "\" is not a number");
        return true;
    }

    // Far off the screen is still a touch; beyond this a point no longer fits a float or a recorded line.
    bool coordinate(const std::string& name, const std::string& word, const char* what, double& out) {
        if (!number(name, word, what, out)) return false;
        if (std::fabs(out) > kMaxCoordinate)
            return fail("\"" + name + "\": " + what + " \"" + word + "\" must lie in -100000 .. 100000");
        return true;
    }

    bool seconds(const std::string& name, const std::string& word, double& out) {
        if (!number(name, word, "seconds", out)) return false;
        if (out < 0 || out > kMaxSeconds)
            return fail("\"" + name + "\": seconds \"" + word + "\" must lie in 0 .. 86400");
        return true;
    }

  private:
    int line_;
    std::optional<ParseError>& error_;
};

}  // namespace

const char* commandName(CommandKind kind) {
    for (const Keyword& k : kKeywords)
        if (k.kind == kind) return k.name;
    return "?";
}

// There are three outcomes: a command; no command and no error for a blank or comment line; no
// command with the error set for a bad line. Callers must look at the error to tell the last two
// apart.
std::optional<Command> parseLine(const std::string& text, int lineNumber, std::optional<ParseError>& error) {
    error.reset();
    const std::string line = trim(text);
    // A "#" starts a comment only at the beginning of a line: "tap 1 2 # x" has four arguments and
    // is rejected.
    if (line.empty() || line[0] == '#') return std::nullopt;

    const size_t gap = line.find_first_of(" \t");
    const std::string name = line.substr(0, gap);
    // Keeps the inner spaces that splitting into words would lose, so "shot my frame.png" names
    // the file "my frame.png".
    const std::string rest = gap == std::string::npos ? std::string() : trim(line.substr(gap));
    const std::vector<std::string> args = splitWords(rest);

    LineParser p(lineNumber, error);
    Command c;
    c.line = lineNumber;
    bool known = false;
    for (const Keyword& k : kKeywords) {
        // The comparison is exact, so "Tap" is an unknown command.
        if (name == k.name) {
            c.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        p.fail("unknown command \"" + name + "\"");
        return std::nullopt;
    }

    bool ok = true;
    switch (c.kind) {
        case CommandKind::Wait: {
            double s = 0;
            ok = p.arity(name, args, 1, 1, "SECONDS") && p.seconds(name, args[0], s);
            c.numbers = {s};
            break;
        }
        case CommandKind::Frames: {
            ok = p.arity(name, args, 1, 1, "N");
            // The count is parsed straight into c.count; the range test is needed because
            // toCount() itself has no upper limit besides the type's.
            if (ok && (!toCount(args[0], c.count) || c.count > kMaxFrames))
                ok = p.fail("\"frames\": \"" + args[0] + "\" is not a frame count (0 .. 5184000)");
            break;
        }
        case CommandKind::Down:
        case CommandKind::Move:
        case CommandKind::Up: {
            // X Y (touch 0), or one X Y ID triple per touch of the event.
            if (args.size() != 2 && (args.empty() || args.size() % 3 != 0 || args.size() > 3 * kMaxTouches)) {
                ok = p.fail("\"" + name + "\" takes X Y [ID] or X1 Y1 ID1 X2 Y2 ID2 ..., got " +
                            std::to_string(args.size()) + (args.size() == 1 ? " argument" : " arguments"));
                break;
            }
            // Two arguments can only be the short form, since 2 is not a multiple of 3; the id
            // then stays 0. Six arguments are two touches with a stride of 3, the second starting
            // at args[3].
            const size_t touches = args.size() == 2 ? 1 : args.size() / 3;
            const size_t stride = args.size() == 2 ? 2 : 3;
            // Sized before the loop because coordinate() writes directly into the slots, laid out
            // as x, y per touch.
            c.numbers.resize(2 * touches);
            c.touchIds.assign(touches, 0);
            for (size_t t = 0; ok && t < touches; ++t) {
                const size_t at = t * stride;
                const std::string suffix = touches == 1 ? "" : std::to_string(t + 1);
                ok = p.coordinate(name, args[at], ("X" + suffix).c_str(), c.numbers[2 * t]) &&
                     p.coordinate(name, args[at + 1], ("Y" + suffix).c_str(), c.numbers[2 * t + 1]);
                // The short form has no id to read; after an error the loop condition ends the
                // loop.
                if (!ok || stride == 2) continue;
                long long id = 0;
                if (!toCount(args[at + 2], id) || id > kMaxTouchId) {
                    ok = p.fail("\"" + name + "\": touch id \"" + args[at + 2] +
                                "\" must be a whole number 0 .. 1000");
                    break;
                }
                // Compares with the ids already stored for this event, at most nine of them.
                for (size_t before = 0; ok && before < t; ++before) {
                    if (c.touchIds[before] == id)
                        ok = p.fail("\"" + name + "\": touch id " + args[at + 2] +
                                    " given twice in one event");
                }
                c.touchIds[t] = static_cast<int>(id);
            }
            break;
        }
        case CommandKind::Tap: {
            ok = p.arity(name, args, 2, 2, "X Y");
            // The slots must exist before coordinate() gets references to them. If arity failed,
            // ok stays false and args is not read.
            c.numbers.resize(2);
            ok = ok && p.coordinate(name, args[0], "X", c.numbers[0]) &&
                 p.coordinate(name, args[1], "Y", c.numbers[1]);
            break;
        }
        case CommandKind::Drag: {
            ok = p.arity(name, args, 5, 5, "X1 Y1 X2 Y2 SECONDS");
            c.numbers.resize(5);
            const char* what[] = {"X1", "Y1", "X2", "Y2"};
            for (size_t i = 0; ok && i < 4; ++i) ok = p.coordinate(name, args[i], what[i], c.numbers[i]);
            ok = ok && p.seconds(name, args[4], c.numbers[4]);
            break;
        }
        case CommandKind::Back:
        case CommandKind::Background:
        case CommandKind::Foreground:
        case CommandKind::SurfaceLost:
        case CommandKind::Stats:
        case CommandKind::LowMemory:
            ok = p.arity(name, args, 0, 0, "no arguments");
            break;
        case CommandKind::WaitHttp: {
            ok = p.arity(name, args, 0, 1, "[SECONDS]");
            // Stands when the optional argument is left out.
            double s = kDefaultHttpWait;
            if (ok && args.size() == 1) ok = p.seconds(name, args[0], s);
            c.numbers = {s};
            break;
        }
        case CommandKind::Shot:
        case CommandKind::Dump:
            // Tests the unsplit text, because a file name may contain spaces.
            if (rest.empty()) {
                ok = p.fail("\"" + name + "\" takes FILE");
            } else if (c.kind == CommandKind::Shot && rest == "-") {
                ok = p.fail("\"shot\" writes a PNG file; \"-\" is only for dump");
            }
            c.path = rest;
            break;
    }
    if (!ok) return std::nullopt;
    return c;
}

// Commands are appended to out without clearing it, and those before a bad line remain there on
// failure. Blank and comment lines add no command but still count, so the numbers match a text
// editor's.
bool parseScript(const std::string& text, std::vector<Command>& out, ParseError& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::optional<ParseError> bad;
        std::optional<Command> c = parseLine(line, number, bad);
        if (bad) {
            error = *bad;
            return false;
        }
        if (c) out.push_back(std::move(*c));
    }
    return true;
}

namespace {

// Rounds to three decimals, so 384.12345 becomes "384.123". Stripping zeros stops at the decimal
// point, which keeps "100.000" as "100" and not "1".
std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    // Trailing zeros say nothing: "12.500" -> "12.5", "3.000" -> "3".
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.0001 prints as "-0.000" and is stripped to "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

// Writes a line that parseLine() can read back, with numbers rounded by num().
std::string formatCommand(const Command& c) {
    std::string s = commandName(c.kind);
    switch (c.kind) {
        case CommandKind::Frames:
            s += " " + std::to_string(c.count);
            break;
        case CommandKind::Down:
        case CommandKind::Move:
        case CommandKind::Up:
            for (size_t t = 0; t < c.touchIds.size() && 2 * t + 1 < c.numbers.size(); ++t) {
                s += " " + num(c.numbers[2 * t]) + " " + num(c.numbers[2 * t + 1]);
                // The id is left out only for a single touch 0, giving "down 384 512"; touch 2
                // gives "down 384 512 2". With several touches each needs its id to form the
                // triples the parser expects.
                if (c.touchIds.size() > 1 || c.touchIds[t] != 0) s += " " + std::to_string(c.touchIds[t]);
            }
            break;
        case CommandKind::Shot:
        case CommandKind::Dump:
            s += " " + c.path;
            break;
        default:
            // Covers the commands described by their numbers alone; those without arguments have
            // none and print just the name.
            for (double v : c.numbers) s += " " + num(v);
            break;
    }
    return s;
}

}  // namespace hosts
