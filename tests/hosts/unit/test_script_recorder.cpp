// A recorded session is a script the runner reads back: waits between events, touches in design units
// through the current frame, the lifecycle and back key, and a closing dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/Runner.h"
#include "hosts/headless/ScriptParser.h"
#include "hosts/headless/ScriptRecorder.h"
#include "stage/core/Director.h"

namespace {

using hosts::CommandKind;

// Reads the bytes unchanged, without newline translation. A file that cannot be opened gives an
// empty string, not an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ScriptRecorder, RecordedSessionParsesBackToTheSameEvents) {
    stage::Director::resetForTests();
    stage::Director* director = stage::Director::getInstance();
    director->setFrameSize(768, 1024);  // 3:4: scaled by 2.4, 64 pixels cropped at the top and bottom

    const std::string path = (std::filesystem::path(FEZZY_TEST_BINARY_DIR) / "recorded.txt").string();
    {
        hosts::ScriptRecorder recorder;
        // The time given here is the zero point for the waits: the first event at 10.5 is written
        // after a wait of 0.5.
        ASSERT_TRUE(recorder.open(path, 10.0, 768, 1024));
        // The scaled picture is 768 x 1152 pixels, or 320 x 480 view units at 2.4, so 160, 240 is
        // its centre and must be recorded as 384, 512 in design units.
        recorder.touch(10.5, stage::TouchPhase::Began, director->convertToUI({160, 240}), 0);
        recorder.touch(10.5, stage::TouchPhase::Moved, hosts::Runner::designToView(100, 200), 1);
        // This event is 4 ms after the last written time, too short for a wait, and that time
        // stays at 10.5. The Background event at 11.0 therefore gets a wait of 0.5, not 0.496.
        recorder.touch(10.504, stage::TouchPhase::Cancelled, hosts::Runner::designToView(768, 0), 1);
        recorder.command(11.0, CommandKind::Background);
        recorder.command(13.25, CommandKind::Foreground);
        recorder.command(13.25, CommandKind::Back);
        recorder.command(14.0, CommandKind::Shot, "screenshot-001.png");
        // Closing with a time writes the remaining wait, 15.0 - 14.0 = 1, and then the dump that
        // ends the script.
        recorder.close(15.0);
        EXPECT_FALSE(recorder.isOpen());
    }

    const std::string text = readText(path);
    std::vector<hosts::Command> commands;
    hosts::ParseError error;
    ASSERT_TRUE(hosts::parseScript(text, commands, error)) << error.message << "\n" << text;

    // The id is compared only for commands that carry touches; in the other rows its 0 is a
    // filler.
    struct Expected {
        CommandKind kind;
        std::vector<double> numbers;
        int id;
    };
    const std::vector<Expected> expected = {
        {CommandKind::Wait, {0.5}, 0},
        {CommandKind::Down, {384, 512}, 0},  // the window's centre
        {CommandKind::Move, {100, 200}, 1},
        // Less than half a frame later: no wait. A cancel replays as a lift.
        {CommandKind::Up, {768, 0}, 1},
        // Waits count from the last written one, so skipped slivers never add up to drift.
        {CommandKind::Wait, {0.5}, 0},
        {CommandKind::Background, {}, 0},
        {CommandKind::Wait, {2.25}, 0},
        {CommandKind::Foreground, {}, 0},
        {CommandKind::Back, {}, 0},
        {CommandKind::Wait, {0.75}, 0},
        {CommandKind::Shot, {}, 0},
        {CommandKind::Wait, {1}, 0},
        {CommandKind::Dump, {}, 0},
    };
    // The sizes must agree before the loop, which indexes both lists with the same i; the whole
    // recording is printed if they differ.
    ASSERT_EQ(commands.size(), expected.size()) << text;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(commands[i].kind, expected[i].kind) << "line " << commands[i].line;
        ASSERT_EQ(commands[i].numbers.size(), expected[i].numbers.size()) << "line " << commands[i].line;
        // The tolerance absorbs rounding in the coordinates and the written decimals, yet is finer
        // than the 4 ms that a wrongly counted wait would be off by.
        for (size_t k = 0; k < expected[i].numbers.size(); ++k)
            EXPECT_NEAR(commands[i].numbers[k], expected[i].numbers[k], 1e-3) << "line " << commands[i].line;
        if (!commands[i].touchIds.empty()) {
            EXPECT_EQ(commands[i].touchIds, std::vector<int>{expected[i].id});
        }
    }
    // Index 10 is the Shot in the list above. Paths are checked here because Expected has no field
    // for them.
    EXPECT_EQ(commands[10].path, "screenshot-001.png");
    EXPECT_EQ(commands.back().path, "-");
    // The frame size lives in the shared Director, so it is reset again to keep it from reaching
    // the tests that follow.
    stage::Director::resetForTests();
}

// Both fingers go through one touches call per phase and must come out as one line with ids 0 and
// 1. Split into a line per finger, the replay would move them one after the other. All the calls
// are at time 0, so there are no waits between them.
TEST(ScriptRecorder, TwoFingersMovingTogetherStayOneEvent) {
    stage::Director::resetForTests();
    stage::Director::getInstance()->setFrameSize(640, 960);
    const std::string path = (std::filesystem::path(FEZZY_TEST_BINARY_DIR) / "recorded-pinch.txt").string();
    {
        hosts::ScriptRecorder recorder;
        ASSERT_TRUE(recorder.open(path, 0, 640, 960));
        // The points are written in design units and converted to the view units the recorder
        // takes; the recorder converts them back through the same frame. Each finger then moves 50
        // units outwards on both axes, 300, 400 to 250, 350 and 468, 624 to 518, 674.
        const std::vector<stage::Vec2> down = {hosts::Runner::designToView(300, 400),
                                               hosts::Runner::designToView(468, 624)};
        const std::vector<stage::Vec2> apart = {hosts::Runner::designToView(250, 350),
                                                hosts::Runner::designToView(518, 674)};
        recorder.touches(0, stage::TouchPhase::Began, down, {0, 1});
        recorder.touches(0, stage::TouchPhase::Moved, apart, {0, 1});
        recorder.touches(0, stage::TouchPhase::Ended, apart, {0, 1});
        // Closing without a time adds neither a wait nor a dump, which is why exactly three
        // commands are expected below.
        recorder.close();
    }
    const std::string text = readText(path);
    std::vector<hosts::Command> commands;
    hosts::ParseError error;
    ASSERT_TRUE(hosts::parseScript(text, commands, error)) << error.message << "\n" << text;
    ASSERT_EQ(commands.size(), 3u) << text;
    EXPECT_EQ(commands[0].kind, CommandKind::Down);
    EXPECT_EQ(commands[1].kind, CommandKind::Move);
    EXPECT_EQ(commands[2].kind, CommandKind::Up);
    for (const hosts::Command& c : commands) EXPECT_EQ(c.touchIds, (std::vector<int>{0, 1}));
    ASSERT_EQ(commands[1].numbers.size(), 4u);
    const double moved[] = {250, 350, 518, 674};
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(commands[1].numbers[k], moved[k], 0.01);
    stage::Director::resetForTests();
}

// The script file holds a whole recording or none: while the session runs its lines so far are beside it
// under a temporary name (what a killed or crashed session leaves), and the file is the previous recording.
TEST(ScriptRecorder, TheScriptAppearsOnlyWholeWhenTheRecordingCloses) {
    namespace fs = std::filesystem;
    stage::Director::resetForTests();
    stage::Director::getInstance()->setFrameSize(768, 1024);
    const fs::path dir = fs::path(FEZZY_TEST_BINARY_DIR) / "recorded-whole";
    // Files left by an earlier run would be counted by others(), so the folder starts out empty.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "session.txt";
    // Stands for the previous recording. The stream is a temporary, closed at the end of this
    // statement, so the line is on disk before the recorder opens the same path.
    std::ofstream(path, std::ios::binary) << "back\n";
    auto read = [](const fs::path& p) { return readText(p.string()); };
    // The temporary name is the recorder's own affair, so it is found as whatever lies in the
    // folder besides the script.
    auto others = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path() != path) found.push_back(entry.path());
        return found;
    };

    hosts::ScriptRecorder recorder;
    ASSERT_TRUE(recorder.open(path.string(), 0, 768, 1024));
    recorder.touch(1.0, stage::TouchPhase::Began, hosts::Runner::designToView(100, 200), 0);
    recorder.touch(1.5, stage::TouchPhase::Ended, hosts::Runner::designToView(100, 200), 0);
    EXPECT_EQ(read(path), "back\n");
    const std::vector<fs::path> partial = others();
    ASSERT_EQ(partial.size(), 1u);
    std::vector<hosts::Command> commands;
    hosts::ParseError error;
    // The recorder is still open here, so this passes only if its lines reach the file as they are
    // recorded and do not wait in a buffer for the close.
    ASSERT_TRUE(hosts::parseScript(read(partial[0]), commands, error)) << error.message;
    ASSERT_EQ(commands.size(), 4u) << read(partial[0]);  // wait, down, wait, up: every line so far
    EXPECT_EQ(commands[3].kind, CommandKind::Up);

    // The last event was at 1.5, so closing at 2.0 adds a wait of 0.5 and the dump: four commands
    // become six. The temporary file must be gone and the script replaced in the same step.
    recorder.close(2.0);
    EXPECT_TRUE(others().empty());
    std::vector<hosts::Command> whole;
    ASSERT_TRUE(hosts::parseScript(read(path), whole, error)) << error.message;
    ASSERT_EQ(whole.size(), 6u) << read(path);
    EXPECT_EQ(whole.back().kind, CommandKind::Dump);
    stage::Director::resetForTests();
}

// The folder in the path does not exist, so open must report failure and leave the recorder
// closed; a caller that carries on regardless may still send it events.
TEST(ScriptRecorder, AnUnwritableFileIsRefused) {
    hosts::ScriptRecorder recorder;
    EXPECT_FALSE(recorder.open("/nonexistent-folder/x/session.txt", 0, 640, 960));
    EXPECT_FALSE(recorder.isOpen());
    recorder.command(1.0, CommandKind::Back);  // ignored, no crash
}

}  // namespace
