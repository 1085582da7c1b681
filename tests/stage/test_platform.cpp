/*
 * Checks how the desktop and the recording platform bridge treat URLs, static calls and the
 * writable path. The fixture builds a small shell script in a fresh directory, and the desktop
 * bridge gets it as its URL opener; the script appends its argument count and arguments to a log,
 * which the test reads once the opener has exited. An opened URL is therefore seen from two sides:
 * the bridge's own record and what the child process received. The recording bridge is judged by
 * its return values and records alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/platform/DesktopPlatform.h"
#include "stage/platform/RecordingPlatform.h"

namespace {

namespace fs = std::filesystem;
using Outcome = stage::Platform::UrlOutcome;

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep the directories apart when several test processes
        // run at once.
        dir_ = fs::temp_directory_path() / ("fezzy-platform-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        argvLog_ = (dir_ / "argv.log").string();
        // A stand-in for xdg-open that records how many arguments it got and each one between brackets.
        opener_ = (dir_ / "opener").string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // That has to happen before the script is started: Linux refuses to execute a file still
        // open for writing.
        std::ofstream(opener_)
            << "#!/bin/sh\n{ echo \"argc=$#\"; for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done; } >> '"
            << argvLog_ << "'\n";
        ::chmod(opener_.c_str(), 0755);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Gives an empty string when the opener has never run: the log does not exist then, and the
    // unopened stream adds nothing.
    std::string argvLog() const {
        std::ifstream in(argvLog_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string argvLog_, opener_;
};

TEST_F(PlatformTest, DesktopOpenerGetsTheUrlAsOneArgumentAndNoShellRunsIt) {
    const std::string marker = (dir_ / "pwned").string();
    struct Case {
        std::string url;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"http://example.com/a?b=1&c=2", Outcome::Opened},
        {"market://details?id=skyblocks", Outcome::Opened},
        // Shell syntax without spaces is a valid URL byte sequence; it must reach the opener untouched.
        {"https://x.example/;touch${IFS}" + marker, Outcome::Opened},
        {"https://x.example/$(touch${IFS}" + marker + ")`touch${IFS}" + marker + "`|&>", Outcome::Opened},
        {"http://x.example/; touch " + marker, Outcome::Refused},  // spaces: not a URL
        {"http://x.example/\ntouch", Outcome::Refused},
        {"file:///etc/passwd", Outcome::Refused},
        {"javascript:alert(1)", Outcome::Refused},
        {"-n", Outcome::Refused},  // could pass for an option of the opener
        {"", Outcome::Refused},
        {"fezzy://ads/request", Outcome::Advertising},
    };
    stage::DesktopPlatform platform(opener_);
    platform.setAdRequest("fezzy://ads/request");
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // An advertising request also returns true, though it is no opened URL: the expected log
        // grows for Opened alone, so a request that reached the opener would show up as a surplus
        // entry.
        EXPECT_EQ(platform.openURL(c.url), c.outcome == Outcome::Opened || c.outcome == Outcome::Advertising);
        ASSERT_TRUE(platform.waitForOpeners(10));  // one at a time keeps the log in order
        if (c.outcome == Outcome::Opened) expected += "argc=1\n<" + c.url + ">\n";
        EXPECT_EQ(platform.urlRecords().back().outcome, c.outcome);
    }
    // The whole log is compared, so a refused URL that still started the opener, or a URL split
    // into two arguments (argc=2), fails here.
    EXPECT_EQ(argvLog(), expected);
    EXPECT_FALSE(fs::exists(marker));
    // Refused URLs are recorded as well: all eleven cases are in the list, not just the four that
    // were opened.
    ASSERT_EQ(platform.openedUrls().size(), cases.size());
    EXPECT_EQ(platform.openedUrls().front(), cases.front().url);
    EXPECT_TRUE(stage::LogTail::instance().contains("PLATFORM: advertising request \"fezzy://ads/request\""));
    EXPECT_TRUE(stage::LogTail::instance().contains("PLATFORM: refusing to open \"file:///etc/passwd\""));
}

TEST_F(PlatformTest, MissingOpenerIsAFailureNotACrash) {
    // The fixture's directory is new, so this path cannot exist and starting the process has to
    // fail. The failure must come back from openURL itself, with no opener left counted as
    // running.
    stage::DesktopPlatform platform((dir_ / "no-such-opener").string());
    EXPECT_FALSE(platform.openURL("https://example.com/"));
    EXPECT_EQ(platform.urlRecords().back().outcome, Outcome::Failed);
    EXPECT_TRUE(stage::LogTail::instance().contains("PLATFORM: cannot start the URL opener"));
    EXPECT_EQ(platform.runningOpeners(), 0u);
}

TEST_F(PlatformTest, RecordingPlatformRecordsCallsAndOpensNothing) {
    stage::RecordingPlatform platform;
    platform.setAdRequest("ca-app-pub-test/123");
    EXPECT_TRUE(platform.openURL("market://details?id=skyblocks"));
    EXPECT_TRUE(platform.openURL("ca-app-pub-test/123"));
    EXPECT_FALSE(
        platform.openURL("fezzy://ads/request"));  // no longer the configured string: just a bad scheme
    // The call returns false but is still recorded with its three strings, which the checks below
    // read back.
    EXPECT_FALSE(platform.callStaticMethod("com/drevmark/vorplent/Vorplent", "getInstance",
                                           "()Lcom/drevmark/vorplent/Vorplent;"));
    const std::vector<std::string> urls = {"market://details?id=skyblocks", "ca-app-pub-test/123",
                                           "fezzy://ads/request"};
    EXPECT_EQ(platform.openedUrls(), urls);
    EXPECT_EQ(platform.urlRecords()[1].outcome, Outcome::Advertising);
    ASSERT_EQ(platform.staticCalls().size(), 1u);
    EXPECT_EQ(platform.staticCalls()[0].className, "com/drevmark/vorplent/Vorplent");
    EXPECT_EQ(platform.staticCalls()[0].method, "getInstance");
    EXPECT_EQ(platform.staticCalls()[0].signature, "()Lcom/drevmark/vorplent/Vorplent;");
    platform.clearRecords();
    EXPECT_TRUE(platform.openedUrls().empty());
    EXPECT_TRUE(platform.staticCalls().empty());
}

TEST_F(PlatformTest, WritableDirectoryIsCreatedOnDemandAndFilesAreTestedForReading) {
    stage::RecordingPlatform platform;
    const fs::path writable = dir_ / "data" / "fezzy-doctor";
    platform.setWritablePath(writable.string());
    EXPECT_FALSE(fs::exists(writable));
    // The writable path ends up in the FileUtils singleton, which outlives this test. A destructor
    // resets it however the body is left, and does so before TearDown deletes the directory.
    struct Restore {
        ~Restore() { stage::FileUtils::getInstance()->setWritablePath(""); }
    } restore;
    // Asking for the path is what creates the directory, here two missing levels at once, so the
    // call has to come before the is_directory check. The result gains a trailing slash, which
    // lets file names be appended directly.
    const std::string path = platform.getWritablePath();
    EXPECT_EQ(path, writable.string() + "/");
    EXPECT_TRUE(fs::is_directory(writable));
    EXPECT_FALSE(platform.isFileReadable(path + "Image_Save.png"));
    std::ofstream(path + "Image_Save.png") << "x";
    EXPECT_TRUE(platform.isFileReadable(path + "Image_Save.png"));
    EXPECT_FALSE(platform.isFileReadable(""));
}

}  // namespace
