/*
 * Reads and writes whole files through POSIX calls, with reads held to a byte cap and writes made
 * under a temporary name first. The reading functions are layered: the lowest opens and checks a
 * descriptor, the next adds the size cap, and the top ones either close it again or read it to the
 * end. The writer keeps one descriptor for the target's folder and one for the temporary file, and
 * has to be taken through open, append and commit in that order.
 */
#include "stage/core/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace stage {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a plain file";
}

std::string notRegular(mode_t mode) {
    return std::string("not a regular file (") + kindOf(mode) + ")";
}

std::string tooLarge(uint64_t size, size_t cap) {
    return "larger than the " + std::to_string(cap) + " bytes a file of its kind may have" +
           (size > cap ? " (" + std::to_string(size) + " bytes)" : std::string());
}

// A name no other writer (and no one planting files) can guess ahead of time.
std::string temporaryName(const std::string& base) {
    static thread_local std::random_device source;
    const uint64_t bits = (uint64_t(source()) << 32) ^ source();
    char hex[17];
    // Sixteen digits with leading zeros, plus the closing zero byte in hex. With ".tmp" the suffix
    // is 20 characters, so the name is at most 200 + 20 = 220 bytes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
    // "<name>.tmp<digits>", the form a cleaner of temporaries a crash left behind looks for; the name is
    // kept within NAME_MAX whatever the target's length.
    return base.substr(0, 200) + ".tmp" + hex;
}

// write may take fewer bytes than it was given, so the rest is offered again until all are taken.
// On false, errno holds the reason.
bool writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, and the caller turns errno into its message.
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int openRegularFile(const std::string& path, ReadStatus& status, std::string& why, uint64_t* size) {
    if (size) *size = 0;
    struct stat st {};
    // Looked at before the open: opening a device at all may do something (a terminal, a tape).
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist and
        // counts as missing.
        status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
        why = std::strerror(errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        status = ReadStatus::NotRegular;
        why = notRegular(st.st_mode);
        return -1;
    }
    // Non-blocking, so that a FIFO swapped in since the stat cannot hold the open up; fstat then says what
    // was really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
        why = std::strerror(errno);
        return -1;
    }
    // st is filled anew here, so the kind and the size reported below belong to the opened file,
    // not to what stat saw earlier.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        status = ReadStatus::NotRegular;
        why = notRegular(st.st_mode);
        ::close(fd);
        return -1;
    }
    // Only the open needed O_NONBLOCK; the other status flags are kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = static_cast<uint64_t>(st.st_size);
    status = ReadStatus::Ok;
    why.clear();
    return fd;
}

int openRegularFileOfAtMost(const std::string& path, size_t maxBytes, ReadStatus& status, std::string& why,
                            uint64_t* size) {
    uint64_t bytes = 0;
    // The size goes to a local first, so the cap is checked even when the caller passes no size.
    const int fd = openRegularFile(path, status, why, &bytes);
    if (size) *size = bytes;
    // A failed open has already set status and why. A file of exactly maxBytes bytes passes.
    if (fd < 0 || bytes <= maxBytes) return fd;
    ::close(fd);
    status = ReadStatus::TooLarge;
    why = tooLarge(bytes, maxBytes);
    return -1;
}

ReadStatus checkRegularFile(const std::string& path, size_t maxBytes, std::string& why) {
    ReadStatus status = ReadStatus::Ok;
    const int fd = openRegularFileOfAtMost(path, maxBytes, status, why);
    if (fd < 0) return status;
    ::close(fd);
    return ReadStatus::Ok;
}

ReadStatus readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                           std::string& why) {
    out.clear();
    ReadStatus status = ReadStatus::Ok;
    uint64_t size = 0;
    const int fd = openRegularFileOfAtMost(path, maxBytes, status, why, &size);
    if (fd < 0) return status;
    // The size seen now is a hint only: the file may grow or shrink while it is read; the cap holds anyway.
    out.resize(static_cast<size_t>(size) + 1);
    // The spare byte above lets an unchanged file finish without growing the buffer: for 100 bytes
    // the buffer has 101, the first read can take 100, and the next asks for 1 and gets 0.
    size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // A full buffer above the cap already proves the file too large, so reading stops.
            if (out.size() > maxBytes) break;
            // Grows by 64 KiB at most and never past one byte over the cap: with a cap of 1000, a
            // full buffer of 101 goes to 1001.
            out.resize(std::min(maxBytes + 1, out.size() + 65536));
        }
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            out.clear();
            return ReadStatus::Unreadable;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done > maxBytes) {
        out.clear();
        // done is maxBytes + 1 here: the bytes read so far, not the file's full size.
        why = tooLarge(done, maxBytes);
        return ReadStatus::TooLarge;
    }
    out.resize(done);
    out.shrink_to_fit();
    return ReadStatus::Ok;
}

AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

// Callers build the text from errno before this runs, so the close and unlink calls in abandon()
// cannot change the reason.
bool AtomicFileWriter::fail(std::string text, std::string* why) {
    abandon();
    if (why) *why = std::move(text);
    return false;
}

bool AtomicFileWriter::open(const std::string& path, std::string* why) {
    abandon();
    const size_t slash = path.find_last_of('/');
    // "a/b/name" gives the folder "a/b", "/name" gives "/", and a bare "name" gives ".".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    base_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base_.empty() || base_ == "." || base_ == "..")
        return fail("\"" + path + "\" does not name a file", why);

    // Creating, renaming and removing all go through this descriptor, so they stay in the same
    // folder even if its path changes meanwhile.
    dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return fail("cannot open the folder " + dir + ": " + std::strerror(errno), why);
    struct stat st {};
    // Refused now rather than at the rename. A link to a directory is not followed, so it does not
    // count as one.
    if (::fstatat(dirFd_, base_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        return fail("a directory is in its place", why);
    }
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        tmp_ = temporaryName(base_);
        fd_ = ::openat(dirFd_, tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // EEXIST means the name is taken and another is tried, eight in all; other errors would
        // only repeat.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        // Cleared so that abandon() does not unlink a file this writer did not create.
        tmp_.clear();
        return fail(std::string("cannot create a temporary file in ") + dir + ": " + std::strerror(errno),
                    why);
    }
    temporaryPath_ = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + tmp_;
    return true;
}

bool AtomicFileWriter::append(std::string_view bytes, std::string* why) {
    if (fd_ < 0) return fail("not open", why);
    if (writeAll(fd_, bytes.data(), bytes.size())) return true;
    return fail(std::strerror(errno), why);
}

bool AtomicFileWriter::commit(std::string* why, unsigned mode) {
    if (fd_ < 0) return fail("not open", why);
    // fchmod sets the mode without the umask narrowing it. The data is synced before the rename,
    // so the final name does not come to stand for bytes that never reached the disk.
    bool ok = ::fchmod(fd_, static_cast<mode_t>(mode)) == 0 && ::fsync(fd_) == 0;
    std::string reason = ok ? std::string() : std::strerror(errno);
    const int fd = fd_;
    // Given up before the close, so abandon() cannot close the same number a second time.
    fd_ = -1;
    // Some file systems report a failed write only at close, so this too stops the rename.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    // rename replaces a link or any other file at the final name itself; nothing behind it is touched.
    if (ok && ::renameat(dirFd_, tmp_.c_str(), dirFd_, base_.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (!ok) return fail(reason, why);
    // The temporary name no longer exists after the rename, which leaves abandon() nothing to
    // unlink.
    tmp_.clear();
    temporaryPath_.clear();
    // The rename is durable only once the folder is synced too.
    ::fsync(dirFd_);
    ::close(dirFd_);
    dirFd_ = -1;
    return true;
}

// The unlink needs the folder's descriptor, so that one is closed last. A repeated call finds both
// descriptors at -1 and does nothing.
void AtomicFileWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (dirFd_ >= 0) {
        if (!tmp_.empty()) ::unlinkat(dirFd_, tmp_.c_str(), 0);
        ::close(dirFd_);
    }
    dirFd_ = -1;
    tmp_.clear();
    temporaryPath_.clear();
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* why, unsigned mode) {
    AtomicFileWriter file;
    // The first failure ends the chain with its reason in why.
    return file.open(path, why) && file.append(bytes, why) && file.commit(why, mode);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why,
                         unsigned mode) {
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), why, mode);
}

}  // namespace stage
