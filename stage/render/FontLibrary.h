#pragma once
// FontLibrary: font names to font files, and text rasterised with FreeType.
//
// A name is resolved through the alias table "fonts.json" of the asset directory ({"alias": "file.ttf"},
// files relative to the table), then as a font file on the search path, then through the built-in
// fallbacks to Debian's free fonts under /usr/share/fonts. Faces are opened once and kept.

#include <map>
#include <string>
#include <vector>

#include "stage/render/Image.h"

namespace stage {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    std::string fontName;             // alias ("angrybirdsregular", "Arial") or a font file name
    float size = 12;                  // points (the em height)
    float wrapWidth = 0;              // points; 0 = lines only break at '\n'
    TextAlignment alignment = TextAlignment::Center;
    float scale = 1;                  // pixels per point of the rasterised picture
};

class FontLibrary {
public:
    static FontLibrary* getInstance();

    // The font file a name resolves to; empty (logged "FONT: ...") when nothing does.
    std::string resolve(const std::string& fontName);
    // White text with coverage as alpha (premultiplied), lines laid out by the style. The image is
    // ceil(width x scale) by ceil(height x scale) pixels; empty for an empty text or an unusable font.
    Image rasterize(const std::string& utf8, const TextStyle& style);
    // Reads the alias table again on next use (after the search path changed).
    void reset();

private:
    FontLibrary();
    ~FontLibrary();
    void loadTable();
    void* face(const std::string& path);   // FT_Face, opened once

    void* library_ = nullptr;              // FT_Library
    bool tableLoaded_ = false;
    std::map<std::string, std::string> aliases_;   // alias -> full path
    std::map<std::string, void*> faces_;
    std::map<std::string, std::vector<uint8_t>> faceBytes_;   // the bytes each face reads, kept with it
    std::map<std::string, bool> reported_;
};

}  // namespace stage
