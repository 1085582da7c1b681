#pragma once
// FileUtils: where the game's files are. An asset search path (a list of directories tried in order) and
// the writable directory of the application.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage/core/FileIO.h"

namespace stage {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Directories tried in order for relative names; "" or "." means the working directory.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of an existing file: an absolute name as is, a relative one looked up along the search
    // path. Empty when absent (the caller logs, naming what it wanted).
    std::string fullPathForFilename(const std::string& name) const;
    // True for an existing regular file (absolute path, or found along the search path).
    bool isFileExist(const std::string& name) const;
    // The bytes of a regular file of at most `maxBytes` bytes (name resolved as above; stage/core/FileIO.h).
    // False when it is absent or cannot be read; out is then empty. Anything but absence (a FIFO, a device,
    // a directory, a file over the cap, a read error) is logged: "FILE: not reading <path>: <reason>".
    bool getFileData(const std::string& name, std::vector<uint8_t>& out,
                     size_t maxBytes = kMaxDataFileBytes) const;
    std::vector<uint8_t> getFileData(const std::string& name,
                                     size_t maxBytes = kMaxDataFileBytes) const;  // empty when unreadable

    // The application's writable directory, ending with '/', created on demand. Set by the host; by
    // default $XDG_DATA_HOME/fezzy-doctor (or ~/.local/share/fezzy-doctor).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // The folder of the running program (from /proc/self/exe), without a trailing '/'; empty when unknown.
    static std::string executableDir();

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_{""};
    std::string writablePath_;
};

}  // namespace stage
