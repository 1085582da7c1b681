/*
 * Turns a picture name into a view of a shared sheet, using a tab-separated list that is parsed on
 * first need. The lookups go through ensureLoaded, which resolves the list's path on each call and
 * parses again only after a reset or when that path changes. viewFor then compares the loose file
 * with the listed size and hash and asks TextureCache for the sheet. As TextureCache::addImage
 * itself calls viewFor, loading a sheet re-enters this class.
 */
#include "stage/render/TextureAtlas.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/render/Texture2D.h"
#include "stage/render/TextureCache.h"

namespace stage {

namespace {

constexpr const char* kList = "atlases.txt";

// Gives one field more than the line has tabs, so empty fields keep their place and an empty line
// gives one empty field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    // Lines of a CRLF file still end in a carriage return after getline, which would spoil the
    // last field.
    if (!out.empty() && !out.back().empty() && out.back().back() == '\r') out.back().pop_back();
    return out;
}

bool toInt(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    // Trailing text as in "12x" fails here, and so does an overflowing number, which strtol clamps
    // to its limits. The 65536 cap also keeps sums such as x + w well inside an int.
    if (*end != '\0' || n < 0 || n > 65536) return false;
    v = static_cast<int>(n);
    return true;
}

}  // namespace

TextureAtlas* TextureAtlas::getInstance() {
    static TextureAtlas* instance = new TextureAtlas();
    return instance;
}

void TextureAtlas::reset() {
    loaded_ = false;
    listPath_.clear();
    entries_.clear();
    badSheets_.clear();
}

void TextureAtlas::ensureLoaded() {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kList);
    if (loaded_ && path == listPath_) return;
    reset();
    // Marked before reading, so a missing or unreadable list is not tried again on every lookup
    // while its path stays the same.
    loaded_ = true;
    listPath_ = path;
    if (path.empty()) return;
    std::vector<uint8_t> bytes;
    if (!files->getFileData(path, bytes)) {
        logWarning("ATLAS: cannot read %s; pictures load from their own files", path.c_str());
        return;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line, sheet;
    int sheetW = 0, sheetH = 0, number = 0, bad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = splitTabs(line);
        int x = 0, y = 0, w = 0, h = 0;
        if (f.size() == 4 && f[0] == "atlas" && toInt(f[2], sheetW) && toInt(f[3], sheetH) && !f[1].empty()) {
            // The sheet and its size apply to the picture lines that follow. On a sheet 1024 wide,
            // x 1000 with width 24 fits and width 25 is rejected.
            sheet = f[1];
        } else if ((f.size() == 5 || f.size() == 7) && !sheet.empty() && !f[0].empty() && toInt(f[1], x) &&
                   toInt(f[2], y) && toInt(f[3], w) && toInt(f[4], h) && w > 0 && h > 0 && x + w <= sheetW &&
                   y + h <= sheetH) {
            Entry e{sheet, Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                static_cast<float>(h))};
            if (f.size() == 7) {
                char* end1 = nullptr;
                char* end2 = nullptr;
                e.size = std::strtoull(f[5].c_str(), &end1, 10);
                e.hash = std::strtoull(f[6].c_str(), &end2, 16);
                // Both numbers must be present and parse to their end. A five-field line never
                // gets here and stays without a fingerprint.
                e.fingerprinted = !f[5].empty() && !f[6].empty() && *end1 == '\0' && *end2 == '\0';
                if (!e.fingerprinted) {
                    if (bad++ == 0)
                        logWarning("ATLAS: %s line %d has a bad file size or hash; skipped", path.c_str(),
                                   number);
                    continue;
                }
            }
            // A name listed twice keeps its last entry.
            entries_[f[0]] = e;
        } else if (bad++ == 0) {
            logWarning("ATLAS: %s line %d is not an atlas or picture line; skipped", path.c_str(), number);
        }
    }
    logInfo("ATLAS: %zu pictures in atlases from %s", entries_.size(), path.c_str());
}

bool TextureAtlas::find(const std::string& fileName, std::string* sheet, Rect* rect) {
    ensureLoaded();
    auto it = entries_.find(fileName);
    if (it == entries_.end()) return false;
    if (sheet) *sheet = it->second.sheet;
    if (rect) *rect = it->second.rect;
    return true;
}

size_t TextureAtlas::pictureCount() {
    ensureLoaded();
    return entries_.size();
}

Texture2D* TextureAtlas::viewFor(const std::string& fileName, const std::string& fullPath) {
    ensureLoaded();
    auto it = entries_.find(fileName);
    if (it == entries_.end()) return nullptr;
    const Entry& entry = it->second;
    // Copied because addImage below can come back through ensureLoaded, where a changed list path
    // clears entries_ and leaves entry dangling.
    const std::string sheetName = entry.sheet;
    const Rect rect = entry.rect;
    if (badSheets_.count(sheetName)) return nullptr;
    // The loose file is the picture; its copy in the sheet stands in only while the two are the same. A pack
    // that ships the sheet alone (the web build's) has no loose file, and the sheet is the picture.
    if (entry.fingerprinted && !fullPath.empty()) {
        std::vector<uint8_t> bytes;
        FileUtils::getInstance()->getFileData(fullPath, bytes, kMaxPictureFileBytes);
        uint64_t h = 1469598103934665603ull;  // FNV-1a, 64 bits
        for (uint8_t c : bytes) h = (h ^ c) * 1099511628211ull;
        if (bytes.size() != entry.size || h != entry.hash) {
            logInfo("ATLAS: %s is not the picture %s was made from; loading the file", fileName.c_str(),
                    sheetName.c_str());
            return nullptr;
        }
    }
    Texture2D* sheet = TextureCache::getInstance()->addImage(sheetName);
    Texture2D* view = sheet ? Texture2D::createInAtlas(sheet, rect, fullPath) : nullptr;
    if (!view) {
        logWarning("ATLAS: %s cannot hold %s; its pictures load from their own files", sheetName.c_str(),
                   fileName.c_str());
        // One failure rules out the whole sheet until reset, so its other pictures return null
        // early without another load or warning.
        badSheets_[sheetName] = true;
    }
    return view;
}

}  // namespace stage
