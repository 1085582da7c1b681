#pragma once
// Label: a line or block of TrueType text drawn as a sprite.
//
// The text is rasterised on the CPU (FontLibrary) into a texture of its own whenever the text, font, size
// or wrap width change. The font name goes through the alias table ("angrybirdsregular", "Arial", ...).
// Lines are centred by default; a wrap width breaks lines at spaces. The glyphs are white and the node
// colour tints them (setColor). Content size in points; the anchor point starts at the centre.

#include <string>

#include "stage/nodes/Sprite.h"
#include "stage/render/FontLibrary.h"

namespace stage {

class Label : public Sprite {
public:
    // Autoreleased; never null for a bad font (the label then shows nothing and the font is logged).
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    // With a wrap width (dimensions.width > 0) and alignment of the lines; dimensions.height, when > 0,
    // fixes the content height (text starts at the top).
    static Label* create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                         TextAlignment alignment = TextAlignment::Center);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float points);
    float getFontSize() const { return style_.size; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextAlignment alignment);

    // Pixels per point of the text pictures made from now on (default 2, so text stays sharp when the
    // 320 x 480 window is scaled up on the frame).
    static void setDefaultRenderScale(float scale);
    static float defaultRenderScale();

    const char* typeName() const override { return "Label"; }

protected:
    Label() = default;
    bool initWithText(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                      TextAlignment alignment);
    void rebuild();

    std::string text_;
    TextStyle style_;
    Size dimensions_;
};

}  // namespace stage
