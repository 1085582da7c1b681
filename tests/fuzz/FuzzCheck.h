#pragma once
// What every fuzz target checks with: a broken promise aborts, which libFuzzer and the corpus replay
// (ReplayMain.cpp) both report as a fault.

#include <cstdlib>

namespace fuzzcheck {

inline void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace fuzzcheck
