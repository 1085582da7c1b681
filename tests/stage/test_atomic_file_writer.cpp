// A file written piece by piece appears at its name only whole: until commit the target is the old file and
// the pieces sit under the temporary name (what a process that dies midway leaves); abandoning, destroying
// or failing the writer leaves the target as it was and no temporary file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "stage/core/FileIO.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileWriter, TheTargetIsTheOldFileUntilCommitThenTheWholeNewOne) {
    test::ScratchDir scratch("atomic-writer-commit");
    const std::string target = scratch.path() + "/session.txt";
    std::ofstream(target, std::ios::binary) << "old\n";

    AtomicFileWriter file;
    ASSERT_TRUE(file.open(target));
    const std::string temporary = file.temporaryPath();
    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(scratch.path()));
    EXPECT_EQ(fs::path(temporary).filename().string().rfind("session.txt.tmp", 0), 0u) << temporary;
    ASSERT_TRUE(file.append("first\n"));
    ASSERT_TRUE(file.append("second\n"));
    // Written through at once: a process killed here leaves both pieces beside an untouched target.
    EXPECT_EQ(readAll(target), "old\n");
    EXPECT_EQ(readAll(temporary), "first\nsecond\n");

    ASSERT_TRUE(file.commit(nullptr, 0640));
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.temporaryPath().empty());
    EXPECT_EQ(readAll(target), "first\nsecond\n");
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"session.txt"});
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::string why;
    EXPECT_FALSE(file.append("late\n", &why));  // closed by the commit
    EXPECT_EQ(why, "not open");
}

TEST(AtomicFileWriter, AnUnfinishedWriteLeavesTheTargetAsItWasAndNoTemporaryFile) {
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<AtomicFileWriter>&)> end;
    };
    const std::vector<Case> cases = {
        {"abandoned", [](std::unique_ptr<AtomicFileWriter>& w) { w->abandon(); }},
        {"destroyed", [](std::unique_ptr<AtomicFileWriter>& w) { w.reset(); }},
        // The rename cannot put a file where a directory now stands.
        {"commit fails",
         [](std::unique_ptr<AtomicFileWriter>& w) {
             const fs::path target = fs::path(w->temporaryPath()).parent_path() / "session.txt";
             fs::remove(target);
             fs::create_directories(target / "kept");
             std::string why;
             EXPECT_FALSE(w->commit(&why));
             EXPECT_FALSE(why.empty());
             EXPECT_FALSE(w->isOpen());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir scratch(std::string("atomic-writer-") + c.name);
        const std::string target = scratch.path() + "/session.txt";
        std::ofstream(target, std::ios::binary) << "old\n";
        auto file = std::make_unique<AtomicFileWriter>();
        ASSERT_TRUE(file->open(target));
        ASSERT_TRUE(file->append("half a session\n"));
        c.end(file);
        EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"session.txt"});
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readAll(target), "old\n");
        }
    }
}

TEST(AtomicFileWriter, AFolderThatIsNotThereOrADirectoryAtTheTargetIsRefusedWithItsReason) {
    test::ScratchDir scratch("atomic-writer-refused");
    fs::create_directories(scratch.path() + "/taken/kept");
    AtomicFileWriter file;
    std::string why;
    EXPECT_FALSE(file.open(scratch.path() + "/missing/session.txt", &why));
    EXPECT_NE(why.find("cannot open the folder"), std::string::npos) << why;
    EXPECT_FALSE(file.open(scratch.path() + "/taken", &why));
    EXPECT_EQ(why, "a directory is in its place");
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(fs::is_directory(scratch.path() + "/taken/kept"));
    EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace stage
