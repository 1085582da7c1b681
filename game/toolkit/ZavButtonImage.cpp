/*
 * Creates image menu items and swaps their pictures or colour later. The shorter imageAdd forms
 * fill the missing disabled picture, target or callback with null and end in the five-argument
 * one, which does the real work.
 */
#include "game/toolkit/ZavButtonImage.h"

#include "stage/base/Log.h"

namespace {

std::string nameOf(const char* file) {
    // Building a std::string from a null pointer is undefined, so a picture that wasn't given
    // becomes an empty name first.
    return file ? file : "";
}

}  // namespace

ZavButtonImage* ZavButtonImage::imageAdd(const char* normal, const char* selected) {
    return imageAdd(normal, selected, nullptr, nullptr, nullptr);
}

ZavButtonImage* ZavButtonImage::imageAdd(const char* normal, const char* selected, stage::Ref* target,
                                         stage::SEL_MenuHandler callback) {
    return imageAdd(normal, selected, nullptr, target, callback);
}

ZavButtonImage* ZavButtonImage::imageAdd(const char* normal, const char* selected, const char* disabled) {
    return imageAdd(normal, selected, disabled, nullptr, nullptr);
}

ZavButtonImage* ZavButtonImage::imageAdd(const char* normal, const char* selected, const char* disabled,
                                         stage::Ref* target, stage::SEL_MenuHandler callback) {
    if (!normal) stage::logWarning("ZavButtonImage: button made without a normal picture");
    auto* item = new ZavButtonImage();
    // The target and callback are set before the pictures, and a failure there skips the picture
    // step; either failure releases the item and returns null.
    if (!item->initWithTarget(target, callback) ||
        !item->initWithImages(pictureOrEmpty(nameOf(normal)), pictureOrEmpty(nameOf(selected)),
                              pictureOrEmpty(nameOf(disabled)))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

void ZavButtonImage::changeNormalImage(const char* file) {
    setNormalImageFile(nameOf(file));
}

void ZavButtonImage::changeSelectedImage(const char* file) {
    setSelectedImageFile(nameOf(file));
}

void ZavButtonImage::applyColor(float r, float g, float b) {
    // Each channel wraps on its own, so 300 turns into 44 and not 255.
    setColor(stage::Color3B{zavAlphaToOpacity(r), zavAlphaToOpacity(g), zavAlphaToOpacity(b)});
}
