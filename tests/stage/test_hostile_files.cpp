// Files put in the place of the game's own: a FIFO, a device, a directory or a file far too large where a
// picture, a sound, a data file or the settings file should be is refused at once with its reason, as a
// missing file would be; and a save never follows a link planted next to or at its target.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "stage/audio/SoundFile.h"
#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/core/Settings.h"
#include "stage/platform/Platform.h"
#include "stage/render/Image.h"
#include "stage/render/Texture2D.h"
#include "tests/support/OpenableFifo.h"

namespace stage {
namespace {

namespace fs = std::filesystem;

// Over the size cap of every kind of file the game reads; sparse, so it costs no disk.
constexpr off_t kHugeFileBytes = off_t(100) << 20;

using Fifo = fezzytest::OpenableFifo;

struct Outcome {
    bool ok = false;
    std::string message;  // the reader's reason, or the log lines it wrote
};

std::string logSince(uint64_t mark) {
    std::string text;
    for (const LogLine& line : LogTail::instance().since(mark)) text += line.text + "\n";
    return text;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Reader {
    const char* name;
    std::function<Outcome(const std::string& path)> read;
};

const Reader kReaders[] = {
    {"data_file",
     [](const std::string& path) {
         const uint64_t mark = LogTail::instance().lastSequence();
         std::vector<uint8_t> bytes;
         const bool ok = FileUtils::getInstance()->getFileData(path, bytes);
         return Outcome{ok, logSince(mark)};
     }},
    {"picture",
     [](const std::string& path) {
         const uint64_t mark = LogTail::instance().lastSequence();
         Image image;
         const bool ok = image.initWithFile(path);
         return Outcome{ok, logSince(mark)};
     }},
    {"texture",
     [](const std::string& path) {
         const uint64_t mark = LogTail::instance().lastSequence();
         const bool ok = Texture2D::createWithFile(path) != nullptr;
         return Outcome{ok, logSince(mark)};
     }},
    {"settings_file",
     [](const std::string& path) {
         Settings settings;
         std::vector<std::string> errors;
         const bool ok = loadSettingsFile(path, settings, errors);
         std::string text;
         for (const std::string& e : errors) text += e + "\n";
         return Outcome{ok, text};
     }},
    {"sound",
     [](const std::string& path) {
         std::string problem;
         const bool ok = soundFileDuration(path, &problem) >= 0;
         return Outcome{ok, problem};
     }},
};

struct Planted {
    const char* name;
    const char* reason;  // what the refusal says
};

const Planted kPlanted[] = {
    {"fifo", "FIFO"},
    {"device", "character device"},
    {"directory", "directory"},
    {"huge_file", "larger than"},
};

TEST(HostileFiles, EveryReaderRefusesWhatIsNotARegularFileOfASaneSize) {
    test::ScratchDir scratch("hostile-read");
    for (const Planted& planted : kPlanted) {
        for (const Reader& reader : kReaders) {
            SCOPED_TRACE(std::string(reader.name) + " reading a " + planted.name);
            const std::string path = scratch.path() + "/" + reader.name + "-" + planted.name;
            std::unique_ptr<Fifo> fifo;
            std::string target = path;
            if (std::string(planted.name) == "fifo") {
                fifo = std::make_unique<Fifo>(path);
                ASSERT_TRUE(fifo->made());
            } else if (std::string(planted.name) == "device") {
                target = "/dev/zero";  // endless zero bytes: read whole, no cap would ever end it
            } else if (std::string(planted.name) == "directory") {
                fs::create_directories(path);
            } else {
                { std::ofstream(path) << "x"; }
                ASSERT_EQ(::truncate(path.c_str(), kHugeFileBytes), 0);
            }
            const Outcome got = reader.read(target);
            EXPECT_FALSE(got.ok);
            EXPECT_NE(got.message.find(planted.reason), std::string::npos) << got.message;
        }
    }
}

TEST(HostileFiles, AFifoIsNotAReadableFile) {
    test::ScratchDir scratch("hostile-fifo");
    const std::string path = scratch.path() + "/Image_Save.png";
    Fifo fifo(path);
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(Platform::instance().isFileReadable(path));
    EXPECT_FALSE(Platform::instance().isFileReadable("/dev/zero"));
}

// What a save finds beside or at its target before it starts.
struct SaveCase {
    const char* name;
    std::function<void(const std::string& target, const std::string& outside)> plant;
};

const SaveCase kSaveCases[] = {
    // The temporary name an earlier build used, predictable from the process id.
    {"link_at_the_pid_temporary",
     [](const std::string& target, const std::string& outside) {
         fs::create_symlink(outside, target + ".tmp" + std::to_string(::getpid()));
     }},
    {"link_at_the_target",
     [](const std::string& target, const std::string& outside) {
         { std::ofstream(outside) << "not yours"; }
         fs::create_symlink(outside, target);
     }},
    {"dangling_link_at_the_target",
     [](const std::string& target, const std::string& outside) { fs::create_symlink(outside, target); }},
    {"fifo_at_the_target",
     [](const std::string& target, const std::string&) { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); }},
    {"read_only_file_at_the_target",
     [](const std::string& target, const std::string&) {
         { std::ofstream(target) << "old"; }
         fs::permissions(target, fs::perms::owner_read);
     }},
};

TEST(HostileFiles, ASaveReplacesWhatIsPlantedAndNeverWritesOutsideItsFolder) {
    Image picture(4, 3);
    picture.fillRect(0, 0, 4, 3, 200, 40, 10, 255);
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir scratch(std::string("hostile-save-") + c.name);
        fs::create_directories(scratch.path() + "/data");
        const std::string target = scratch.path() + "/data/Image_Save.png";
        const std::string outside = scratch.path() + "/outside.png";
        c.plant(target, outside);
        const bool outsideBefore = fs::exists(fs::symlink_status(outside));
        const std::string before = outsideBefore ? readAll(outside) : std::string();

        ASSERT_TRUE(picture.saveToPng(target));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        Image back;
        ASSERT_TRUE(back.initWithFile(target));
        EXPECT_EQ(back.width(), 4);
        // Nothing reached the place a link pointed to.
        EXPECT_EQ(fs::exists(fs::symlink_status(outside)), outsideBefore);
        if (outsideBefore) {
            EXPECT_EQ(readAll(outside), before);
        }
        // No temporary of this save is left behind.
        for (const auto& entry : fs::directory_iterator(scratch.path() + "/data")) {
            const std::string name = entry.path().filename().string();
            const bool planted = name == "Image_Save.png.tmp" + std::to_string(::getpid());
            EXPECT_TRUE(name == "Image_Save.png" || planted) << name;
        }
    }
}

TEST(HostileFiles, ADirectoryAtTheTargetIsLeftAloneAndTheSaveFailsLogged) {
    test::ScratchDir scratch("hostile-save-dir");
    const std::string target = scratch.path() + "/Image_Save.png";
    fs::create_directories(target + "/kept");
    Image picture(2, 2);
    const uint64_t mark = LogTail::instance().lastSequence();
    EXPECT_FALSE(picture.saveToPng(target));
    EXPECT_TRUE(fs::is_directory(target + "/kept"));
    EXPECT_NE(logSince(mark).find(target), std::string::npos);
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename(), "Image_Save.png");
}

}  // namespace
}  // namespace stage
