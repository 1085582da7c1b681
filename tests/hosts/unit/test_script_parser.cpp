// The headless script language: every command with its arguments, the lines it refuses, and whole scripts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/ScriptParser.h"

namespace {

using hosts::Command;
using hosts::CommandKind;

// One accepted line and the Command expected from it. Fields the command does not use stay at 0 or
// empty, and the test compares them too, so a parser that left stray values in them would fail.
struct GoodLine {
    const char* text;
    CommandKind kind;
    std::vector<double> numbers;
    long long count;
    std::vector<int> touchIds;
    const char* path;
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
// script text; without it the parameter would be printed as raw bytes.
void PrintTo(const GoodLine& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ScriptParserGood : public ::testing::TestWithParam<GoodLine> {};

// The line number 7 is simply handed in, and must come back in the Command: parseLine sees one
// line and cannot count for itself. On success the error must also stay empty, and it is asserted
// before the result is dereferenced.
TEST_P(ScriptParserGood, ParsesEveryCommand) {
    const GoodLine& g = GetParam();
    std::optional<hosts::ParseError> error;
    std::optional<Command> c = hosts::parseLine(g.text, 7, error);
    ASSERT_FALSE(error) << error->message;
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, g.kind);
    EXPECT_EQ(c->line, 7);
    EXPECT_EQ(c->numbers, g.numbers);
    EXPECT_EQ(c->count, g.count);
    EXPECT_EQ(c->touchIds, g.touchIds);
    EXPECT_EQ(c->path, g.path);
}

// A touch without an id gets id 0, and three arguments are X Y ID. Beyond that the arguments are
// read in triples, with the ids split off from the coordinates: "up 1 2 3 4 5 6 7 8 9" gives
// numbers 1 2 4 5 7 8 and ids 3 6 9. A bare wait-http takes 5 seconds. Spaces and tabs around the
// words do not count, but a space inside a file name is kept, as in "shots/title 1.png".
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptParserGood,
    ::testing::Values(GoodLine{"wait 1.5", CommandKind::Wait, {1.5}, 0, {}, ""},
                      GoodLine{"  wait\t0  ", CommandKind::Wait, {0}, 0, {}, ""},
                      GoodLine{"frames 120", CommandKind::Frames, {}, 120, {}, ""},
                      GoodLine{"frames 0", CommandKind::Frames, {}, 0, {}, ""},
                      GoodLine{"down 384 512", CommandKind::Down, {384, 512}, 0, {0}, ""},
                      GoodLine{"down -10 1100.5 2", CommandKind::Down, {-10, 1100.5}, 0, {2}, ""},
                      GoodLine{"move 1e2 3 1", CommandKind::Move, {100, 3}, 0, {1}, ""},
                      GoodLine{"up 0 0", CommandKind::Up, {0, 0}, 0, {0}, ""},
                      GoodLine{"move 10 20 0 30 40 1", CommandKind::Move, {10, 20, 30, 40}, 0, {0, 1}, ""},
                      GoodLine{"down 1 2 5", CommandKind::Down, {1, 2}, 0, {5}, ""},
                      GoodLine{"up 1 2 3 4 5 6 7 8 9", CommandKind::Up, {1, 2, 4, 5, 7, 8}, 0, {3, 6, 9}, ""},
                      GoodLine{"tap 100 200", CommandKind::Tap, {100, 200}, 0, {}, ""},
                      GoodLine{"drag 10 20 30 40 0.5", CommandKind::Drag, {10, 20, 30, 40, 0.5}, 0, {}, ""},
                      GoodLine{"back", CommandKind::Back, {}, 0, {}, ""},
                      GoodLine{"background", CommandKind::Background, {}, 0, {}, ""},
                      GoodLine{"foreground", CommandKind::Foreground, {}, 0, {}, ""},
                      GoodLine{"surface-lost", CommandKind::SurfaceLost, {}, 0, {}, ""},
                      GoodLine{"wait-http", CommandKind::WaitHttp, {5}, 0, {}, ""},
                      GoodLine{"wait-http 2", CommandKind::WaitHttp, {2}, 0, {}, ""},
                      GoodLine{"shot shots/title 1.png", CommandKind::Shot, {}, 0, {}, "shots/title 1.png"},
                      GoodLine{"dump -", CommandKind::Dump, {}, 0, {}, "-"},
                      GoodLine{"dump out/state.json", CommandKind::Dump, {}, 0, {}, "out/state.json"},
                      GoodLine{"stats", CommandKind::Stats, {}, 0, {}, ""},
                      GoodLine{"low-memory", CommandKind::LowMemory, {}, 0, {}, ""}));

struct BadLine {
    const char* text;
    // Matched as a substring, so a row pins only the wording that tells its refusal from the
    // others.
    const char* fragment;  // part of the message after "RUNNER: line 4: "
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ScriptParserBad : public ::testing::TestWithParam<BadLine> {};

// A refusal has two halves that must agree: no Command is returned, and the error is filled in
// with the caller's line number, both as a field and inside the message.
TEST_P(ScriptParserBad, RefusesWithLineNumberAndReason) {
    const BadLine& b = GetParam();
    std::optional<hosts::ParseError> error;
    EXPECT_FALSE(hosts::parseLine(b.text, 4, error));
    ASSERT_TRUE(error) << b.text;
    EXPECT_EQ(error->line, 4);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the prefix.
    EXPECT_EQ(error->message.rfind("RUNNER: line 4: ", 0), 0u) << error->message;
    EXPECT_NE(error->message.find(b.fragment), std::string::npos) << error->message;
}

// Command names are case-sensitive, and "nan" and "inf" are refused although common number readers
// accept them. The 20-digit frame count does not fit in 64 bits and must be refused, not wrapped
// or clamped. Touches take two arguments or a multiple of three, so four or five fail on the form,
// and no id may appear twice in one line. In a line of several touches the message names the field
// by its place, such as Y2. A file name of "-" is valid for dump and refused for shot.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptParserBad,
    ::testing::Values(
        BadLine{"jump 3", "unknown command \"jump\""}, BadLine{"Wait 1", "unknown command \"Wait\""},
        BadLine{"wait", "takes SECONDS"}, BadLine{"wait 1 2", "takes SECONDS"},
        BadLine{"wait soon", "is not a number"}, BadLine{"wait -1", "must lie in"},
        BadLine{"wait nan", "is not a number"}, BadLine{"wait inf", "is not a number"},
        BadLine{"frames 1.5", "not a frame count"}, BadLine{"frames -3", "not a frame count"},
        BadLine{"frames 99999999999999999999", "not a frame count"}, BadLine{"down 1", "takes X Y [ID]"},
        BadLine{"down 1 2 3 4", "takes X Y [ID]"}, BadLine{"move 1 2 0 3 4", "X1 Y1 ID1 X2 Y2 ID2"},
        BadLine{"move 1 2 0 3 4 0", "touch id 0 given twice"}, BadLine{"down 1 2 0 3 y 1", "Y2 \"y\" is not"},
        BadLine{"up 1 2 0 3 4 -1", "touch id \"-1\""}, BadLine{"move 1 y", "Y \"y\" is not a number"},
        BadLine{"up 1 2 -1", "touch id"}, BadLine{"up 1 2 0.5", "touch id"},
        BadLine{"tap 1 2 3", "takes X Y"}, BadLine{"drag 1 2 3 4", "takes X1 Y1 X2 Y2 SECONDS"},
        BadLine{"drag 1 2 3 4 -0.5", "must lie in"}, BadLine{"back now", "no arguments"},
        BadLine{"surface-lost 1", "no arguments"}, BadLine{"wait-http 1 2", "[SECONDS]"},
        BadLine{"shot", "takes FILE"}, BadLine{"shot -", "only for dump"}, BadLine{"dump   ", "takes FILE"}));

TEST(ScriptParser, SkipsBlanksAndCommentsAndNumbersLinesFromOne) {
    const std::string script = "# title tour\n\n   \n  # indented comment\nframes 2\r\ntap 1 2\n";
    std::vector<Command> commands;
    hosts::ParseError error;
    ASSERT_TRUE(hosts::parseScript(script, commands, error)) << error.message;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, CommandKind::Frames);
    EXPECT_EQ(commands[0].line, 5);
    EXPECT_EQ(commands[1].kind, CommandKind::Tap);
    EXPECT_EQ(commands[1].line, 6);
}

TEST(ScriptParser, StopsAtTheFirstBadLine) {
    std::vector<Command> commands;
    hosts::ParseError error;
    EXPECT_FALSE(hosts::parseScript("frames 1\n\nwait x\nfly\n", commands, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.message.find("RUNNER: line 3:"), std::string::npos);
    ASSERT_EQ(commands.size(), 1u);  // the lines before it
}

// The comparison is on text, so each line here is already in the form formatCommand writes. A lone
// touch with id 0 is written without its id ("move 100 200"), whereas with several touches the 0
// is written out ("move 1 2 0 3.5 4 1"), since the triples could not be read back without it.
TEST(ScriptParser, FormattedCommandsParseBackToTheSame) {
    const char* lines[] = {"wait 0.25",    "frames 3",           "down 12.5 -3 2",
                           "move 100 200", "move 1 2 0 3.5 4 1", "up 1 2 1",
                           "tap 384 512",  "drag 1 2 3 4 0.5",   "back",
                           "surface-lost", "wait-http 2",        "shot a b.png",
                           "dump -"};
    for (const char* line : lines) {
        std::optional<hosts::ParseError> error;
        std::optional<Command> c = hosts::parseLine(line, 1, error);
        ASSERT_TRUE(c) << line;
        EXPECT_EQ(hosts::formatCommand(*c), line);
    }
}

}  // namespace
