#pragma once
// Atlas sheets: the pictures one scene shows together packed into a few large pictures, so the game draws
// each scene with a handful of textures instead of one per picture.
//
// Every picture of a group keeps its own loose file as well; the sheets come in addition. Each picture sits
// in its sheet surrounded by kExtrude copies of its edge pixels and then kGap transparent pixels, so linear
// sampling at any scale (the renderer draws without mipmaps) only ever meets the picture's own edge colour.
// The list "atlases.txt" names every sheet and the rectangle of each picture in it (see
// stage/render/TextureAtlas.h for the format the game reads).

#include <cstdint>
#include <string>
#include <vector>

#include "Output.h"
#include "Pack.h"

namespace assets {

constexpr int kAtlasExtrude = 2;     // edge pixels copied outwards on each side
constexpr int kAtlasGap = 2;         // transparent pixels between two extruded pictures and at the border
constexpr int kAtlasMaxSide = 2048;  // the largest sheet (what every GPU the game runs on holds)
constexpr const char* kAtlasList = "atlases.txt";

// One placed picture of a sheet.
struct AtlasCell {
    const Pack::PictureEntry* picture = nullptr;
    int x = 0, y = 0;  // top-left of the picture itself (inside its extrusion)
};

struct AtlasSheet {
    std::string name;  // "atlas-title-0.png"
    int width = 0, height = 0;
    std::vector<AtlasCell> cells;
};

// The group a picture belongs to ("" for none: it stays a loose file only).
std::string atlasGroupOf(const std::string& pictureName);

// Places the pictures of the pack into sheets, group by group (deterministic: the same pack gives the same
// sheets). Pictures larger than a sheet stay loose.
std::vector<AtlasSheet> planAtlases(const Pack& pack);

// The size in bytes and the 64-bit FNV-1a hash of a file (of an empty file when it cannot be read).
uint64_t fileFingerprint(const std::string& path, uint64_t& size);

// The list's text for the sheets; every picture line carries the size and hash of its loose file in packDir,
// so the game can tell a loose file replaced since (which then wins over its copy in the sheet).
std::string atlasListText(const std::vector<AtlasSheet>& sheets, const std::string& packDir);

// Draws every sheet and writes it with the list into options.outDir (only for a whole pack: with
// options.only set nothing is written). Counts into the report like writePack.
void writeAtlases(const Pack& pack, const OutputOptions& options, OutputReport& report);

}  // namespace assets
