/*
 * Defines the game's shared variables and keeps one table that ties each name to its variable's
 * address and load value. Registering appends to that table after a null and duplicate check,
 * lookup scans it by name, and a reset writes the stored load values back through the pointers.
 */
#include "game/app/Globals.h"

#include <cstring>

#include "stage/base/Log.h"

extern "C" {
GAME_EXPORT int32_t all_sound = 0;
GAME_EXPORT int32_t all_character = 0;
GAME_EXPORT int32_t alertopen = 1;
GAME_EXPORT int32_t checkwinsize = 100;
GAME_EXPORT int32_t check_winsize = 100;
GAME_EXPORT int32_t TAG_IS_TOUCH_ENABLED = 1;
GAME_EXPORT float getposX = 0;
GAME_EXPORT float getposY = 0;
}

namespace game {
namespace {

// Built on the first call, so a registration made during another file's static initialisation
// still finds a ready table. The load values here repeat the initialisers above; change both
// together, or a reset gives a different state from a fresh load.
std::vector<GlobalEntry>& table() {
    static std::vector<GlobalEntry> entries = {
        {"all_sound", &all_sound, nullptr, 0},
        {"all_character", &all_character, nullptr, 0},
        {"alertopen", &alertopen, nullptr, 1},
        {"checkwinsize", &checkwinsize, nullptr, 100},
        {"check_winsize", &check_winsize, nullptr, 100},
        {"TAG_IS_TOUCH_ENABLED", &TAG_IS_TOUCH_ENABLED, nullptr, 1},
        {"getposX", nullptr, &getposX, 0},
        {"getposY", nullptr, &getposY, 0},
    };
    return entries;
}

bool listed(const char* name) {
    for (const GlobalEntry& e : table()) {
        if (std::strcmp(e.name, name) == 0) return true;
    }
    return false;
}

bool acceptable(const char* name, const void* value) {
    if (!name || !value) {
        stage::logWarning("GLOBALS: null name or variable not registered");
        return false;
    }
    if (listed(name)) {
        stage::logWarning("GLOBALS: %s is already listed", name);
        return false;
    }
    return true;
}

}  // namespace

std::vector<GlobalEntry> globalsTable() {
    return table();
}

// The pointer to the name is kept, not its text, so it must outlive the table. A variable holding
// 7 at this moment goes back to 7 on reset, whatever its initialiser was.
void registerGlobal(const char* name, int32_t* value) {
    if (acceptable(name, value)) table().push_back({name, value, nullptr, static_cast<double>(*value)});
}

void registerGlobal(const char* name, float* value) {
    if (acceptable(name, value)) table().push_back({name, nullptr, value, static_cast<double>(*value)});
}

int32_t* findGlobal(const char* name) {
    if (!name) return nullptr;
    for (const GlobalEntry& e : table()) {
        // A float entry has a null value pointer, so "getposX" gives null just as an unknown name
        // does.
        if (std::strcmp(e.name, name) == 0) return e.value;
    }
    return nullptr;
}

void resetGlobals() {
    for (const GlobalEntry& e : table()) {
        if (e.value) *e.value = static_cast<int32_t>(e.loadValue);
        if (e.floatValue) *e.floatValue = static_cast<float>(e.loadValue);
    }
}

}  // namespace game
