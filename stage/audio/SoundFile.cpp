#include "stage/audio/SoundFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "stage/core/FileIO.h"

namespace stage {
namespace {

// The end of every problem that means the file was cut short (a mixer plays its start only).
const std::string kCutShort = " (cut short)";

constexpr size_t kMaxHeaderScan = 1 << 16;  // the Vorbis identification header sits in the first page

// Up to `n` bytes at `at`; fewer only at the file's end or on an error.
size_t readFully(int fd, uint64_t at, unsigned char* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const unsigned char* p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

double wavDuration(const std::vector<unsigned char>& head, uint64_t fileSize, std::string& problem) {
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= head.size()) {
        const uint32_t size = le32(&head[pos + 4]);
        if (std::memcmp(&head[pos], "fmt ", 4) == 0 && pos + 8 + 12 <= head.size()) {
            byteRate = le32(&head[pos + 8 + 8]);
        } else if (std::memcmp(&head[pos], "data", 4) == 0) {
            if (byteRate == 0) return -1.0;
            const uint64_t there = fileSize - (pos + 8);
            if (size > there) {
                problem = "its data chunk holds " + std::to_string(there) + " of its " +
                          std::to_string(size) + " bytes" + kCutShort;
                return -1.0;
            }
            return double(size) / byteRate;
        }
        // In size_t: a chunk size near 4 GiB must not wrap the step to 0 and scan the same chunk forever.
        pos += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return -1.0;
}

// Walks the Ogg pages from the first to the last: each page ("OggS", version, flags, granule, serial,
// sequence, checksum, segment count, segment table, segments) must end where the next begins or at the
// file's end, and the last must close the stream. The granule position of the last page counts samples
// per channel. A file cut short still has the header of its last, partial page, so the chain is what
// shows that it cannot be played whole.
double oggDuration(int fd, const std::vector<unsigned char>& head, uint64_t size, std::string& problem) {
    // The identification packet: 0x01 "vorbis", version (4 bytes), channels (1), sample rate (4).
    static const unsigned char kId[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    uint32_t rate = 0;
    for (size_t i = 0; i + sizeof(kId) + 9 <= head.size(); ++i) {
        if (std::memcmp(&head[i], kId, sizeof(kId)) == 0) {
            rate = le32(&head[i + sizeof(kId) + 5]);
            break;
        }
    }
    if (rate == 0) return -1.0;
    auto readAt = [fd](uint64_t at, unsigned char* out, size_t n) { return readFully(fd, at, out, n) == n; };
    constexpr uint64_t kPageHeader = 27;
    constexpr unsigned char kEndOfStream = 0x04;
    uint64_t pos = 0;
    uint64_t granule = ~uint64_t(0);
    unsigned char flags = 0;
    while (pos < size) {
        unsigned char header[kPageHeader + 255];
        if (size - pos < kPageHeader) {
            problem = "it ends inside the header of the Ogg page at byte " + std::to_string(pos) + kCutShort;
            return -1.0;
        }
        if (!readAt(pos, header, kPageHeader) || std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) {
            problem = "no Ogg page where one should begin, at byte " + std::to_string(pos);
            return -1.0;
        }
        const unsigned segments = header[26];
        if (!readAt(pos + kPageHeader, header + kPageHeader, segments)) {
            problem = "it ends inside the header of the Ogg page at byte " + std::to_string(pos) + kCutShort;
            return -1.0;
        }
        uint64_t body = 0;
        for (unsigned i = 0; i < segments; ++i) body += header[kPageHeader + i];
        const uint64_t next = pos + kPageHeader + segments + body;
        if (next > size) {
            problem = "it ends inside the Ogg page at byte " + std::to_string(pos) + ", " +
                      std::to_string(next - size) + " bytes short" + kCutShort;
            return -1.0;
        }
        flags = header[5];
        const uint64_t g = le64(&header[6]);
        if (g != ~uint64_t(0)) granule = g;
        pos = next;
    }
    if (!(flags & kEndOfStream)) {
        problem = "its last Ogg page does not end the stream" + kCutShort;
        return -1.0;
    }
    return granule != ~uint64_t(0) ? double(granule) / rate : -1.0;
}

double readDuration(const std::string& path, std::string& problem) {
    // Opened through the checked path: a FIFO or device in a sound's place is refused, never waited on.
    ReadStatus status = ReadStatus::Ok;
    uint64_t size = 0;
    const int fd = openRegularFile(path, status, problem, &size);
    if (fd < 0) {
        if (status == ReadStatus::Missing) problem.clear();
        return -1.0;
    }
    if (size > kMaxSoundFileBytes) {
        ::close(fd);
        problem = "larger than the " + std::to_string(kMaxSoundFileBytes) + " bytes a sound may have";
        return -1.0;
    }
    std::vector<unsigned char> head(kMaxHeaderScan);
    head.resize(readFully(fd, 0, head.data(), head.size()));
    double seconds = -1.0;
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
        std::memcmp(&head[8], "WAVE", 4) == 0)
        seconds = wavDuration(head, size, problem);
    else if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0)
        seconds = oggDuration(fd, head, size, problem);
    ::close(fd);
    return seconds;
}

}  // namespace

double soundFileDuration(const std::string& path, std::string* problem) {
    std::string why;
    const double seconds = readDuration(path, why);
    if (problem) *problem = seconds < 0 && why.empty() ? "not a readable WAV or Ogg Vorbis file" : why;
    return seconds;
}

bool soundFileCutShort(const std::string& path, std::string* problem) {
    std::string why;
    if (readDuration(path, why) >= 0 || !why.ends_with(kCutShort)) return false;
    if (problem) *problem = why;
    return true;
}

}  // namespace stage
