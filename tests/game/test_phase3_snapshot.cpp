// The paint button's snapshot for the studio: taken in every tool state (with the x-ray on screen too),
// 320 x 480 RGB without the paint button and the tool box, a failed save logged with the studio opening all
// the same, and a writer killed at many points of its save always leaving a complete old or new file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/render/Image.h"
#include "test_phase3_support.h"

namespace {

using gametest::packDir;
using phase3test::Phase3Test;
using stage::Vec2;

struct PngHeader {
    bool ok = false;
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = -1;
};

PngHeader readHeader(const std::string& path) {
    PngHeader h;
    std::ifstream in(path, std::ios::binary);
    unsigned char b[26] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return h;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return h;
    auto be = [&](int at) {
        return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
    };
    h.width = be(16);
    h.height = be(20);
    h.bitDepth = b[24];
    h.colourType = b[25];
    h.ok = true;
    return h;
}

class Phase3Snapshot : public Phase3Test {
  protected:
    void paint() {
        tap(xray()->paintButton->getPosition());
        frames(1);
    }
    static bool studioOpen() {
        const std::string layer = runningLayer();
        return !layer.empty() && layer != "XrayView";
    }
};

TEST_F(Phase3Snapshot, DuringTheXrayTheSnapshotHoldsTheRevealAndTheStudioOpens) {
    startXray(3, true);
    if (IsSkipped() || HasFatalFailure()) return;
    XrayView* s = xray();
    pickXray();
    s->fractureTarget->setScale(0);
    const stage::Rect screen = s->xrayScreen->boundingBox();
    const stage::Rect paintBox = s->paintButton->boundingBox();
    const stage::Rect box = s->sceneBox(s->boxPicture);
    const std::string path = XrayView::snapshotPath();
    std::remove(path.c_str());
    // A save a crash cut short left its temporary file: the next snapshot clears it away.
    const std::string stale = path + ".tmp99999";
    std::ofstream(stale) << "half a picture";
    ASSERT_TRUE(runner_->shot("before_paint.png")) << runner_->error();
    stage::Image seen;
    ASSERT_TRUE(seen.initWithFile((out_ / "before_paint.png").string()));
    ASSERT_EQ(seen.width(), 640);
    paint();
    EXPECT_TRUE(studioOpen()) << runningLayer();
    EXPECT_FALSE(std::filesystem::exists(stale));
    const PngHeader h = readHeader(path);
    ASSERT_TRUE(h.ok) << path;
    EXPECT_EQ(h.width, 320u);
    EXPECT_EQ(h.height, 480u);
    EXPECT_EQ(h.colourType, 2) << "RGB";
    EXPECT_EQ(h.bitDepth, 8);
    stage::Image image;
    ASSERT_TRUE(image.initWithFile(path));
    // Rows top first; window points bottom first.
    auto at = [&](Vec2 p) { return image.pixel(static_cast<int>(p.x), 479 - static_cast<int>(p.y)); };
    // Inside the screen's window the snapshot shows what the player saw there: the bones on black.
    double diff = 0;
    int n = 0;
    for (float y = screen.minY() + 20; y < screen.maxY() - 20; y += 4) {
        for (float x = screen.minX() + 20; x < screen.maxX() - 20; x += 4) {
            const uint8_t* p = at({x, y});
            const uint8_t* q = seen.pixel(static_cast<int>(x * 2), 959 - static_cast<int>(y * 2));
            for (int c = 0; c < 3; ++c) diff += std::abs(p[c] - q[c]);
            ++n;
        }
    }
    ASSERT_GT(n, 100);
    EXPECT_LT(diff / (3.0 * n), 12) << "the x-ray is in the snapshot";
    // Where the paint button was, the snapshot shows the room's background picture; where the tool box was,
    // something else than the screen showed.
    stage::Image room;
    ASSERT_TRUE(room.initWithFile(packDir() + "/ipad_bg_phase1.png"));
    const uint8_t* under = at({paintBox.midX(), paintBox.midY()});
    // The picture holds the 768 x 1024 frame in its middle, painted on past it for taller and wider screens.
    const int bleedX = (room.width() - 768) / 2, bleedY = (room.height() - 1024) / 2;
    const uint8_t* wall = room.pixel(bleedX + static_cast<int>(paintBox.midX() * 768 / 320),
                                     bleedY + static_cast<int>((480 - paintBox.midY()) * 1024 / 480));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(under[c], wall[c], 30) << "channel " << c;
    const uint8_t* boxThere = at({box.midX(), box.midY()});
    const uint8_t* boxSeen =
        seen.pixel(static_cast<int>(box.midX() * 2), 959 - static_cast<int>(box.midY() * 2));
    EXPECT_GT(std::abs(boxThere[0] - boxSeen[0]) + std::abs(boxThere[1] - boxSeen[1]) +
                  std::abs(boxThere[2] - boxSeen[2]),
              30);
}

// Tapping paint in each state: the studio opens and the snapshot is saved.
struct PaintCase {
    const char* name;
    int state;  // what is going on when paint is tapped
};

void PrintTo(const PaintCase& c, std::ostream* os) {
    *os << c.name;
}

class Phase3PaintStates : public Phase3Snapshot, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(Phase3PaintStates, PaintWorksInEveryToolState) {
    startXray(2, true);
    if (IsSkipped() || HasFatalFailure()) return;
    XrayView* s = xray();
    const Vec2 paintAt = s->paintButton->getPosition();
    switch (GetParam().state) {
        case 0:
            break;
        case 1:  // the stethoscope carried: paint with a second finger
            takeTool(1);
            slide(icon(1), zav::designPoint(400, 500));
            break;
        case 2:
            injectionIntoArm();
            break;
        case 3:
            takeTool(2);
            slide(icon(2), s->scenePoint(s->plasterOnMonster));
            up(s->scenePoint(s->plasterOnMonster));
            break;
        case 4:
            pickXray();
            ASSERT_TRUE(steerToFracture());
            wait(1.0);
            break;
        case 5:
            tap(s->menuToggle->getPosition());
            wait(0.7);
            break;
    }
    const std::string path = XrayView::snapshotPath();
    std::remove(path.c_str());
    if (GetParam().state == 1) {
        runner_->touch(stage::TouchPhase::Ended, dx(zav::designX(400)), dy(zav::designY(500)));
        frames(1);
    }
    tap(paintAt);
    frames(1);
    EXPECT_TRUE(studioOpen()) << runningLayer();
    EXPECT_TRUE(readHeader(path).ok);
    EXPECT_FALSE(playing("Crying 1.m4a")) << "no tool loop follows into the studio";
}

INSTANTIATE_TEST_SUITE_P(States, Phase3PaintStates,
                         ::testing::Values(PaintCase{"idle", 0}, PaintCase{"stethoscope_just_put_down", 1},
                                           PaintCase{"needle_in_the_arm", 2}, PaintCase{"hot_bag_on", 3},
                                           PaintCase{"plaster_choice", 4}, PaintCase{"menu_open", 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Phase3Snapshot, AFailedSaveIsLoggedAndTheStudioOpensAllTheSame) {
    startXray(1, true);
    if (IsSkipped() || HasFatalFailure()) return;
    // The writable directory made impossible: its place is taken by a plain file.
    auto* files = stage::FileUtils::getInstance();
    const std::string before = files->getWritablePath();
    const std::filesystem::path blocker = out_ / "not-a-directory";
    std::ofstream(blocker) << "x";
    files->setWritablePath((blocker / "data").string() + "/");
    const uint64_t mark = stage::LogTail::instance().lastSequence();
    paint();
    files->setWritablePath(before);
    EXPECT_TRUE(studioOpen()) << runningLayer();
    bool logged = false;
    for (const auto& line : stage::LogTail::instance().since(mark)) {
        logged = logged || line.text.find("XRAY: the snapshot") != std::string::npos;
    }
    EXPECT_TRUE(logged);
}

// --- A writer killed in the middle of its saves
// --------------------------------------------------------------

constexpr const char* kWriterEnv = "FEZZY_SNAPSHOT_WRITER";

// Two different full-size snapshots; noise keeps them big, so a save takes long enough to be interrupted.
stage::Image snapshotPicture(int which) {
    stage::Image image(320, 480);
    uint32_t r = 12345u + which * 777u;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 320; ++x) {
            r = r * 1664525u + 1013904223u;
            uint8_t* p = image.pixel(x, y);
            p[0] = which ? 40 : static_cast<uint8_t>(r >> 24);
            p[1] = which ? static_cast<uint8_t>(r >> 16) : 40;
            p[2] = static_cast<uint8_t>(r >> 8);
            p[3] = 255;
        }
    }
    return image;
}

// Run only as the child of the test below: saves the two pictures in turn for ever.
TEST(Phase3SnapshotWriter, DISABLED_SavesInALoop) {
    const char* path = std::getenv(kWriterEnv);
    if (!path) GTEST_SKIP() << "run by Phase3Snapshot.KilledWriterLeavesACompleteOldOrNewFile";
    stage::LogTail::instance().setEcho(false);
    const stage::Image pictures[2] = {snapshotPicture(0), snapshotPicture(1)};
    for (unsigned i = 0;; ++i) pictures[i % 2].saveToPng(path, false);
}

// The temporary files of snapshot saves in `dir`.
std::vector<std::string> temporaries(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().filename().string().rfind("Image_Save.png.tmp", 0) == 0)
            out.push_back(entry.path().string());
    }
    return out;
}

TEST(Phase3SnapshotKill, KilledWriterLeavesACompleteOldOrNewFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(FEZZY_TEST_BINARY_DIR) / "phase1_out" / "snapshot_kill";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "Image_Save.png").string();
    const stage::Image pictures[2] = {snapshotPicture(0), snapshotPicture(1)};
    ASSERT_TRUE(pictures[0].saveToPng(path, false));
    auto same = [](const stage::Image& a, const stage::Image& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (std::memcmp(a.pixel(x, y), b.pixel(x, y), 3) != 0) return false;
            }
        }
        return true;
    };

    constexpr int kKills = 40;
    int midSave = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv(kWriterEnv, path.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            ::execl("/proc/self/exe", "writer", "--gtest_filter=Phase3SnapshotWriter.DISABLED_SavesInALoop",
                    "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Wait until a save of this child is under way (a temporary file, "Image_Save.png.tmp" and random
        // digits, exists), then let it run on for a different time each round: at the start of the write, in
        // its middle, during the sync, after it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (temporaries(dir).empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::microseconds((i * 97) % 1500));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer did not run (status " << status << ")";
        const std::vector<std::string> left = temporaries(dir);
        midSave += !left.empty();
        for (const std::string& tmp : left) ::unlink(tmp.c_str());
        stage::Image found;
        ASSERT_TRUE(found.initWithFile(path)) << "round " << i << ": the snapshot is not a complete PNG";
        EXPECT_TRUE(same(found, pictures[0]) || same(found, pictures[1])) << "round " << i;
    }
    // Rounds that interrupted a save with its temporary file still open (the others killed it between saves).
    EXPECT_GT(midSave, 0);
    std::printf("killed %d writers, %d of them in the middle of a save\n", kKills, midSave);
}

}  // namespace
