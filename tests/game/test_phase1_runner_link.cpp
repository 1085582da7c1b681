// The in-process headless runner, compiled into the game scenario suite for the
// treatment-scene tests (the suite links only the game and the engine). The asset pack is looked up next to
// this build's test folder, or in the FEZZY_ASSET_DIR the sanitizer build shares with the debug build.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace phase1test {

std::string packDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("FEZZY_ASSET_DIR")) {
        if (fs::is_directory(env, ec)) return env;
    }
    const fs::path here(FEZZY_TEST_BINARY_DIR);
    for (const fs::path& candidate : {here / "../../assets/pack", here / "../../../debug/assets/pack"}) {
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

}  // namespace phase1test

#define FEZZY_PACK_DIR phase1test::packDir()
#include "hosts/headless/Runner.cpp"
#include "hosts/headless/ScriptParser.cpp"
#include "hosts/headless/StateDump.cpp"
