// A writable directory with no room left: the studio's snapshot does not fit. The failed save is logged, no
// half-written picture is left behind for the studio to open, and the studio opens all the same.
#include <filesystem>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/render/Image.h"
#include "test_phase3_support.h"
#include "tests/game/test_file_size_limit.h"

namespace {

using gametest::FileSizeLimit;
using phase3test::Phase3Test;

class FullDisk : public Phase3Test {};

TEST_F(FullDisk, ASnapshotThatDoesNotFitIsLoggedAndTheStudioStillOpens) {
    startXray(1, true);
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string snapshot = stage::FileUtils::getInstance()->getWritablePath() + "Image_Save.png";
    const uint64_t mark = stage::LogTail::instance().lastSequence();
    {
        FileSizeLimit full(2048);  // far less than a 320 x 480 picture
        tap(xray()->paintButton->getPosition());
        frames(1);
    }
    frames(2);
    const std::string layer = runningLayer();
    EXPECT_TRUE(!layer.empty() && layer != "XrayView") << "the studio did not open: " << layer;
    bool logged = false;
    for (const auto& line : stage::LogTail::instance().since(mark))
        logged = logged || (line.level == stage::LogLevel::Error &&
                            line.text.find("Image_Save.png") != std::string::npos);
    EXPECT_TRUE(logged) << "no error line names the snapshot";
    // Nothing half-written stands in for the snapshot.
    stage::Image left;
    EXPECT_TRUE(!std::filesystem::exists(snapshot) || left.initWithFile(snapshot)) << snapshot;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(snapshot).parent_path()))
        EXPECT_EQ(e.path().filename().string().find("Image_Save.png."), std::string::npos) << e.path();
}

}  // namespace
