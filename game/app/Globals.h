#pragma once
// The game's process-wide state, shared between scenes.
//
// Plain 32-bit integers at global scope with C linkage and default visibility, so the shared library
// exports them under exactly these names with their load values. Everything touches them from the
// main thread only.

#include <cstdint>
#include <vector>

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
// The window point (points, y up) of the touch that last fired an item of a paging strip; the studio
// places a new sticker there. Load value 0.
GAME_EXPORT extern float getposX;
GAME_EXPORT extern float getposY;
}

namespace game {

// One entry of the globals table: the exported name and the variable (an integer or a float one).
struct GlobalEntry {
    const char* name;   // static storage
    int32_t* value;     // integer globals; null for a float one
    float* floatValue;  // float globals; null for an integer one
    double loadValue;   // the value the variable has when the library is loaded
};

// Every process-wide global of the game by name: the eight above first, in this order, then the ones
// registered by other parts of the game, in registration order (state dumps list them).
std::vector<GlobalEntry> globalsTable();
// Adds a global of another part of the game (for example a scene's published point) to the table, with
// its current value as its load value. A name already listed is refused with a log line.
void registerGlobal(const char* name, int32_t* value);
void registerGlobal(const char* name, float* value);
// The integer variable of that name, or null (also for a float global).
int32_t* findGlobal(const char* name);
// Puts every global back to its load value (tests that start a fresh process-like state).
void resetGlobals();

}  // namespace game
