#pragma once
// FileIO: the one way the engine, the game and their tools read and write files.
//
// Reading: a file is opened only when it is a regular file. The open is non-blocking and the descriptor is
// checked with fstat before a byte is read, so a FIFO, a device or a directory put in a file's place is
// refused at once instead of blocking or feeding bytes for ever; and no file is read past a cap that suits
// its kind (kMax... below). A refused file is treated by the caller as a missing one, with one log line
// naming the file and the reason.
//
// Writing: writeFileAtomically() puts the bytes under a temporary name of its own in the target's folder
// and renames it over the target, so a reader or a crash sees the old file or the new one, never half of
// one, and nothing planted next to or at the target can redirect the write out of the folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

// Size caps of the files the game reads, in bytes. Each is far above any file the pack holds.
constexpr size_t kMaxPictureFileBytes = 64u << 20;  // PNG pictures, atlas sheets and the snapshot
constexpr size_t kMaxSoundFileBytes = 64u << 20;    // WAV and Ogg Vorbis sounds
constexpr size_t kMaxFontFileBytes = 64u << 20;     // TrueType / OpenType faces
constexpr size_t kMaxDataFileBytes = 4u << 20;      // particle definitions, atlas lists, font tables
constexpr size_t kMaxSettingsFileBytes = 1u << 20;  // the JSON settings file
constexpr size_t kMaxScriptFileBytes = 64u << 20;   // headless scripts and recorded sessions

// Why a read gave nothing. Missing covers "no such file" only; every other reason is logged by the caller.
enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

// Opens `path` for reading if it is a regular file: O_RDONLY | O_NONBLOCK | O_CLOEXEC, then fstat; the
// descriptor is returned blocking again (the caller closes it), with its size in `size`. -1 otherwise,
// with the reason in `why` ("not a regular file (a FIFO)", "No such file or directory").
int openRegularFile(const std::string& path, ReadStatus& status, std::string& why, uint64_t* size = nullptr);

// As openRegularFile, and refused (TooLarge, closed) when the file is larger than `maxBytes` bytes.
int openRegularFileOfAtMost(const std::string& path, size_t maxBytes, ReadStatus& status, std::string& why,
                            uint64_t* size = nullptr);

// Whether `path` is a regular file of at most `maxBytes` bytes that opens for reading, without reading it.
ReadStatus checkRegularFile(const std::string& path, size_t maxBytes, std::string& why);

// The whole of a regular file of at most `maxBytes` bytes in `out` (empty on failure). A file that grows
// past the cap while it is read is refused too. `why` holds the reason when the status is not Ok.
ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                           std::string& why);

// Writes `bytes` to `path`, replacing whatever is there: a new file created exclusively under an
// unpredictable name in the same folder ("<name>.tmp" and 16 random hex digits; O_CREAT | O_EXCL |
// O_NOFOLLOW, mode 0600), written, given `mode`,
// synced, renamed over `path` and the folder synced. A symbolic link, FIFO or other file at `path` is
// replaced, never followed; a directory there is left alone and the write fails. False with the reason in
// `why` (when given); the temporary file is then gone and `path` untouched.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* why = nullptr,
                         unsigned mode = 0644);
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string* why = nullptr, unsigned mode = 0644);

// A file written piece by piece that appears at its name only whole, for writers that cannot hold all of
// it until the end (a recorded session). open() creates the temporary file as writeFileAtomically() does;
// each append() is written through at once, so a process that dies meanwhile leaves what it wrote under
// temporaryPath() and the target untouched; commit() gives it `mode`, syncs it and renames it over the
// target. A failed call, abandon() and the destructor remove the temporary file (the target stays as it
// was); every call after a failure fails until the next open().
class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();  // abandon()
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(const std::string& path, std::string* why = nullptr);
    bool isOpen() const { return fd_ >= 0; }
    bool append(std::string_view bytes, std::string* why = nullptr);
    bool commit(std::string* why = nullptr, unsigned mode = 0644);
    void abandon();
    // Where the bytes are until commit() ("<folder>/<name>.tmp" and 16 hex digits); empty when not open.
    const std::string& temporaryPath() const { return temporaryPath_; }

  private:
    bool fail(std::string text, std::string* why);

    int dirFd_ = -1;
    int fd_ = -1;
    std::string base_;           // the target's name in its folder
    std::string tmp_;            // the temporary file's name in the folder
    std::string temporaryPath_;  // the same with the folder, as the caller named it
};

}  // namespace stage
