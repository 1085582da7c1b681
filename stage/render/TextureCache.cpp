/*
 * Hands out shared textures by name and holds one reference for each key until the key is removed
 * or replaced. addImage answers from textures_ while the file's stamp is unchanged; otherwise it
 * asks TextureAtlas for a view and, failing that, decodes the loose file. files_ keeps the stamps
 * behind loaded names and failed_ those behind failures, so whatever drops a name from textures_
 * must drop it from files_ too.
 */
#include "stage/render/TextureCache.h"

#include <sys/stat.h>

#include <vector>

#include "stage/base/Log.h"
#include "stage/core/FileUtils.h"
#include "stage/render/TextureAtlas.h"

namespace stage {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();  // lives for the process, like the GL context
    return instance;
}

TextureCache::FileStamp TextureCache::stampOf(const std::string& fullPath) {
    struct stat st {};
    if (fullPath.empty() || ::stat(fullPath.c_str(), &st) != 0) return {};
    // Nanoseconds let a rewrite of equal size within the same second show: 5 s and 20 ns become
    // 5000000020.
    return {static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    if (fileName.empty()) {
        logError("TEXTURE: empty picture name");
        return nullptr;
    }
    if (auto it = textures_.find(fileName); it != textures_.end()) {
        auto entry = files_.find(fileName);
        // Textures from addTexture have no files_ entry, and pictures served from a sheet alone
        // have an empty path, so neither has a file to check.
        if (entry == files_.end() || entry->second.fullPath.empty()) return it->second;
        const FileStamp now = stampOf(entry->second.fullPath);
        // A vanished file keeps its texture; a replaced one is read again below.
        if (now == FileStamp{} || now == entry->second.stamp) return it->second;
        logInfo("TEXTURE: %s changed on disk; loading it again", fileName.c_str());
        it->second->release();
        textures_.erase(it);
        files_.erase(entry);
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(fileName);
    // Taken before decoding, so a file replaced meanwhile differs from the stored stamp and is
    // loaded again on the next call.
    const FileStamp stamp = stampOf(full);
    // The same stamp means the same failure, so null comes back without another attempt or log
    // line. A missing file has the all-zero stamp, which changes once the file appears.
    if (auto f = failed_.find(fileName); f != failed_.end() && f->second == stamp) return nullptr;
    // A picture packed into an atlas is a view of its sheet; any other loads from its own file.
    Texture2D* texture = TextureAtlas::getInstance()->viewFor(fileName, full);
    if (!texture && full.empty()) {
        logError("TEXTURE: cannot find %s", fileName.c_str());
    } else if (!texture) {
        texture = Texture2D::createWithFile(full);  // logs the cause itself
    }
    if (!texture) {
        failed_[fileName] = stamp;
        return nullptr;
    }
    failed_.erase(fileName);
    texture->retain();
    textures_[fileName] = texture;
    files_[fileName] = Entry{full, stamp};
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    // Retain comes before release: if this texture is already under the key, releasing first could
    // destroy it.
    texture->retain();
    if (auto it = textures_.find(key); it != textures_.end()) it->second->release();
    textures_[key] = texture;
    // Without a file entry, addImage returns this texture without looking at the disk.
    files_.erase(key);
    failed_.erase(key);
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    // Both maps are emptied before the releases, so code run by a texture's destruction cannot
    // meet pointers already released.
    auto old = std::move(textures_);
    textures_.clear();
    files_.clear();
    for (auto& [name, t] : old) t->release();
    failed_.clear();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. A texture stored under two keys has at least
        // 2 and stays.
        if (it->second->referenceCount() == 1) {
            unused.push_back(it->second);
            files_.erase(it->first);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (Texture2D* t : unused) t->release();
}

// Searches by pointer and drops the first matching key only; under a second key the texture stays,
// with that key's reference.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            files_.erase(it->first);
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
    files_.erase(key);
    t->release();
}

void TextureCache::reloadAllTextures() {
    // A texture of a lost context uploads again when next drawn (its pixels decoded again from its file);
    // one of the live context is still valid and stays as it is: forgetting its name would leave its storage
    // in the driver for good.
    size_t again = 0;
    // Names and references are kept, so pointers held elsewhere remain valid across the lost
    // context.
    for (auto& [name, t] : textures_)
        if (t->dropLostBackendHandle()) ++again;
    logInfo("TEXTURE: %zu textures will reload, %zu stay valid", again, textures_.size() - again);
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
        // Formats other than Rgb565 print as 32 bpp, and KB is rounded down: 1535 bytes show as 1
        // KB.
        logInfo("TEXTURE: \"%s\" rc=%u id=%u %d x %d @ %d bpp => %zu KB", name.c_str(), t->referenceCount(),
                t->backendHandle(), t->width(), t->height(),
                t->format() == Texture2D::Format::Rgb565 ? 16 : 32, bytes / 1024);
    }
    logInfo("TEXTURE: %zu textures, %.2f MB", textures_.size(),
            static_cast<double>(total) / (1024.0 * 1024.0));
    return total;
}

}  // namespace stage
