// The generator is deterministic, independent of its thread count, leaves unchanged files alone,
// registers every name once and refuses a bad command line.
#include "PackTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace packtest;

namespace {

// A sample across every area: buttons, a large picture, a monster part, a particle definition and
// its texture, an effect, a voice line, a loop and the font table.
const std::string kSample =
    "set_*,mainscreen_main_bg.png,char1_face.png,Glodstar.plist,particle_star.png,Fezzy_Button.ogg,"
    "apply the soap.ogg,Crying 1.ogg,fonts.json";

std::map<std::string, std::vector<uint8_t>> folderContents(const std::string& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = readBytes(entry.path().string());
    return files;
}

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        if (kGenerator.empty()) GTEST_SKIP() << "this build uses a pack it did not generate";
    }
};

TEST_F(Generator, TwoRunsGiveIdenticalFilesWhateverTheThreadCount) {
    TempDir a("a"), b("b");
    ASSERT_EQ(run({kGenerator, a.str(), "--only", kSample, "--jobs", "1"}).status, 0);
    ASSERT_EQ(run({kGenerator, b.str(), "--only", kSample, "--jobs", "6"}).status, 0);
    const auto first = folderContents(a.str()), second = folderContents(b.str());
    EXPECT_GE(first.size(), 16u);
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        ASSERT_TRUE(second.count(name)) << name;
        EXPECT_TRUE(bytes == second.at(name)) << name << " differs between two runs";
        // The built pack was made by the same generator, so it holds the same bytes.
        EXPECT_TRUE(bytes == readBytes(packPath(name))) << name << " differs from the built pack";
    }
}

TEST_F(Generator, ARunOverAnUpToDatePackRewritesNothing) {
    TempDir dir("again");
    ASSERT_EQ(run({kGenerator, dir.str(), "--only", kSample}).status, 0);
    std::map<std::string, std::filesystem::file_time_type> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir.str()))
        before[entry.path().filename().string()] = entry.last_write_time();
    ASSERT_EQ(run({kGenerator, dir.str(), "--only", kSample}).status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
        const std::string name = entry.path().filename().string();
        ASSERT_TRUE(before.count(name)) << name << " appeared on the second run";
        EXPECT_TRUE(entry.last_write_time() == before[name]) << name << " was rewritten";
    }
}

TEST_F(Generator, ListsEveryNameOnce) {
    const RunResult listed = run({kGenerator, "--list"});
    EXPECT_EQ(listed.status, 0) << "some name is registered twice (see the log above)";
    std::istringstream lines(listed.output);
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line)) EXPECT_TRUE(names.insert(line).second) << line << " listed twice";
    for (const auto& name : listedNames()) {
        if (name == "angrybirdsregular" || name == "Arial") continue;
        EXPECT_TRUE(names.count(servedName(name))) << servedName(name) << " is not registered";
    }
}

TEST_F(Generator, RefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> bad = {
        {},                              // no folder and nothing else to do
        {"--bogus"},                     // unknown option
        {"/tmp/x", "--only"},            // option without its value
        {"/tmp/x", "--jobs", "0"},       // no workers
        {"/tmp/x", "--jobs", "4x"},      // not a number
        {"/tmp/x", "/tmp/y"},            // two folders
    };
    for (const auto& args : bad) {
        std::vector<std::string> full = {kGenerator};
        full.insert(full.end(), args.begin(), args.end());
        std::string shown;
        for (const auto& a : args) shown += " " + a;
        EXPECT_EQ(run(full).status, 2) << "accepted:" << shown;
    }
}

TEST_F(Generator, ReportsAFolderItCannotWrite) {
    TempDir dir("blocked");
    // A plain file where the pack folder should be.
    const std::string blocked = dir.str() + "/pack";
    std::ofstream(blocked) << "x";
    EXPECT_EQ(run({kGenerator, blocked, "--only", "set_0.png"}).status, 1);
}

}  // namespace
