#pragma once
// TextureAtlas: the atlases the asset generator packs the pictures of a scene into.
//
// The pack's "atlases.txt" lists each atlas sheet and the pictures in it, under their own file names:
//     atlas<TAB>atlas-title-0.png<TAB>1024<TAB>2048
//     mainscreen_play.png<TAB>4<TAB>4<TAB>300<TAB>120<TAB>5121<TAB>89ab...   (x, y, width, height in sheet
//                                         pixels, top-left; then the loose file's size and 64-bit FNV-1a
//                                         hash)
// Each picture is surrounded by copies of its edge pixels and transparent padding, so linear sampling at any
// scale never reaches a neighbour. The texture cache asks viewFor before decoding a loose picture: a listed
// name becomes a view of its sheet (Texture2D::createInAtlas), so everything drawn from one sheet batches
// into one draw call, and the game keeps loading, comparing and swapping pictures by file name. A name the
// list does not have, or whose sheet cannot be read, is loaded from its loose file as before; so is a picture
// whose loose file is no longer the one the sheet was made from (its size and hash differ): the file on disk
// wins. A picture without a loose file (a pack that ships the sheets alone) is drawn from its sheet.

#include <cstdint>
#include <map>
#include <string>

#include "stage/base/Geometry.h"

namespace stage {

class Texture2D;

class TextureAtlas {
  public:
    // The list is read from the asset search path on first use and again when it resolves elsewhere.
    static TextureAtlas* getInstance();

    // A new view of the picture in its sheet (autoreleased; the sheet comes through the texture cache under
    // its own name), or null when the picture is in no sheet or its sheet cannot be loaded (logged once).
    // fullPath is the loose file's path (may be empty), kept as the view's path.
    Texture2D* viewFor(const std::string& fileName, const std::string& fullPath);
    // Whether the list has the picture, and where (sheet name and rectangle).
    bool find(const std::string& fileName, std::string* sheet = nullptr, Rect* rect = nullptr);
    size_t pictureCount();
    // Forgets the list (read again on next use).
    void reset();

  private:
    TextureAtlas() = default;
    void ensureLoaded();
    struct Entry {
        std::string sheet;
        Rect rect;
        bool fingerprinted = false;
        uint64_t size = 0, hash = 0;  // of the loose file the sheet was made from
    };
    std::string listPath_;  // the list that was read ("" none)
    bool loaded_ = false;
    std::map<std::string, Entry> entries_;
    std::map<std::string, bool> badSheets_;
};

}  // namespace stage
