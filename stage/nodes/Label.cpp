/*
 * Turns a string and a style into a texture that the Sprite base draws. The setters change a field
 * of the style or layout and call rebuild(), which rasterises the text, fits the height, uploads
 * the picture and sets the texture rectangle in pixels and the content size in points. The default
 * render scale is shared by the whole program but copied into a label when it is initialised, so
 * changing it leaves existing labels as they are.
 */
#include "stage/nodes/Label.h"

#include <cmath>

#include "stage/base/Log.h"
#include "stage/render/Texture2D.h"

namespace stage {

namespace {
float gRenderScale = 2;
}

void Label::setDefaultRenderScale(float scale) {
    // A value outside (0, 8], or NaN, is ignored and the previous scale stays.
    if (scale > 0 && scale <= 8) gRenderScale = scale;
}

float Label::defaultRenderScale() { return gRenderScale; }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(0, 0), TextAlignment::Center);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                     TextAlignment alignment) {
    auto* l = new Label();
    if (!l->initWithText(text, fontName, fontSize, dimensions, alignment)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool Label::initWithText(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                         TextAlignment alignment) {
    if (!Sprite::init()) return false;
    // The negated comparison also catches NaN, which a plain fontSize <= 0 would let through.
    if (!(fontSize > 0)) {
        logError("LABEL: font size %g is not positive; using 12", static_cast<double>(fontSize));
        fontSize = 12;
    }
    text_ = text;
    style_.fontName = fontName;
    style_.size = fontSize;
    style_.alignment = alignment;
    style_.scale = gRenderScale;
    dimensions_ = dimensions;
    style_.wrapWidth = dimensions.width > 0 ? dimensions.width : 0;
    rebuild();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontName(const std::string& fontName) {
    if (fontName == style_.fontName) return;
    style_.fontName = fontName;
    rebuild();
}

void Label::setFontSize(float points) {
    // Unlike initWithText(), a bad size here keeps the current one instead of falling back to 12.
    if (!(points > 0) || points == style_.size) return;
    style_.size = points;
    rebuild();
}

void Label::setDimensions(Size dimensions) {
    dimensions_ = dimensions;
    style_.wrapWidth = dimensions.width > 0 ? dimensions.width : 0;
    rebuild();
}

void Label::setAlignment(TextAlignment alignment) {
    if (alignment == style_.alignment) return;
    style_.alignment = alignment;
    rebuild();
}

void Label::rebuild() {
    Image img = FontLibrary::getInstance()->rasterize(text_, style_);
    if (img.empty()) {
        if (texture_) texture_->release();
        texture_ = nullptr;
        rect_ = Rect();
        // With no picture the label still takes up its fixed dimensions; an unset one counts as 0.
        setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : 0, dimensions_.height > 0 ? dimensions_.height : 0));
        return;
    }
    // A fixed height crops or pads below the text, which starts at the top.
    if (dimensions_.height > 0) {
        // Rounds up to whole pixels: 10.3 points at scale 2 is 20.6, so 21 rows and a content
        // height of 10.5 points.
        const int want = std::max(1, static_cast<int>(std::ceil(dimensions_.height * style_.scale)));
        if (want != img.height()) {
            Image fitted(img.width(), want);
            for (int y = 0; y < std::min(want, img.height()); ++y)
                std::copy_n(img.pixel(0, y), static_cast<size_t>(img.width()) * 4, fitted.pixel(0, y));
            img = std::move(fitted);
        }
    }
    // A texture that something else also holds keeps its old picture, and the label moves to a new
    // one.
    if (texture_ && texture_->referenceCount() == 1) {
        texture_->updateWithImage(img);   // ours alone: reuse the GL object
    } else {
        Texture2D* t = Texture2D::createWithImage(img);
        // This reference belongs to the label and is paired with the release() calls in this
        // method.
        t->retain();
        if (texture_) texture_->release();
        texture_ = t;
    }
    rect_ = Rect(0, 0, static_cast<float>(img.width()), static_cast<float>(img.height()));
    setContentSize(Size(static_cast<float>(img.width()) / style_.scale, static_cast<float>(img.height()) / style_.scale));
}

}  // namespace stage
