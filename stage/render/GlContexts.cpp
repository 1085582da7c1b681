/*
 * Gives out context numbers from one counter and keeps the set of those still live, both behind
 * one mutex, so that calls from several threads cannot mix.
 */
#include "stage/render/GlContexts.h"

#include <mutex>
#include <set>

namespace stage {

namespace {
std::mutex gGenerationMutex;
uint32_t gLastGeneration = 0;
std::set<uint32_t> gLiveGenerations;
}  // namespace

uint32_t newContextGeneration(uint32_t retired) {
    std::lock_guard<std::mutex> lock(gGenerationMutex);
    if (retired) gLiveGenerations.erase(retired);
    // The first number is 1, which leaves 0 free to mean no context.
    uint32_t g = ++gLastGeneration;
    gLiveGenerations.insert(g);
    return g;
}

void retireContextGeneration(uint32_t generation) {
    std::lock_guard<std::mutex> lock(gGenerationMutex);
    gLiveGenerations.erase(generation);
}

bool isLiveContextGeneration(uint32_t generation) {
    std::lock_guard<std::mutex> lock(gGenerationMutex);
    return generation != 0 && gLiveGenerations.count(generation) != 0;
}

}  // namespace stage
