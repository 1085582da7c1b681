#pragma once
// Turning the registered pack into files: rendering pictures to PNG bytes, writing files
// atomically (and only when their bytes changed), running everything on a pool of threads, and
// the contact sheet that shows every picture with its name for review.

#include "Pack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct OutputOptions {
    std::string outDir;           // folder the pack is written into (created if missing)
    std::string only;             // empty for all; names or prefixes ending in '*', comma-separated
    int jobs = 0;                 // worker threads; 0 picks the hardware concurrency (at most 8)
};

struct OutputReport {
    int written = 0;    // files whose bytes changed (or were new)
    int unchanged = 0;  // files left alone because their bytes were already there
    int failed = 0;     // pictures or files that could not be made or written
};

// True when name is selected by the filter (see OutputOptions::only).
bool matchesFilter(const std::string& name, const std::string& filter);
// Draws one picture into a new ARGB32 surface (the caller destroys it); null (with a log line) on failure.
cairo_surface_t* drawPictureSurface(const Pack::PictureEntry& entry);
// Renders one picture into PNG bytes; false (with a log line) when drawing or encoding failed.
bool renderPicture(const Pack::PictureEntry& entry, std::vector<uint8_t>& png);
// Writes bytes to path through a temporary file and a rename; leaves an identical file untouched.
// Returns false on an I/O error; sets changed to whether the file was (re)written.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, bool& changed);
// Makes every selected picture and file of the pack into options.outDir, in parallel.
OutputReport writePack(const Pack& pack, const OutputOptions& options);
// Writes one PNG showing every selected picture as a labelled thumbnail on a checkerboard.
bool writeContactSheet(const Pack& pack, const std::string& filter, const std::string& path, int jobs);

}  // namespace assets
