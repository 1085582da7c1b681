/*
 * Keeps PNG drawings in one folder and their thumbnails in another, within a count and a byte
 * limit. The folder itself is the index: list() picks drawings out by their name pattern and gets
 * their age from the name, so nothing else has to be kept in step. A new drawing takes its path
 * from newPath() and goes through save(), which runs trim() after a successful write. load() notes
 * paths it could not decode in a set held in memory, and trim() reads that set to decide what goes
 * first. Failures are logged and come back as false or an empty value.
 */
#include "game/scenes/gallery/GalleryStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <system_error>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/render/Image.h"

namespace fs = std::filesystem;

namespace {

// The lengths of these two strings, 8 and 4, are also written as plain numbers in kNameLength and
// in the index checks of isDrawingName, so they have to change together.
constexpr const char* kPrefix = "drawing-";
constexpr const char* kSuffix = ".png";
// "drawing-" "YYYYMMDD" "-" "HHMMSS" "-" "mmm" ".png"
constexpr size_t kNameLength = 8 + 8 + 1 + 6 + 1 + 3 + 4;

// Zero-padded fields of fixed width make text order equal to time order, which list() and
// newPath() rely on. The milliseconds are split: 1700000000123 gives the second 1700000000 and the
// ending "-123".
std::string nameAt(std::chrono::system_clock::time_point when) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d-%02d%02d%02d-%03d%s", kPrefix, local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms % 1000), kSuffix);
    return name;
}

// A temporary file an interrupted save of a drawing left behind: the drawing's name and more after it.
bool isLeftover(const std::string& name) {
    // The longer-than test comes first, so substr and compare stay inside the name. Whatever
    // follows ".tmp" is accepted too.
    return name.size() > kNameLength && GalleryStore::isDrawingName(name.substr(0, kNameLength)) &&
           name.compare(kNameLength, 4, ".tmp") == 0;
}

// Drawings found unreadable in this run (full paths): when the gallery needs room they go before any
// drawing that can still be shown, whatever their age.
std::set<std::string>& unreadable() {
    // Entries are matched as exact text, so a path given to load() or save() must be spelled as
    // list() builds it, folder() plus the name, for trim() to recognise it.
    static std::set<std::string> paths;
    return paths;
}

std::string thumbnailPath(const std::string& name) {
    return stage::FileUtils::getInstance()->getWritablePath() + GalleryStore::kThumbnailFolder + "/" + name;
}

}  // namespace

bool GalleryStore::isDrawingName(const std::string& name) {
    if (name.size() != kNameLength || name.rfind(kPrefix, 0) != 0) return false;
    if (name.compare(kNameLength - 4, 4, kSuffix) != 0) return false;
    // Indexes 8 to 26 hold the date, time and milliseconds, with dashes at 16 and 23. Just digits
    // are checked, not calendar ranges, so a month of 99 passes.
    for (size_t i = 8; i < kNameLength - 4; ++i) {
        const bool dash = i == 16 || i == 23;
        const char c = name[i];
        if (dash ? c != '-' : !std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string GalleryStore::folder() {
    const std::string dir = stage::FileUtils::getInstance()->getWritablePath() + kFolder + "/";
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder already exists.
    if (ec) {
        stage::logError("GALLERY: cannot make the folder %s: %s", dir.c_str(), ec.message().c_str());
        return {};
    }
    return dir;
}

std::vector<GalleryStore::Entry> GalleryStore::list() {
    std::vector<Entry> out;
    const std::string dir = folder();
    if (dir.empty()) return out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isDrawingName(name)) continue;
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError)) continue;
        const uintmax_t bytes = it->file_size(sizeError);
        // A file whose size cannot be read is still listed, counting as 0 bytes towards the limit.
        out.push_back({name, dir + name, sizeError ? 0 : static_cast<uint64_t>(bytes)});
    }
    if (ec) stage::logWarning("GALLERY: cannot list %s: %s", dir.c_str(), ec.message().c_str());
    // Descending names put the newest first. Saving again under the same path does not change a
    // drawing's place, since its age comes from the name and not from the file time.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name > b.name; });
    return out;
}

std::string GalleryStore::newPath() {
    const std::string dir = folder();
    if (dir.empty()) return {};
    auto when = std::chrono::system_clock::now();
    // After the newest kept drawing when it was made within the last moments (two kept in one
    // millisecond), so the newest is the last one made; a clock set back far only costs the order.
    const std::vector<Entry> kept = list();
    // Each try moves the name on by 1 ms. If the newest drawing ends in "-500" and the clock gives
    // the same moment, try 0 is refused and try 1 yields "-501". When the newest lies far ahead of
    // the clock, the order is given up at try 2000, about 2 s on, and any free name will do.
    for (int tries = 0; tries < 100000; ++tries, when += std::chrono::milliseconds(1)) {
        const std::string name = nameAt(when);
        const bool ordered = tries >= 2000 || kept.empty() || name > kept.front().name;
        std::error_code ec;
        if (ordered && !fs::exists(dir + name, ec)) return dir + name;
    }
    stage::logError("GALLERY: no free name for a drawing in %s", dir.c_str());
    return {};
}

bool GalleryStore::save(const stage::Image& picture, const std::string& path) {
    // An empty path is what newPath() returns on failure, so its result can be passed here
    // unchecked.
    if (path.empty() || picture.empty()) {
        stage::logError("GALLERY: nothing to keep in \"%s\"", path.c_str());
        return false;
    }
    if (!picture.saveToPng(path, false)) {
        stage::logError("GALLERY: the drawing %s could not be kept; the gallery stays as it was",
                        path.c_str());
        return false;
    }
    unreadable().erase(path);
    trim(path);
    return true;
}

int GalleryStore::trim(const std::string& keep, int maxCount, uint64_t maxBytes) {
    std::vector<Entry> kept = list();
    // The partition is stable, so both groups stay newest first and the unreadable ones end up at
    // the tail, where the limits are reached first.
    std::stable_partition(kept.begin(), kept.end(),
                          [](const Entry& e) { return unreadable().count(e.path) == 0; });
    uint64_t bytes = 0;
    int count = 0;
    // The kept drawing is counted before the others, wherever it stands in the list, so its room
    // is reserved. If it alone exceeds maxBytes, the others go and it stays.
    for (const Entry& e : kept) {
        if (e.path == keep) {
            bytes += e.bytes;
            ++count;
        }
    }
    int dropped = 0;
    bool full = false;
    for (const Entry& e : kept) {
        if (e.path == keep) continue;
        // Once one does not fit, it and every older one go: the unreadable and then the oldest go first.
        full = full || count + 1 > maxCount || bytes + e.bytes > maxBytes;
        // With maxCount 30 and 31 drawings, the count starts at 1 for the kept one, 29 more bring
        // it to 30, and the last is removed.
        if (!full) {
            bytes += e.bytes;
            ++count;
            continue;
        }
        if (remove(e.path)) ++dropped;
    }
    // Temporary files of saves that a killed process never finished, and thumbnails of drawings gone.
    const std::string dir = folder();
    const std::string thumbs = fs::path(thumbnailPath("x")).parent_path().string();
    // The first path ends in '/' and the second does not; the orphan test below tells the folders
    // apart by comparing with thumbs.
    for (const std::string& where : {dir, thumbs}) {
        std::error_code ec;
        for (fs::directory_iterator it(where, ec), end; !where.empty() && !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code existsError, removeError;
            const bool orphan =
                where == thumbs && isDrawingName(name) && !fs::exists(dir + name, existsError);
            if ((isLeftover(name) || orphan) && fs::remove(it->path(), removeError))
                stage::logInfo("GALLERY: removed %s, left by an unfinished save or a drawing gone",
                               name.c_str());
        }
    }
    if (dropped > 0) stage::logInfo("GALLERY: %d oldest drawing(s) made room", dropped);
    return dropped;
}

bool GalleryStore::remove(const std::string& path) {
    std::error_code ec;
    const bool gone = fs::remove(path, ec);
    if (ec) stage::logWarning("GALLERY: cannot remove %s: %s", path.c_str(), ec.message().c_str());
    std::error_code thumbError;
    // The thumbnail is removed even if the drawing was already gone, and the result speaks for the
    // drawing alone.
    fs::remove(thumbnailPath(fs::path(path).filename().string()), thumbError);
    return gone;
}

stage::Image GalleryStore::thumbnail(const Entry& drawing, int width, int height) {
    const std::string thumb = thumbnailPath(drawing.name);
    std::error_code ec, thumbError;
    const auto drawn = fs::last_write_time(drawing.path, ec);
    const auto made = fs::last_write_time(thumb, thumbError);
    // The comparison is strict: with equal file times the drawing may have been saved after the
    // thumbnail, so it is made again. There is one thumbnail file per drawing, so asking for two
    // sizes in turn rebuilds it each time.
    if (!ec && !thumbError && made > drawn) {
        stage::Image kept;
        std::string failure;
        if (kept.decodeFile(thumb, failure) && kept.width() == width && kept.height() == height) return kept;
    }
    stage::Image picture;
    if (!load(drawing.path, picture)) return {};
    stage::Image small = shrink(picture, width, height);
    std::error_code dirError;
    fs::create_directories(fs::path(thumb).parent_path(), dirError);
    // Without room for it the thumbnail is only made again next time.
    if (dirError || !small.saveToPng(thumb, false))
        stage::logWarning("GALLERY: the thumbnail of %s was not kept", drawing.name.c_str());
    return small;
}

bool GalleryStore::load(const std::string& path, stage::Image& out) {
    std::string failure;
    if (out.decodeFile(path, failure) && !out.empty()) {
        unreadable().erase(path);
        return true;
    }
    unreadable().insert(path);
    stage::logWarning("GALLERY: %s cannot be read (%s); skipped", path.c_str(), failure.c_str());
    // Clears whatever a failed decode may have left, so the caller gets an empty picture along
    // with false.
    out = stage::Image();
    return false;
}

stage::Image GalleryStore::shrink(const stage::Image& picture, int width, int height) {
    if (picture.empty() || width <= 0 || height <= 0) return {};
    const int sw = picture.width(), sh = picture.height();
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int y0 = y * sh / height, y1 = std::max(y0 + 1, (y + 1) * sh / height);
        for (int x = 0; x < width; ++x) {
            // Neighbouring cells meet without gap or overlap: 5 columns shrunk to 2 give 0..2 and
            // 2..5, end excluded. When the target is larger than the source, max keeps each cell
            // at least one pixel wide, so n below is never 0.
            const int x0 = x * sw / width, x1 = std::max(x0 + 1, (x + 1) * sw / width);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = picture.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
            uint8_t* d = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    // Channels are averaged as stored, so the result carries the source's premultiplied flag.
    return stage::Image(width, height, std::move(rgba), picture.premultiplied());
}
