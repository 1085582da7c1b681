// FileUtils: the asset search path, file reading and the writable directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Golden.h"
#include "stage/core/FileUtils.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    // Builds two folders that share one file name with different contents, so the text read tells
    // which folder answered. One search path ends in a slash and the other does not; the expected
    // paths hold a single slash either way.
    void SetUp() override {
        saved_ = FileUtils::getInstance()->getSearchPaths();
        scratch_ = std::make_unique<test::ScratchDir>("fileutils");
        root_ = scratch_->path();
        fs::create_directories(root_ + "/first");
        fs::create_directories(root_ + "/second/sub");
        std::ofstream(root_ + "/first/both.txt") << "first";
        std::ofstream(root_ + "/second/both.txt") << "second";
        std::ofstream(root_ + "/second/only.txt") << "only";
        std::ofstream(root_ + "/second/sub/deep.txt") << "deep";
        FileUtils::getInstance()->setSearchPaths({root_ + "/first", root_ + "/second/"});
    }
    // Runs before scratch_ is destroyed, so the search path no longer names the folder when it
    // goes.
    void TearDown() override { FileUtils::getInstance()->setSearchPaths(saved_); }
    std::string read(const std::string& name) {
        auto bytes = FileUtils::getInstance()->getFileData(name);
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::string> saved_;
    std::unique_ptr<test::ScratchDir> scratch_;
    std::string root_;
};

TEST_F(FileUtilsTest, SearchPathOrderAndAbsoluteNames) {
    auto* fu = FileUtils::getInstance();
    // An empty wantPath means not found. It feeds both checks, so isFileExist() and
    // fullPathForFilename() have to agree on each name.
    struct Case { std::string name; std::string wantPath; };
    const Case cases[] = {
        {"both.txt", root_ + "/first/both.txt"},       // earlier directories win
        {"only.txt", root_ + "/second/only.txt"},
        {"sub/deep.txt", root_ + "/second/sub/deep.txt"},
        {"absent.txt", ""},
        {"", ""},
        {"sub", ""},                                   // a directory is not a file
        {root_ + "/second/both.txt", root_ + "/second/both.txt"},
        {root_ + "/nowhere.txt", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.wantPath) << c.name;
        EXPECT_EQ(fu->isFileExist(c.name), !c.wantPath.empty()) << c.name;
    }
    EXPECT_EQ(read("both.txt"), "first");
    EXPECT_EQ(read("sub/deep.txt"), "deep");
    // Filled beforehand, so the test can see that a failed read clears the vector instead of
    // leaving old bytes in it.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(fu->getFileData("absent.txt", out));
    EXPECT_TRUE(out.empty());
    // The folder is already on the list, behind the other one. Adding it with true has to bring it
    // to the front, which changes the text that is read.
    fu->addSearchPath(root_ + "/second", true);
    EXPECT_EQ(read("both.txt"), "second");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemand) {
    auto* fu = FileUtils::getInstance();
    // Neither of the two levels exists yet, so the parent has to be created as well.
    const std::string mine = root_ + "/writable/here";
    fu->setWritablePath(mine);
    EXPECT_EQ(fu->getWritablePath(), mine + "/");
    EXPECT_TRUE(fs::is_directory(mine));
    // Unset, it follows XDG_DATA_HOME.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv() may invalidate the pointer from getenv(). Afterwards the old pointer
    // is only tested for null, which tells an unset variable from an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), root_ + "/xdg/fezzy-doctor/");
    EXPECT_TRUE(fs::is_directory(root_ + "/xdg/fezzy-doctor"));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace stage
