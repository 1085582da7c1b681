/*
 * Appends registrations to per-kind lists in call order, keeping duplicate names.
 */
#include "Pack.h"

namespace assets {

void Pack::picture(const std::string& name, int width, int height, DrawFn draw) {
    // May reallocate, so register everything before planAtlases stores pointers to entries.
    pictures_.push_back({name, width, height, std::move(draw)});
}

void Pack::file(const std::string& name, FileFn make) { files_.push_back({name, std::move(make)}); }

void Pack::spoken(const std::string& name, const std::string& words) { spoken_.push_back({name, words}); }

}  // namespace assets
