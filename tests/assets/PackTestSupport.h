/*
 * Gives the pack tests their paths from build-time macros, readers that turn files into plain
 * structs, and a way to run a program and inspect its result. Failed reads and runs come back as
 * values, not test assertions: Picture and Sound carry ok, RunResult keeps status -1, and
 * readBytes gives an empty vector for a file it cannot open. run and TempDir put the process id in
 * their temporary names, so test programs running side by side stay apart.
 */
#pragma once
// Helpers for the asset pack tests: the pack folder, the name list, PNG and Ogg decoding, and
// running the generator.

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace packtest {

inline std::string packDir() { return FEZZY_TEST_PACK_DIR; }
inline std::string packPath(const std::string& name) { return packDir() + "/" + name; }

// The generator that made the pack; empty when this build uses a pack it did not generate.
#ifdef FEZZY_TEST_GENERATOR
inline const std::string kGenerator = FEZZY_TEST_GENERATOR;
#else
inline const std::string kGenerator;
#endif

// The names in the list file, without comments and blank lines.
inline std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    std::ifstream in(FEZZY_TEST_ASSET_LIST);
    std::string line;
    while (std::getline(in, line)) {
        // Stripped before the blank check, so an empty line of a CRLF file is skipped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        names.push_back(line);
    }
    return names;
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    // The length check comes first because the unsigned subtraction would wrap for a string
    // shorter than tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The file in the pack that serves a listed name ("X.m4a" is served as "X.ogg").
inline std::string servedName(const std::string& listed) {
    return endsWith(listed, ".m4a") ? listed.substr(0, listed.size() - 4) + ".ogg" : listed;
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Picture {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, straight alpha
    // Alpha is the last of four bytes: in a picture 10 wide, pixel (3, 2) is at (2 * 10 + 3) * 4 +
    // 3 = 95. The caller must keep x and y inside the picture.
    uint8_t alphaAt(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

inline Picture decodePng(const std::string& path) {
    Picture p;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        p.error = image.message;
        return p;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format: 10 x 5 in RGBA
    // needs 200 bytes.
    image.format = PNG_FORMAT_RGBA;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without gaps, as alphaAt expects. Width and height stay set
    // when this fails, so callers must test ok.
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
        p.error = image.message;
        png_image_free(&image);
        return p;
    }
    p.ok = true;
    return p;
}

struct Sound {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // first channel
    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

inline Sound decodeOgg(const std::string& path) {
    Sound s;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return s;
    const vorbis_info* info = ov_info(&vf, -1);
    s.channels = info->channels;
    s.rate = info->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        // A gap or damage in the stream fails the whole decode, though samples keeps what came
        // before.
        if (n < 0) {
            ov_clear(&vf);
            return s;
        }
        if (n == 0) break;
        // n counts samples per channel. pcm points into the decoder's own buffer, so the data is
        // copied before the next read.
        s.samples.insert(s.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    s.ok = true;
    return s;
}

struct RunResult {
    // Stays -1 when the spawn fails or a signal ends the child, so it matches no real exit code.
    int status = -1;
    std::string output;  // stdout
};

// Runs the program with arguments (no shell), capturing stdout; stderr passes through.
inline RunResult run(const std::vector<std::string>& args) {
    RunResult r;
    const std::string out = std::filesystem::temp_directory_path() / ("fezzy-pack-test-" + std::to_string(::getpid()) +
                                                                       "-" + std::to_string(std::rand()) + ".txt");
    // The pointers in argv lead into copy, which must not change before the spawn. args[0] must be
    // the program's path, as posix_spawn does not search PATH.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a file the parent can wait first and read afterwards; an undrained pipe could fill up
    // and block the child.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto bytes = readBytes(out);
    r.output.assign(bytes.begin(), bytes.end());
    std::filesystem::remove(out);
    return r;
}

// A fresh empty folder under the system temporary folder, removed by the destructor.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        // The counter separates folders with the same tag in one process; remove_all clears what
        // an earlier process with the same id left.
        path_ = std::filesystem::temp_directory_path() /
                ("fezzy-pack-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports a failed removal in ec instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

}  // namespace packtest
