#pragma once
// One figure of /proc/self/status in kB ("VmRSS", "VmHWM", "RssAnon"); 0 when absent.

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

inline long procStatus(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return 0;
}

}  // namespace bench
