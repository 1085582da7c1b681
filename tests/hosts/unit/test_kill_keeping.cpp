// A child's drawing survives the game being killed: fezzy-headless opens a kept drawing from the gallery,
// paints on it, places a sticker and leaves the studio, and is killed with SIGKILL at 40 moments picked
// from those script lines with a fixed seed. After each kill the drawing's file is a whole picture, the one
// an unkilled run had at that line (or the one before it), and a restarted game lists it in its gallery.
// The kills are dealt out to four cases (every fourth moment), which run side by side; each compares with
// its own unkilled run, which waits at all 40 moments.
//
// A moment is a script line: the script gets "dump FIFO" there, and the test kills the child once it has
// started writing that dump (the FIFO's buffer is too small for it, so the child waits inside the line).
// The unkilled reference run waits at every moment the same way while the test copies the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "stage/render/Image.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kDrawing = "drawing-20260101-000000-001.png";
constexpr int kMoments = 40;
constexpr int kLeavingMoments = 10;
constexpr uint32_t kSeed = 20270104;
constexpr size_t kTogether = 4;  // games killed side by side
constexpr int kCases = 4;        // the test's cases; case k kills at moments k, k + kCases, ...
// A child that neither reaches its moment nor ends within this long has hung (not a timing condition).
constexpr auto kHang = std::chrono::seconds(120);

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The play: the gallery, the kept drawing, pencil 3, three strokes, a sticker, then home. Lines painting[0]
// .. leaving[0] - 1 paint; leaving[0] .. the end leave.
struct Play {
    std::vector<std::string> lines;
    size_t paintingStart = 0, leavingStart = 0;
};

Play buildPlay() {
    Play p;
    auto add = [&p](const std::string& line) { p.lines.push_back(line); };
    add("wait 1.5");
    add("tap 628 870");  // the title's gallery button
    add("wait 0.6");
    add("tap 137 500");  // the first thumbnail
    add("frames 3");
    add("tap 459.2 190");  // pencil 3
    add("frames 2");
    p.paintingStart = p.lines.size();
    const double strokes[3][4] = {{144, 704, 624, 810}, {600, 400, 200, 900}, {150, 500, 650, 520}};
    for (const auto& s : strokes) {
        add("down " + std::to_string(s[0]) + " " + std::to_string(s[1]));
        add("frames 1");
        for (int k = 1; k <= 12; ++k) {
            const double t = k / 12.0;
            add("move " + std::to_string(s[0] + (s[2] - s[0]) * t) + " " +
                std::to_string(s[1] + (s[3] - s[1]) * t));
            add("frames 1");
        }
        add("up " + std::to_string(s[2]) + " " + std::to_string(s[3]));
        add("frames 1");
        for (int k = 0; k < 7; ++k) add("frames 10");  // the fingers rest: the drawing is kept
    }
    add("tap 384 65");  // the first sticker tab
    add("frames 3");
    add("tap 244.4 190");  // a sticker
    for (int k = 0; k < 8; ++k) add("frames 6");
    p.leavingStart = p.lines.size();
    add("down 630 750");  // home
    add("frames 1");
    add("up 630 750");
    for (int k = 0; k < 12; ++k) add("frames 2");
    return p;
}

class KillWhilePainting : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        dir_ = fs::path(FEZZY_TEST_BINARY_DIR) / "kill_keeping" / std::to_string(GetParam());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The kept drawing the play opens: a 320 x 480 sky with a sun (the frame is 320 x 480 pixels).
        original_ = dir_ / "original.png";
        stage::Image picture(320, 480);
        picture.fillRect(0, 0, 320, 480, 120, 200, 240, 255);
        picture.fillRect(100, 100, 80, 80, 250, 200, 40, 255);
        ASSERT_TRUE(picture.saveToPng(original_.string(), false));
    }

    // A fresh data folder holding only the kept drawing.
    fs::path freshData(const std::string& name) {
        const fs::path data = dir_ / name;
        fs::remove_all(data);
        fs::create_directories(data / "gallery");
        fs::copy_file(original_, data / "gallery" / kDrawing);
        return data;
    }

    // Starts fezzy-headless on the script with its output in files beside it.
    pid_t spawnGame(const fs::path& data, const fs::path& script) {
        const std::string out = (script.string() + ".out"), err = (script.string() + ".err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> args = {
            FEZZY_HEADLESS_PROGRAM,    "--data-dir",   data.string(), "--frame", "320x480", "--promo-url",
            "http://127.0.0.1:9/none", script.string()};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
        return rc == 0 ? pid : -1;
    }

    // A FIFO for a moment, open for reading (without waiting for a writer) with the smallest buffer.
    static int openMoment(const fs::path& fifo) {
        ::unlink(fifo.c_str());
        if (::mkfifo(fifo.c_str(), 0600) != 0) return -1;
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::fcntl(fd, F_SETPIPE_SZ, 4096);
        return fd;
    }

    // Waits until the child writes into fd (it is then inside that dump line); false when it ended first.
    static bool reached(pid_t pid, int fd) {
        const auto deadline = std::chrono::steady_clock::now() + kHang;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) return true;
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        }
        ADD_FAILURE() << "the game neither reached its moment nor ended";
        ::kill(pid, SIGKILL);
        return false;
    }

    // Reads fd until the child closed it (its dump line finished), so the child goes on.
    static void drain(int fd) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) return;
            if (n < 0 && errno != EAGAIN && errno != EINTR) return;
            if (n < 0) {
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, 50);
            }
        }
    }

    static int waitExit(pid_t pid) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    void writeScript(const fs::path& script, const std::vector<std::string>& lines) {
        std::ofstream out(script);
        for (const std::string& l : lines) out << l << "\n";
    }

    fs::path dir_, original_;
};

TEST_P(KillWhilePainting, AfterEachOfFortyKillsTheDrawingIsTheLastWholePictureOrTheOneBefore) {
    const Play play = buildPlay();

    // The moments, seeded: some while painting, the rest while leaving.
    std::mt19937 random(kSeed);
    std::vector<size_t> painting, leaving;
    for (size_t i = play.paintingStart; i < play.leavingStart; ++i) painting.push_back(i);
    for (size_t i = play.leavingStart; i <= play.lines.size(); ++i) leaving.push_back(i);
    ASSERT_GE(painting.size(), static_cast<size_t>(kMoments - kLeavingMoments));
    ASSERT_GE(leaving.size(), static_cast<size_t>(kLeavingMoments));
    std::shuffle(painting.begin(), painting.end(), random);
    std::shuffle(leaving.begin(), leaving.end(), random);
    std::vector<size_t> moments(painting.begin(), painting.begin() + (kMoments - kLeavingMoments));
    moments.insert(moments.end(), leaving.begin(), leaving.begin() + kLeavingMoments);
    std::sort(moments.begin(), moments.end());

    // The reference: one unkilled run waiting at every moment while the drawing's file is copied.
    std::map<size_t, std::string> reference;
    {
        const fs::path data = freshData("reference");
        std::vector<std::string> lines;
        std::vector<int> fds;
        for (size_t i = 0; i <= play.lines.size(); ++i) {
            if (std::find(moments.begin(), moments.end(), i) != moments.end()) {
                const fs::path fifo = dir_ / ("reference-" + std::to_string(i) + ".fifo");
                fds.push_back(openMoment(fifo));
                ASSERT_GE(fds.back(), 0) << fifo;
                lines.push_back("dump " + fifo.string());
            }
            if (i < play.lines.size()) lines.push_back(play.lines[i]);
        }
        const fs::path script = dir_ / "reference.txt";
        writeScript(script, lines);
        const pid_t pid = spawnGame(data, script);
        ASSERT_GT(pid, 0);
        for (size_t m = 0; m < moments.size(); ++m) {
            ASSERT_TRUE(reached(pid, fds[m])) << "the reference run ended before line " << moments[m] << ": "
                                              << readFile(script.string() + ".err").substr(0, 4000);
            reference[moments[m]] = readFile(data / "gallery" / kDrawing);
            drain(fds[m]);
            ::close(fds[m]);
        }
        const int status = waitExit(pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(script.string() + ".err");
        // The play really changed the drawing, more than once.
        std::vector<std::string> versions;
        for (const auto& [line, bytes] : reference)
            if (versions.empty() || versions.back() != bytes) versions.push_back(bytes);
        ASSERT_GE(versions.size(), 4u) << "the play saved too few versions to test anything";
    }

    // This case's kills, four games at a time, each in its own folder.
    std::vector<size_t> mine;
    for (size_t m = static_cast<size_t>(GetParam()); m < moments.size(); m += kCases)
        mine.push_back(moments[m]);
    for (size_t first = 0; first < mine.size(); first += kTogether) {
        struct Kill {
            size_t moment;
            fs::path data, script, again;
            int fd = -1;
            pid_t pid = -1;
        };
        std::vector<Kill> kills;
        for (size_t m = first; m < std::min(mine.size(), first + kTogether); ++m) {
            Kill k;
            k.moment = mine[m];
            const std::string tag = "killed-" + std::to_string(m - first);
            k.data = freshData(tag);
            const fs::path fifo = dir_ / (tag + ".fifo");
            k.fd = openMoment(fifo);
            ASSERT_GE(k.fd, 0);
            std::vector<std::string> lines(play.lines.begin(),
                                           play.lines.begin() + static_cast<long>(k.moment));
            lines.push_back("dump " + fifo.string());
            k.script = dir_ / (tag + ".txt");
            writeScript(k.script, lines);
            k.pid = spawnGame(k.data, k.script);
            ASSERT_GT(k.pid, 0);
            kills.push_back(k);
        }
        for (Kill& k : kills) {
            SCOPED_TRACE("killed at script line " + std::to_string(k.moment + 1));
            ASSERT_TRUE(reached(k.pid, k.fd)) << readFile(k.script.string() + ".err").substr(0, 4000);
            ::kill(k.pid, SIGKILL);
            const int status = waitExit(k.pid);
            ::close(k.fd);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        for (Kill& k : kills) {
            SCOPED_TRACE("killed at script line " + std::to_string(k.moment + 1) +
                         (k.moment >= play.leavingStart ? " (leaving)" : " (painting)"));
            // The drawing is a whole picture: this moment's, or the version before it.
            const std::string kept = readFile(k.data / "gallery" / kDrawing);
            stage::Image picture;
            EXPECT_TRUE(picture.initWithPngData(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(),
                                                kDrawing));
            std::string before;
            for (const auto& [line, bytes] : reference) {
                if (line >= k.moment) break;
                if (bytes != reference[k.moment]) before = bytes;
            }
            EXPECT_TRUE(kept == reference[k.moment] || (!before.empty() && kept == before))
                << "the file is neither the picture at this moment nor the one before it (" << kept.size()
                << " bytes; expected " << reference[k.moment].size() << ")";
            for (const auto& e : fs::directory_iterator(k.data / "gallery")) {
                const std::string name = e.path().filename().string();
                EXPECT_TRUE(name == kDrawing || name.find(".tmp") != std::string::npos)
                    << "unexpected " << name;
            }
            // Restarted, the game lists it in its gallery and reads it.
            k.again = k.script.string() + ".restart";
            writeScript(k.again, {"tap 628 870", "wait 0.6", "dump -"});
            k.pid = spawnGame(k.data, k.again);
            ASSERT_GT(k.pid, 0);
        }
        for (Kill& k : kills) {
            SCOPED_TRACE("restarted after the kill at script line " + std::to_string(k.moment + 1));
            const int status = waitExit(k.pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(k.again.string() + ".err");
            const nlohmann::json dump =
                nlohmann::json::parse(readFile(k.again.string() + ".out"), nullptr, false);
            ASSERT_FALSE(dump.is_discarded());
            EXPECT_EQ(dump["scene"], "GalleryView");
            const std::string log = dump["log"].dump();
            EXPECT_NE(log.find("GALLERY: 1 drawing(s) shown"), std::string::npos) << log.substr(0, 2000);
            EXPECT_EQ(log.find("cannot be read"), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Quarters, KillWhilePainting, ::testing::Range(0, kCases));

}  // namespace
