/*
 * Resolves file names to paths, reads whole files into memory, and works out where the application
 * may write. Existence checks and reads both go through fullPathForFilename, so they agree on
 * which search directory wins. The search list and the writable path are plain members with no
 * lock. Failures come back as empty results or false rather than exceptions from the filesystem
 * calls.
 */
#include "stage/core/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "stage/base/Log.h"

namespace fs = std::filesystem;

namespace stage {

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_ = std::move(paths);
    // The list is never left empty, since with no directories a relative name could not be found
    // at all; "" stands for the working directory.
    if (searchPaths_.empty()) searchPaths_.push_back("");
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

namespace {
bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing or unreadable path simply counts as not
    // a regular file.
    return fs::is_regular_file(path, ec);
}
}  // namespace

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : searchPaths_) {
        std::string candidate;
        if (dir.empty() || dir == ".")
            candidate = name;
        else
            candidate = dir.back() == '/' ? dir + name : dir + "/" + name;
        // The first match wins: with paths "a" and "b/", the name "x.png" is tried as "a/x.png"
        // and then "b/x.png".
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::getFileData(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    std::string full = fullPathForFilename(name);
    if (full.empty()) return false;
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    // A read error halfway discards the bytes already gathered, so a caller never sees a truncated
    // file.
    if (!ok) out.clear();
    return ok;
}

std::vector<uint8_t> FileUtils::getFileData(const std::string& name) const {
    std::vector<uint8_t> out;
    getFileData(name, out);
    return out;
}

std::string FileUtils::getWritablePath() const {
    std::string path = writablePath_;
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            path = std::string(xdg) + "/fezzy-doctor";
        else if (home && *home)
            path = std::string(home) + "/.local/share/fezzy-doctor";
        else
            path = "/tmp/fezzy-doctor";
    }
    // The path is worked out again on each call; a failure to create it is only logged, and the
    // path is returned regardless.
    if (path.back() != '/') path += '/';
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) logError("FILE: cannot create writable directory %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = path; }

std::string FileUtils::executableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    return exe.parent_path().string();
}

}  // namespace stage
