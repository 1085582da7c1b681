#pragma once
// PromotionParser: the promotion service's one-line answer, read by byte position, and the store link built
// from it.
//
// The body is untrusted: parsing reads exactly `size` bytes and never past them, works for any length
// (0 bytes, 1 byte, megabytes) and never treats a byte as anything but data. Positions are 1-based:
//   name     bytes 10 .. the first comma at a position from 10 to 46 (included), else 10 .. 46;
//   package  from the first colon at position 10 or later: the colon and the byte after it are skipped
//            and every later byte of the body is taken;
// then each field is trimmed: length >= 4 loses its last two bytes, length 3 its middle byte, lengths 0..2
// stay as they are. The body {"game":"Sky Blocks","pkg":"skyblocks"} gives Sky Blocks and skyblocks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

struct PromotionOffer {
    std::string gameName;   // at most 37 bytes before trimming, so at most 35 after
    std::string packageId;  // raw bytes; as long as the body makes it (check it before using it)
};

// Parses `size` bytes at `body` (`body` may be null when `size` is 0).
PromotionOffer parsePromotionBody(const uint8_t* body, size_t size);

// The trim rule applied to both fields.
std::string trimPromotionField(const std::string& field);

// Longest package id accepted for a store link, in bytes.
constexpr size_t kMaxApplicationIdLength = 255;

// Why `id` is not a valid application id ("" when it is): ASCII letters, digits, '_' and '.', 1 to
// kMaxApplicationIdLength bytes.
std::string checkApplicationId(const std::string& id);

// "market://details?id=" followed by `id`; empty when `id` is not a valid application id.
std::string storeLinkForPackage(const std::string& id);

// At most `maxBytes` of `bytes` for a log line: printable ASCII as it is, '\\' and every other byte as
// \xNN, and "..." when cut.
std::string printableForLog(const std::string& bytes, size_t maxBytes = 64);

}  // namespace game
