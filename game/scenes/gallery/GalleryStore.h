#pragma once
// GalleryStore: the child's kept drawings, as PNG files in the "gallery" folder of the writable folder.
//
// One file a drawing, named after the moment it was first kept: "drawing-YYYYMMDD-HHMMSS-mmm.png" (local
// time; a name already taken moves on by a millisecond), so names sort oldest first. The studio keeps its
// drawing in its own file from the first stroke or sticker on and saves it again in place whenever it
// settles; every write goes through Image's crash-safe save (a temporary file renamed over the old one), so
// a file of the folder is always a whole picture, the latest or the one before it. Temporary files left
// by an interrupted save, and anything else not named as above, are not drawings.
//
// Thumbnails are kept beside the gallery, in "gallery-thumbnails", under the drawing's name: one is made
// again whenever its drawing was saved after it or it has another size, so a gallery opens without decoding
// every picture. They go with their drawings.
//
// The folder holds at most kMaxDrawings drawings and kMaxBytes bytes: after each successful save the
// oldest go until both hold, never the one just saved; drawings found unreadable (load) go before any that
// can still be shown. A save that fails (a full disk) removes nothing.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace stage {
class Image;
}

class GalleryStore {
  public:
    static constexpr const char* kFolder = "gallery";
    static constexpr const char* kThumbnailFolder = "gallery-thumbnails";
    static constexpr int kMaxDrawings = 30;
    static constexpr uint64_t kMaxBytes = 96ull << 20;

    struct Entry {
        std::string name;  // the file name, "drawing-....png"
        std::string path;  // full path
        uint64_t bytes = 0;
    };

    // The gallery folder with a trailing '/', made when missing ("" when it cannot be made; logged).
    static std::string folder();
    // The kept drawings, newest first.
    static std::vector<Entry> list();
    // A free full path for a drawing kept now.
    static std::string newPath();
    // Whether name is a drawing's file name.
    static bool isDrawingName(const std::string& name);

    // Writes picture (opaque) to path, then trims the gallery around it. False (logged "GALLERY: ...")
    // when it could not be written; the gallery is then as it was.
    static bool save(const stage::Image& picture, const std::string& path);
    // Drops the oldest drawings until at most maxCount and maxBytes are left, never `keep` (a full path);
    // those load() found unreadable count as older than any other.
    // Returns how many went.
    static int trim(const std::string& keep, int maxCount = kMaxDrawings, uint64_t maxBytes = kMaxBytes);
    // Removes one drawing (a drawing the child emptied again); false when it was not there.
    static bool remove(const std::string& path);

    // Reads a kept drawing; false (logged "GALLERY: ... skipped") for a missing or unreadable file.
    static bool load(const std::string& path, stage::Image& out);
    // The drawing's thumbnail of width x height pixels, from its kept thumbnail when that is up to date, else
    // made from the drawing (and kept); empty (logged) when the drawing cannot be read.
    static stage::Image thumbnail(const Entry& drawing, int width, int height);
    // picture shrunk (area average) to width x height pixels; empty for an empty picture.
    static stage::Image shrink(const stage::Image& picture, int width, int height);
};
