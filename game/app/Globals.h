#pragma once
// The game's process-wide state, shared between scenes.
//
// Plain 32-bit integers at global scope with C linkage and default visibility, so the shared library
// exports them under exactly these names with their load values. Everything touches them from the
// main thread only.

#include <cstdint>
#include <span>

#if defined(__GNUC__)
#define GAME_EXPORT __attribute__((visibility("default")))
#else
#define GAME_EXPORT
#endif

extern "C" {
// Sound state: 0 muted, 1 on, 3 on as set at launch (readers treat 1 and 3 alike). Load value 0.
GAME_EXPORT extern int32_t all_sound;
// The chosen monster patient, 1..4. Load value 0; launch and every title build set it to 1.
GAME_EXPORT extern int32_t all_character;
// Gate of the one-shot promotion alert: 1 = not yet offered, 1000 = a response has been handled.
GAME_EXPORT extern int32_t alertopen;
// Tall-screen selectors: 100 for the whole run, so every scene takes its normal-screen layout.
GAME_EXPORT extern int32_t checkwinsize;
GAME_EXPORT extern int32_t check_winsize;
// Touch-enable flag of the sliding colour layer. Load value 1.
GAME_EXPORT extern int32_t TAG_IS_TOUCH_ENABLED;
}

namespace game {

// One entry of the globals table: the exported name and the variable.
struct GlobalEntry {
    const char* name;
    int32_t* value;
    int32_t loadValue;  // the value the variable has when the library is loaded
};

// Every process-wide global of the game, in a fixed order (state dumps list them by name).
std::span<const GlobalEntry> globalsTable();
// The variable of that name, or null.
int32_t* findGlobal(const char* name);
// Puts every global back to its load value (tests that start a fresh process-like state).
void resetGlobals();

}  // namespace game
