#include "game/app/Globals.h"

#include <array>
#include <cstring>

extern "C" {
GAME_EXPORT int32_t all_sound = 0;
GAME_EXPORT int32_t all_character = 0;
GAME_EXPORT int32_t alertopen = 1;
GAME_EXPORT int32_t checkwinsize = 100;
GAME_EXPORT int32_t check_winsize = 100;
GAME_EXPORT int32_t TAG_IS_TOUCH_ENABLED = 1;
}

namespace game {
namespace {

const std::array<GlobalEntry, 6> kGlobals = {{
    {"all_sound", &all_sound, 0},
    {"all_character", &all_character, 0},
    {"alertopen", &alertopen, 1},
    {"checkwinsize", &checkwinsize, 100},
    {"check_winsize", &check_winsize, 100},
    {"TAG_IS_TOUCH_ENABLED", &TAG_IS_TOUCH_ENABLED, 1},
}};

}  // namespace

std::span<const GlobalEntry> globalsTable() {
    return kGlobals;
}

int32_t* findGlobal(const char* name) {
    if (!name) return nullptr;
    for (const GlobalEntry& e : kGlobals) {
        if (std::strcmp(e.name, name) == 0) return e.value;
    }
    return nullptr;
}

void resetGlobals() {
    for (const GlobalEntry& e : kGlobals) *e.value = e.loadValue;
}

}  // namespace game
