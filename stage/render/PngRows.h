#pragma once
// PngRowReader: a PNG file decoded a band of rows at a time, into the same premultiplied RGBA pixels as
// Image::decodeFile gives, so a large picture is never held decoded whole and its compressed bytes are
// never held at all (the file is read as the decoder asks for it). The file is opened as every picture file
// is (a regular file within the picture size cap; a file that grows past the cap while it is read is
// refused too). An interlaced file cannot be read by rows: interlaced() tells, and such a file is decoded
// whole instead.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct png_struct_def;
struct png_info_def;

namespace stage {

// Far above any picture of the game, and small enough that a hostile header cannot ask for gigabytes.
constexpr uint32_t kMaxPictureDimension = 8192;

// libpng's handlers for a read or a write whose error pointer is a PngError: the message kept, then back to
// the caller's setjmp frame; warnings ignored.
struct PngError {
    char message[200] = "";
};
void onPngError(png_struct_def* png, const char* message);
void onPngWarning(png_struct_def* png, const char* message);

// The transforms that turn any PNG (any bit depth or colour type) into 8-bit RGBA rows; called inside the
// caller's libpng error frame, before png_read_update_info.
void expandPngToRgba8(png_struct_def* png, png_info_def* info);
// Colour channels times alpha, in place (RGBA, `pixels` of them).
void premultiplyRgba(uint8_t* rgba, size_t pixels);

class PngRowReader {
  public:
    PngRowReader();
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // Opens the file and reads up to its first row. False with the log line in `failure`.
    bool open(const std::string& fullPath, std::string& failure);
    int width() const;
    int height() const;
    bool interlaced() const;
    // The next `rows` rows (no more than are left) into `out`, rows x width x 4 bytes, top row first.
    // False with the log line in `failure` (bad or cut-off data); nothing more can be read then.
    bool readRows(uint8_t* out, int rows, std::string& failure);
    // After the last row: the rest of the file up to its end marker. False with the log line on bad data.
    bool finish(std::string& failure);

  private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace stage
