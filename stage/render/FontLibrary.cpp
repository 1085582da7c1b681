/*
 * Turns a font name into a font file, and a string into a white, premultiplied picture of its
 * text. rasterize() runs the whole path: resolve() finds the file, reading the alias table on
 * first use, face() opens it or returns the cached one, and the lines are then broken, measured
 * and drawn glyph by glyph. Breaking and drawing must apply the same advances and kerning, or the
 * aligned lines would not fit the box computed for them. The FreeType faces are shared between
 * calls, so each call sets its pixel size before it reads any metrics.
 */
#include "stage/render/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileIO.h"
#include "stage/core/FileUtils.h"

namespace stage {

namespace {

namespace fs = std::filesystem;

// Free fonts from Debian's packages standing in for the names the game asks for.
const char* const kComic[] = {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                              "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf"};
const char* const kSans[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};

// List order is preference order. The error_code overload keeps an unreadable path from throwing;
// it simply counts as not found, and an empty string means none exists.
std::string firstExisting(const char* const* list, size_t n) {
    std::error_code ec;
    for (size_t i = 0; i < n; ++i)
        if (fs::is_regular_file(list[i], ec)) return list[i];
    return {};
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char holding a UTF-8 byte can have.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = U+20AC. The 0x3F masks also remove the sign extension
// of a plain char. An unknown lead byte or a sequence cut off by the end of the string yields
// U+FFFD and advances one byte, so the loop always moves on.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

constexpr float kMaxPicture = 8192;   // pixels a side, as for any texture

struct Line {
    std::u32string text;
    float width = 0;   // pixels
};

}  // namespace

// Nothing here deletes the instance, so its faces and their bytes last until the process ends.
FontLibrary* FontLibrary::getInstance() {
    static FontLibrary* instance = new FontLibrary();
    return instance;
}

// On failure library_ stays null; face() tests for that, so rasterize() then returns empty
// pictures.
FontLibrary::FontLibrary() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        logError("FONT: cannot start FreeType");
    else
        library_ = lib;
}

// Faces go before the library that made them. faceBytes_ is destroyed only after this body, so the
// memory the faces read is still there. Null entries stand for files that failed to open.
FontLibrary::~FontLibrary() {
    for (auto& [path, f] : faces_)
        if (f) FT_Done_Face(static_cast<FT_Face>(f));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The open faces stay: they are keyed by full path, which a new search path does not change.
// Clearing reported_ lets a font that is still missing be logged once more.
void FontLibrary::reset() {
    tableLoaded_ = false;
    aliases_.clear();
    reported_.clear();
}

void FontLibrary::loadTable() {
    // Set before anything can fail, so a missing or broken table is not read again on every
    // resolve(), only after reset().
    tableLoaded_ = true;
    aliases_.clear();
    const std::string table = FileUtils::getInstance()->fullPathForFilename("fonts.json");
    if (table.empty()) {
        logInfo("FONT: no fonts.json on the search path; using the system fonts");
        return;
    }
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getFileData(table);
    // The final false turns exceptions off: bad JSON comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logError("FONT: %s is not a JSON object of alias to font file", table.c_str());
        return;
    }
    const fs::path dir = fs::path(table).parent_path();
    // Aliases are stored in lower case, as resolve() looks them up; of two that differ only in
    // case, the later one in iteration order wins.
    for (auto& [alias, file] : j.items()) {
        if (!file.is_string()) {
            logError("FONT: %s: the alias \"%s\" does not name a file", table.c_str(), alias.c_str());
            continue;
        }
        fs::path p(file.get<std::string>());
        aliases_[lower(alias)] = (p.is_absolute() ? p : dir / p).string();
    }
}

// An alias whose file is gone does not end the search: the name is still tried on the search path
// and then against the system fonts. Only the alias lookup and the fallback choice ignore case;
// the search path gets the name as given.
std::string FontLibrary::resolve(const std::string& fontName) {
    if (!tableLoaded_) loadTable();
    std::error_code ec;
    const std::string key = lower(fontName);
    if (auto it = aliases_.find(key); it != aliases_.end()) {
        if (fs::is_regular_file(it->second, ec)) return it->second;
        // operator[] creates a false entry on first use, so each spelling of a name is logged once
        // until reset().
        if (!reported_[fontName]) logError("FONT: \"%s\" maps to %s, which is missing", fontName.c_str(), it->second.c_str());
        reported_[fontName] = true;
    }
    if (!fontName.empty()) {
        std::string onPath = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!onPath.empty()) return onPath;
    }
    std::string fallback;
    if (key.find("angrybirds") != std::string::npos || key.find("comic") != std::string::npos)
        fallback = firstExisting(kComic, std::size(kComic));
    if (fallback.empty()) fallback = firstExisting(kSans, std::size(kSans));
    if (fallback.empty()) {
        if (!reported_[fontName]) logError("FONT: no font file for \"%s\" and no system font", fontName.c_str());
        reported_[fontName] = true;
    }
    return fallback;
}

// Failures are cached too, as null, so a bad file is read and logged only once per path.
void* FontLibrary::face(const std::string& path) {
    if (auto it = faces_.find(path); it != faces_.end()) return it->second;
    FT_Face f = nullptr;
    // Read through the checked path, so a FIFO or a huge file named as a font cannot hold the game up.
    std::vector<uint8_t> bytes;
    std::string why;
    if (readRegularFile(path, kMaxFontFileBytes, bytes, why) != ReadStatus::Ok) {
        logError("FONT: cannot open %s: %s", path.c_str(), why.c_str());
    } else if (!library_ || FT_New_Memory_Face(static_cast<FT_Library>(library_), bytes.data(),
                                                static_cast<FT_Long>(bytes.size()), 0, &f) != 0) {
        logError("FONT: cannot open %s", path.c_str());
        f = nullptr;
    }
    // FT_New_Memory_Face does not copy its data, so the bytes must live as long as the face.
    // Moving the vector hands over its buffer without relocating it, and the pointer FreeType
    // holds stays valid.
    if (f) faceBytes_[path] = std::move(bytes);
    faces_[path] = f;
    return f;
}

Image FontLibrary::rasterize(const std::string& utf8, const TextStyle& style) {
    // The negated comparisons also turn away NaN.
    if (utf8.empty() || !(style.size > 0) || !(style.scale > 0)) return {};
    const std::string path = resolve(style.fontName);
    if (path.empty()) return {};
    auto* f = static_cast<FT_Face>(face(path));
    if (!f) return {};
    const float px = std::min(style.size * style.scale, 1024.f);
    // Size 12 at scale 2.5 gives 30 pixels. The width of 0 means the same as the height. The size
    // belongs to the shared face, so it is set on every call.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(std::max(1.f, std::round(px))));
    const bool kerning = FT_HAS_KERNING(f);

    // FreeType's advances and kerning are in 1/64 pixel: 640 is 10 pixels. A prev of 0 means the
    // start of a line, where there is nothing to kern against. A glyph that fails to load adds no
    // advance, matching the drawing loop.
    auto advance = [&](char32_t prev, char32_t cp) -> float {
        FT_UInt gi = FT_Get_Char_Index(f, cp);
        float a = 0;
        if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT) == 0) a = static_cast<float>(f->glyph->advance.x) / 64.f;
        if (kerning && prev) {
            FT_Vector k;
            if (FT_Get_Kerning(f, FT_Get_Char_Index(f, prev), gi, FT_KERNING_DEFAULT, &k) == 0)
                a += static_cast<float>(k.x) / 64.f;
        }
        return a;
    };
    auto measure = [&](const std::u32string& s) {
        float w = 0;
        char32_t prev = 0;
        for (char32_t cp : s) {
            w += advance(prev, cp);
            prev = cp;
        }
        return w;
    };

    // Lines: hard breaks at '\n', then greedy wrapping at spaces; a word wider than the line is cut.
    const float wrap = style.wrapWidth > 0 ? style.wrapWidth * style.scale : 0;
    std::vector<Line> lines;
    std::u32string all = decodeUtf8(utf8);
    size_t start = 0;
    // The <= lets a trailing newline make a last empty line: for "a\n" start becomes 2, equal to
    // the size, and one more pass adds it.
    while (start <= all.size()) {
        size_t nl = all.find(U'\n', start);
        std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (wrap <= 0) {
            lines.push_back({para, measure(para)});
        } else {
            std::u32string current;
            size_t i = 0;
            // Trailing spaces go before measuring, or they would shift centred and right-aligned
            // lines.
            auto flushLine = [&] {
                while (!current.empty() && current.back() == U' ') current.pop_back();
                lines.push_back({current, measure(current)});
                current.clear();
            };
            // Stays false for an empty paragraph, which must still produce one blank line.
            bool any = false;
            while (i < para.size()) {
                size_t sp = para.find(U' ', i);
                std::u32string word = para.substr(i, sp == std::u32string::npos ? std::u32string::npos : sp - i);
                std::u32string trial = current.empty() ? word : current + U' ' + word;
                // With words 40, 50 and 30 wide, spaces of 5 and a wrap of 100, the first two fit
                // at 95; the third would make 130, so it opens the next line.
                if (measure(trial) <= wrap || current.empty()) {
                    if (measure(trial) > wrap) {
                        // A single word wider than the line: cut it by characters.
                        std::u32string piece;
                        for (char32_t cp : word) {
                            // The test for an empty piece puts at least one character on each
                            // line, even one wider than the wrap. With 10-pixel characters and a
                            // wrap of 35, a word of 8 is cut into 3 and 3, and the last 2 stay in
                            // current for the next word to join.
                            if (!piece.empty() && measure(piece + cp) > wrap) {
                                current = piece;
                                flushLine();
                                piece.clear();
                            }
                            piece.push_back(cp);
                        }
                        current = piece;
                    } else {
                        current = trial;
                    }
                } else {
                    flushLine();
                    // i has not moved, but current is now empty, so the next pass must take the
                    // branch above and the loop cannot stall.
                    continue;   // the word starts the next line
                }
                any = true;
                i = sp == std::u32string::npos ? para.size() : sp + 1;
            }
            if (!current.empty() || !any) flushLine();
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }

    const float ascender = static_cast<float>(f->size->metrics.ascender) / 64.f;
    const float lineHeight = static_cast<float>(f->size->metrics.height) / 64.f;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    // A wrapped text keeps the full wrap width even when its lines are shorter, so alignment works
    // within the requested box.
    const float boxW = wrap > 0 ? wrap : widest;
    const float fullH = lineHeight * static_cast<float>(lines.size());
    // Tested before the conversion to int and the allocation; the negated form also catches NaN.
    if (!(boxW <= kMaxPicture) || !(fullH <= kMaxPicture)) {
        logError("FONT: a text picture of %.0f x %.0f pixels is too large; nothing is drawn",
                 static_cast<double>(boxW), static_cast<double>(fullH));
        return {};
    }
    const int w = std::max(1, static_cast<int>(std::ceil(boxW)));
    const int h = std::max(1, static_cast<int>(std::ceil(fullH)));
    Image img(w, h);

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = 0;
        // Rounded down to start on a whole pixel: a line of 40 in a box of 101 starts at 30, not
        // 30.5.
        if (style.alignment == TextAlignment::Center) x = std::floor((boxW - line.width) / 2);
        if (style.alignment == TextAlignment::Right) x = boxW - line.width;
        const float baseline = std::round(ascender + lineHeight * static_cast<float>(li));
        char32_t prev = 0;
        for (char32_t cp : line.text) {
            FT_UInt gi = FT_Get_Char_Index(f, cp);
            if (kerning && prev) {
                FT_Vector k;
                if (FT_Get_Kerning(f, FT_Get_Char_Index(f, prev), gi, FT_KERNING_DEFAULT, &k) == 0)
                    x += static_cast<float>(k.x) / 64.f;
            }
            prev = cp;
            // Skips the advance as well, since measuring counted nothing for such a glyph.
            if (FT_Load_Glyph(f, gi, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot g = f->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int ox = static_cast<int>(std::round(x)) + g->bitmap_left;
            // bitmap_top counts upwards from the baseline while image rows count downwards:
            // baseline 30 and top 12 start at row 18.
            const int oy = static_cast<int>(baseline) - g->bitmap_top;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                for (unsigned r = 0; r < bm.rows; ++r) {
                    const int yy = oy + static_cast<int>(r);
                    if (yy < 0 || yy >= h) continue;
                    for (unsigned c = 0; c < bm.width; ++c) {
                        const int xx = ox + static_cast<int>(c);
                        if (xx < 0 || xx >= w) continue;
                        const uint8_t cov = bm.buffer[r * static_cast<unsigned>(bm.pitch) + c];
                        uint8_t* p = img.pixel(xx, yy);
                        // Neighbouring glyph boxes can overlap. Keeping the larger coverage stops
                        // the empty edge of one from erasing the other: 200 under 90 stays 200.
                        const uint8_t v = std::max(p[3], cov);
                        p[0] = p[1] = p[2] = p[3] = v;   // white, premultiplied
                    }
                }
            }
            x += static_cast<float>(g->advance.x) / 64.f;
        }
    }
    return img;
}

}  // namespace stage
