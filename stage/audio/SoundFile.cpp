#include "stage/audio/SoundFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace stage {
namespace {

constexpr size_t kMaxHeaderScan = 1 << 16;  // the Vorbis identification header sits in the first page
constexpr size_t kTailScan = 1 << 16;       // the last Ogg page lies within the file's final 64 KiB

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const unsigned char* p) {
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

double wavDuration(const std::vector<unsigned char>& head) {
    uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= head.size()) {
        const uint32_t size = le32(&head[pos + 4]);
        if (std::memcmp(&head[pos], "fmt ", 4) == 0 && pos + 8 + 12 <= head.size()) {
            byteRate = le32(&head[pos + 8 + 8]);
        } else if (std::memcmp(&head[pos], "data", 4) == 0) {
            return byteRate > 0 ? double(size) / byteRate : -1.0;
        }
        // In size_t: a chunk size near 4 GiB must not wrap the step to 0 and scan the same chunk forever.
        pos += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return -1.0;
}

double oggDuration(std::ifstream& in, const std::vector<unsigned char>& head) {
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
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff start = size > std::streamoff(kTailScan) ? size - std::streamoff(kTailScan) : 0;
    std::vector<unsigned char> tail(static_cast<size_t>(size - start));
    in.seekg(start);
    in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    if (tail.size() < 14) return -1.0;
    // The granule position of the last page ("OggS", version, flags, granule) counts samples per channel.
    for (size_t i = tail.size() - 14;; --i) {
        if (std::memcmp(&tail[i], "OggS", 4) == 0) {
            const uint64_t granule = le64(&tail[i + 6]);
            if (granule != ~uint64_t(0)) return double(granule) / rate;
        }
        if (i == 0) break;
    }
    return -1.0;
}

}  // namespace

double soundFileDuration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1.0;
    std::vector<unsigned char> head(kMaxHeaderScan);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
        std::memcmp(&head[8], "WAVE", 4) == 0)
        return wavDuration(head);
    if (head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0) return oggDuration(in, head);
    return -1.0;
}

}  // namespace stage
