/*
 * Reads a PNG through libpng in bands, from a file descriptor straight into the caller's buffer.
 * open() checks the signature, reads the header and sets up the conversion to RGBA; readRows()
 * then delivers and premultiplies successive bands, and finish() checks the remainder once every
 * row is read. State owns the descriptor and the libpng structures and counts the rows delivered.
 * A libpng error jumps back to the small helper that made the call, which returns false, and the
 * public method turns the kept message into the failure text.
 */
#include "stage/render/PngRows.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "stage/core/FileIO.h"

namespace stage {

namespace {

// libpng holds pointers to this struct and to its error member, so it must stay at one address
// while the decoder lives; it sits inside the heap-allocated State for that.
struct Source {
    int fd = -1;
    size_t read = 0;  // bytes handed to the decoder so far
    PngError error;
};

void readFromFile(png_structp png, png_bytep out, png_size_t length) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    // This check keeps read from passing the cap, so the unsigned subtraction does not wrap.
    // png_error does not return: it jumps to the active setjmp frame.
    if (length > kMaxPictureFileBytes - src->read) png_error(png, "larger than a picture file may be");
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(src->fd, out + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file. A short read is not an error; the loop asks for the rest.
        if (n <= 0) png_error(png, "truncated data");
        done += static_cast<size_t>(n);
    }
    src->read += length;
}

// The libpng calls, apart so that their setjmp frames hold no C++ objects with destructors.
bool readHeader(png_structp png, png_infop info, Source* src, png_uint_32* w, png_uint_32* h, int* interlace) {
    // Each helper sets its own jump target, because jumping into a function that has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, src, readFromFile);
    // Set before the header is read, so an oversized picture is refused there.
    png_set_user_limits(png, kMaxPictureDimension, kMaxPictureDimension);
    png_read_info(png, info);
    int depth = 0, type = 0;
    png_get_IHDR(png, info, w, h, &depth, &type, interlace, nullptr, nullptr);
    expandPngToRgba8(png, info);
    png_read_update_info(png, info);
    // readRows() steps through the caller's buffer by width x 4 bytes, 400 for a width of 100; a
    // longer row would overrun it.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(*w) * 4) png_error(png, "unexpected row layout");
    return true;
}

bool readRowsRaw(png_structp png, uint8_t* out, size_t rowBytes, int rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < rows; ++y) png_read_row(png, out + static_cast<size_t>(y) * rowBytes, nullptr);
    return true;
}

bool readEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

void onPngError(png_struct_def* png, const char* message) {
    // The message is copied, cut to 199 characters, before the jump. A libpng error handler must
    // not return.
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void onPngWarning(png_struct_def*, const char*) {}

// A 16-bit grey picture without transparency is cut to 8 bits, spread to three channels and given
// alpha 255. A palette picture with a tRNS chunk gets its alpha from that chunk, so no filler is
// added.
void expandPngToRgba8(png_struct_def* png, png_info_def* info) {
    const int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

void premultiplyRgba(uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. Alpha
        // 255 would leave the value unchanged, hence the shortcut above.
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

struct PngRowReader::State {
    Source src;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string path;
    int width = 0, height = 0, rowsRead = 0;
    bool interlaced = false, broken = false;
    ~State() {
        if (png) png_destroy_read_struct(&png, &info, nullptr);
        if (src.fd >= 0) ::close(src.fd);
    }
};

PngRowReader::PngRowReader() = default;
PngRowReader::~PngRowReader() = default;

int PngRowReader::width() const { return s_ ? s_->width : 0; }
int PngRowReader::height() const { return s_ ? s_->height : 0; }
bool PngRowReader::interlaced() const { return s_ && s_->interlaced; }

bool PngRowReader::open(const std::string& fullPath, std::string& failure) {
    // Replacing State closes any file opened earlier. On failure the text is built before reset(),
    // since the libpng message lives inside State.
    s_ = std::make_unique<State>();
    s_->path = fullPath;
    ReadStatus status = ReadStatus::Ok;
    std::string why;
    s_->src.fd = openRegularFileOfAtMost(fullPath, kMaxPictureFileBytes, status, why);
    if (s_->src.fd < 0) {
        failure = "TEXTURE: cannot open " + fullPath + ": " + why;
        s_.reset();
        return false;
    }
    uint8_t signature[8];
    Source& src = s_->src;
    size_t got = 0;
    while (got < sizeof signature) {
        const ssize_t n = ::read(src.fd, signature + got, sizeof signature - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    if (got < sizeof signature || png_sig_cmp(signature, 0, 8) != 0) {
        failure = "TEXTURE: cannot decode " + fullPath + ": not a PNG file";
        s_.reset();
        return false;
    }
    // The signature was read without libpng, so its 8 bytes are counted towards the cap here and
    // declared to the decoder through png_set_sig_bytes below.
    src.read = sizeof signature;
    s_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src.error, onPngError, onPngWarning);
    s_->info = s_->png ? png_create_info_struct(s_->png) : nullptr;
    if (!s_->png || !s_->info) {
        failure = "TEXTURE: cannot decode " + fullPath + ": out of memory";
        s_.reset();
        return false;
    }
    png_set_sig_bytes(s_->png, 8);
    png_uint_32 w = 0, h = 0;
    int interlace = PNG_INTERLACE_NONE;
    if (!readHeader(s_->png, s_->info, &src, &w, &h, &interlace)) {
        failure = "TEXTURE: cannot decode " + fullPath + ": " + src.error.message;
        s_.reset();
        return false;
    }
    s_->width = static_cast<int>(w);
    s_->height = static_cast<int>(h);
    s_->interlaced = interlace != PNG_INTERLACE_NONE;
    return true;
}

bool PngRowReader::readRows(uint8_t* out, int rows, std::string& failure) {
    // With 96 of 100 rows read, at most 4 more are accepted. Zero rows is valid and changes
    // nothing.
    if (!s_ || s_->broken || s_->interlaced || rows < 0 || rows > s_->height - s_->rowsRead) {
        failure = "TEXTURE: cannot decode " + (s_ ? s_->path : std::string("a picture")) + ": no such rows";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(s_->width) * 4;
    if (!readRowsRaw(s_->png, out, rowBytes, rows)) {
        // libpng cannot resume after an error, so later calls are refused. Rows already written to
        // out stay there without premultiplication.
        s_->broken = true;
        failure = "TEXTURE: cannot decode " + s_->path + ": " + s_->src.error.message;
        return false;
    }
    s_->rowsRead += rows;
    premultiplyRgba(out, static_cast<size_t>(rows) * static_cast<size_t>(s_->width));
    return true;
}

bool PngRowReader::finish(std::string& failure) {
    // An interlaced file also ends up here, as readRows() never advances its count.
    if (!s_ || s_->broken || s_->rowsRead != s_->height) {
        failure = "TEXTURE: cannot decode " + (s_ ? s_->path : std::string("a picture")) + ": not read to its end";
        return false;
    }
    if (!readEnd(s_->png)) {
        s_->broken = true;
        failure = "TEXTURE: cannot decode " + s_->path + ": " + s_->src.error.message;
        return false;
    }
    return true;
}

}  // namespace stage
