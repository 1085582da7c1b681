// The in-process headless runner, compiled into the game scenario suite for the
// treatment-scene tests (the suite links only the game and the engine). The asset pack is $FEZZY_PACK_DIR,
// else the folder this build tree configured.
#include <cstdlib>
#include <fstream>
#include <string>

namespace phase1test {

std::string packDir() {
    if (const char* env = std::getenv("FEZZY_PACK_DIR"); env && *env) return env;
    std::ifstream cache(std::string(FEZZY_TEST_BINARY_DIR) + "/../../CMakeCache.txt");
    const std::string key = "FEZZY_PACK_DIR:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return {};
}

}  // namespace phase1test

#define FEZZY_PACK_DIR phase1test::packDir()
#include "hosts/headless/Runner.cpp"
#include "hosts/headless/ScriptParser.cpp"
#include "hosts/headless/StateDump.cpp"
#if __has_include("hosts/headless/ScriptRecorder.cpp")
#include "hosts/headless/ScriptRecorder.cpp"
#endif
