#include "stage/render/TextureCache.h"

#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"

namespace stage {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();   // lives for the process, like the GL context
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) {
        logError("TEXTURE: empty picture name");
        return nullptr;
    }
    if (auto it = textures_.find(fileName); it != textures_.end()) return it->second;
    if (failed_.count(fileName)) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    Texture2D* texture = nullptr;
    if (full.empty()) {
        logError("TEXTURE: cannot find %s", fileName.c_str());
    } else {
        texture = Texture2D::createWithFile(full);   // logs the cause itself
    }
    if (!texture) {
        failed_.insert(fileName);
        return nullptr;
    }
    texture->retain();
    textures_[fileName] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    texture->retain();
    if (auto it = textures_.find(key); it != textures_.end()) it->second->release();
    textures_[key] = texture;
    failed_.erase(key);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    auto old = std::move(textures_);
    textures_.clear();
    for (auto& [name, t] : old) t->release();
    failed_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1) {
            unused.push_back(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (Texture2D* t : unused) t->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    Texture2D* t = it->second;
    textures_.erase(it);
    t->release();
}

void TextureCache::reloadAllTextures() {
    // The renderer's new context generation already makes every texture upload again; dropping the old
    // handles as well keeps a stale name from ever being bound, whatever generation a texture carries.
    for (auto& [name, t] : textures_) t->dropBackendHandle();
    logInfo("TEXTURE: %zu textures will reload", textures_.size());
}

size_t TextureCache::totalBytes() const {
    size_t total = 0;
    for (auto& [name, t] : textures_) total += t->memoryBytes();
    return total;
}

size_t TextureCache::dumpCachedTextureInfo() const {
    size_t total = 0;
    for (auto& [name, t] : textures_) {
        size_t bytes = t->memoryBytes();
        total += bytes;
        logInfo("TEXTURE: \"%s\" rc=%u id=%u %d x %d @ 32 bpp => %zu KB", name.c_str(), t->referenceCount(),
                t->backendHandle(), t->width(), t->height(), bytes / 1024);
    }
    logInfo("TEXTURE: %zu textures, %.2f MB", textures_.size(), static_cast<double>(total) / (1024.0 * 1024.0));
    return total;
}

}  // namespace stage
