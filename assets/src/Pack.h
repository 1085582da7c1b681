#pragma once
// The asset pack being generated: every picture, sound, particle definition and font alias the game
// loads, registered by name and written into the output folder by the generator.
//
// Pictures are drawn with Cairo into an ARGB32 surface of their own pixel size (the size in the
// 768 x 1024 reference frame at design scale 1) and written as PNG. Drawing must be deterministic:
// no clock, no unseeded randomness (use PackRandom).

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assets {

using DrawFn = std::function<void(cairo_t* cr, int width, int height)>;
// Writes the finished file's bytes into out; returns false on failure.
using FileFn = std::function<bool(std::vector<uint8_t>& out)>;

class Pack {
public:
    // A picture of width x height pixels.
    void picture(const std::string& name, int width, int height, DrawFn draw);
    // Any other file (sounds, particle definitions, font alias table).
    void file(const std::string& name, FileFn make);
    // Notes the words a sound file says aloud, for the intelligibility check (fezzy-assets --spoken).
    void spoken(const std::string& name, const std::string& words);

    struct PictureEntry { std::string name; int width; int height; DrawFn draw; };
    struct FileEntry { std::string name; FileFn make; };
    struct SpokenEntry { std::string name; std::string words; };
    const std::vector<PictureEntry>& pictures() const { return pictures_; }
    const std::vector<FileEntry>& files() const { return files_; }
    const std::vector<SpokenEntry>& spokenLines() const { return spoken_; }

private:
    std::vector<PictureEntry> pictures_;
    std::vector<FileEntry> files_;
    std::vector<SpokenEntry> spoken_;
};

// Deterministic random numbers for drawing (speckles, fur, stars), seeded per picture.
class PackRandom {
public:
    explicit PackRandom(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t next() { state_ ^= state_ << 13; state_ ^= state_ >> 17; state_ ^= state_ << 5; return state_; }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

private:
    uint32_t state_;
};

// Each area of the pack registers its assets here (one source file each).
void registerScreens(Pack& pack);     // title, selection, menus, alert, studio, shared decorations
void registerMonsters(Pack& pack);    // the four monsters' parts and frames, selection portraits, hands
void registerTreatment(Pack& pack);   // tools, injuries, close-ups, x-ray, plasters and band-aids
void registerSounds(Pack& pack);      // voice lines, effects, music
void registerParticles(Pack& pack);   // particle definitions and their textures
void registerFonts(Pack& pack);       // the font alias table
// Not part of the game's pack: the desktop icon at the hicolor theme's sizes (fezzy-assets --icons).
void registerIcons(Pack& pack);

}  // namespace assets
