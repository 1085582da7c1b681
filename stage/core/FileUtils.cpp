/*
 * Turns file names into paths by trying a list of folders in order, and chooses and creates the
 * folder the application writes to. Lookups share one resolver that accepts regular files only,
 * and loading hands its result to the capped reader in FileIO. The search list and the writable
 * path sit in one shared instance without a lock, so they must not be changed while another thread
 * uses them.
 */
#include "stage/core/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "stage/base/Log.h"
#include "stage/core/FileIO.h"

namespace fs = std::filesystem;

namespace stage {

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_ = std::move(paths);
    // An empty list would make every relative name fail; the "" entry keeps the working directory
    // searched.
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
    // With an error code the call does not throw, and a failed lookup counts as no file.
    return fs::is_regular_file(path, ec);
}
}  // namespace

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    // The first match wins, so a file in an earlier folder hides one of the same name further on.
    for (const std::string& dir : searchPaths_) {
        std::string candidate;
        if (dir.empty() || dir == ".")
            candidate = name;
        else
            candidate = dir.back() == '/' ? dir + name : dir + "/" + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::getFileData(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes) const {
    out.clear();
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        // Looked up by its own name too, so a FIFO or device in a file's place is named in the log.
        if (name.empty()) return false;
        full = name;
    }
    std::string why;
    const ReadStatus status = readRegularFile(full, maxBytes, out, why);
    if (status == ReadStatus::Ok) return true;
    // A missing file is left to the caller to report.
    if (status != ReadStatus::Missing) logWarning("FILE: not reading %s: %s", full.c_str(), why.c_str());
    return false;
}

// An empty result can mean a failure or an empty file; the overload returning bool tells them
// apart.
std::vector<uint8_t> FileUtils::getFileData(const std::string& name, size_t maxBytes) const {
    std::vector<uint8_t> out;
    getFileData(name, out, maxBytes);
    return out;
}

std::string FileUtils::getWritablePath() const {
    std::string path = writablePath_;
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable set to an empty string counts as unset.
        if (xdg && *xdg)
            path = std::string(xdg) + "/fezzy-doctor";
        else if (home && *home)
            path = std::string(home) + "/.local/share/fezzy-doctor";
        else
            path = "/tmp/fezzy-doctor";
    }
    if (path.back() != '/') path += '/';
    std::error_code ec;
    // A folder that already exists is no error. When creation fails the path is still returned, so
    // the failure shows again at the first write there.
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
