// Sharing a picture out of the game: the desktop puts it into the family's pictures folder (what
// `xdg-user-dir PICTURES` names, else ~/Pictures, else home), in a "Fezzy Doctor" folder; the recording
// bridge only records it; a missing file is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "stage/platform/DesktopPlatform.h"
#include "stage/platform/RecordingPlatform.h"
#include "stage/render/Image.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of this object.
class ScopedEnv {
  public:
    // The old value is copied because the pointer from getenv() may not survive setenv(). The name
    // is kept as a bare pointer, so pass a literal or something that outlives this object.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly in the middle of another test.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty means the variable was not set, which differs from being set to an empty string: the
    // first is unset again, the second is put back.
    std::optional<std::string> old_;
};

class ShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running in parallel out of each other's folders.
        dir_ = fs::temp_directory_path() / ("fezzy-share-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "config");
        fs::create_directories(dir_ / "data");
        picture_ = (dir_ / "data" / "drawing-20270104-120000-000.png").string();
        stage::Image image(64, 96);
        image.fillRect(0, 0, 64, 96, 30, 120, 220, 255);
        // Covers pixel (15, 15), whose red is 240 here and 30 in the background, so
        // expectPictureIn() can tell the picture's content as well as its size.
        image.fillRect(10, 10, 20, 20, 240, 200, 40, 255);
        ASSERT_TRUE(image.saveToPng(picture_, false));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The shared copy in folder, checked to be the picture.
    void expectPictureIn(const fs::path& folder) {
        const fs::path copy = folder / "Fezzy Doctor" / fs::path(picture_).filename();
        stage::Image image;
        // A failed ASSERT leaves only this helper: the checks below are skipped, but the calling
        // test goes on.
        ASSERT_TRUE(image.initWithFile(copy.string())) << copy;
        EXPECT_EQ(image.width(), 64);
        EXPECT_EQ(image.height(), 96);
        EXPECT_EQ(image.pixel(15, 15)[0], 240);
    }

    fs::path dir_;
    std::string picture_;
};

TEST_F(ShareTest, TheDesktopWritesThePngIntoTheXdgPicturesFolder) {
    if (std::system("command -v xdg-user-dir >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdg-user-dir is not installed (scripts/install-deps.sh installs xdg-user-dirs)";
    ScopedEnv home("HOME", (dir_ / "home").string());
    ScopedEnv config("XDG_CONFIG_HOME", (dir_ / "config").string());
    // $HOME is written literally for the reader of the file to expand, here to the temporary home.
    // The stream is a temporary, so the file is closed before the next line needs it.
    std::ofstream(dir_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(stage::DesktopPlatform::picturesFolder(), (dir_ / "home" / "Bilder" / "Fezzy Doctor").string());

    stage::DesktopPlatform platform;
    ASSERT_TRUE(platform.shareImage(picture_));
    // Nothing here creates "Bilder" beforehand, so sharing must make the missing folders itself.
    expectPictureIn(dir_ / "home" / "Bilder");
    // The list holds the path that was passed in, not that of the copy.
    EXPECT_EQ(platform.sharedImages(), std::vector<std::string>{picture_});
}

// Without xdg-user-dir (nothing on PATH): ~/Pictures when it exists, else the home folder itself.
TEST_F(ShareTest, WithoutXdgUserDirThePicturesGoToPicturesOrHome) {
    // PATH names an empty folder, so xdg-user-dir cannot be found even where it is installed.
    fs::create_directories(dir_ / "empty-path");
    ScopedEnv path("PATH", (dir_ / "empty-path").string());
    ScopedEnv home("HOME", (dir_ / "home").string());
    {
        stage::DesktopPlatform platform;
        ASSERT_TRUE(platform.shareImage(picture_));
        expectPictureIn(dir_ / "home");
    }
    // From here on ~/Pictures exists and must win over the home folder used above.
    fs::create_directories(dir_ / "home" / "Pictures");
    stage::DesktopPlatform platform;
    ASSERT_TRUE(platform.shareImage(picture_));
    expectPictureIn(dir_ / "home" / "Pictures");
}

TEST_F(ShareTest, AMissingPictureIsRefusedAndTheRecordingBridgeOnlyRecords) {
    stage::RecordingPlatform recording;
    EXPECT_FALSE(recording.shareImage((dir_ / "data" / "nothing.png").string()));
    EXPECT_TRUE(recording.shareImage(picture_));
    // The refused picture is counted as well: the list records attempts, not successes.
    EXPECT_EQ(recording.sharedImages().size(), 2u);
    EXPECT_FALSE(fs::exists(dir_ / "home" / "Fezzy Doctor"));
}

}  // namespace
