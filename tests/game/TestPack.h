#pragma once
// The asset pack the game scenario tests draw from: $FEZZY_PACK_DIR when set, else the pack this build
// tree uses (its own generated one, or the folder FEZZY_ASSET_DIR named when it was configured).

#include <cstdlib>
#include <string>

namespace gametest {

inline std::string packDir() {
    if (const char* env = std::getenv("FEZZY_PACK_DIR"); env && *env) return env;
    return FEZZY_TEST_PACK_DIR;
}

}  // namespace gametest
