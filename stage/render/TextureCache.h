#pragma once
// TextureCache: the process-wide textures keyed by file name.
//
// addImage resolves the name through FileUtils' search path, decodes the picture once and keeps the
// texture until it is removed. A missing or undecodable file is logged once with its name and gives null.
// A file replaced on disk since it was loaded (the studio's snapshot is rewritten on every visit) is
// loaded again, and a name that failed is tried again once its file appears or changes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "stage/render/Texture2D.h"

namespace stage {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the picture file, loaded on first use; owned by the cache (retain it to keep it
    // beyond a remove). Null when the file is missing or undecodable (one log line per name).
    Texture2D* addImage(const std::string& fileName);
    // Puts a texture made elsewhere under a key (retained by the cache); replaces an older one.
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* textureForKey(const std::string& key) const;   // null when not cached
    void removeAllTextures();
    // Drops the textures nobody else holds (reference count 1: only the cache).
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // After a re-created surface: every texture whose GL object belonged to the lost context is marked for
    // upload again (its pixels decoded again from its file when they were dropped); a texture of the live
    // context is kept as it is (the studio's home button reloads on a live context). Drawing then works as
    // before.
    void reloadAllTextures();
    // Logs one line per texture ("TEXTURE: \"name\" rc=2 id=3 768 x 1024 @ 32 bpp => 3072 KB") and a total;
    // returns the total bytes.
    size_t dumpCachedTextureInfo() const;
    size_t count() const { return textures_.size(); }
    size_t totalBytes() const;
    // Forgets which names already failed, so they are logged again (tests).
    void resetFailureLog() { failed_.clear(); }

    // What a file on disk looked like when it was read (all zero: absent).
    struct FileStamp {
        uint64_t inode = 0, size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

private:
    TextureCache() = default;
    static FileStamp stampOf(const std::string& fullPath);
    struct Entry {
        std::string fullPath;   // empty for textures added by key
        FileStamp stamp;
    };
    std::map<std::string, Texture2D*> textures_;
    std::map<std::string, Entry> files_;
    std::map<std::string, FileStamp> failed_;   // name -> the state of its file when it failed
};

}  // namespace stage
