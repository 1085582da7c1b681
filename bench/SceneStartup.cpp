// The scene benchmark's start-up figures: a fresh runner to its first title frame, in fresh processes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/SceneBench.h"
#include "stage/core/Director.h"
#include "stage/render/GLES2Renderer.h"

namespace bench {

// Start-up: a fresh runner launching the game and drawing the first title frame, in wall milliseconds.
double startUp(const Options& o, const std::string& dataDir) {
    hosts::Runner runner(runnerOptions(o, dataDir));
    const auto t0 = Clock::now();
    if (!runner.start()) return -1;
    if (auto* gles = dynamic_cast<stage::GLES2Renderer*>(stage::Director::getInstance()->getRenderer()))
        gles->finish();
    return ms(Clock::now() - t0);
}

// Start-up in fresh processes, the two ways taking turns so both see the same machine: as the hosts start
// (the title's pictures decoding on worker threads while the surface comes up) and with every picture
// decoded when the launch asks for it.
void startUps(const Options& o, const std::string& self, const std::string& passOn) {
    std::vector<double> starts[2];
    for (int k = 0; k < o.startups; ++k) {
        for (int way = 0; way < 2; ++way) {
            const std::string flags = way == 0 ? " --startup" : " --startup --no-prefetch";
            std::FILE* child = ::popen(("'" + self + "'" + flags + passOn + " 2>/dev/null").c_str(), "r");
            // The figure is the last line; the game may print lines of its own before it.
            double v = -1;
            if (child) {
                char line[256];
                while (std::fgets(line, sizeof line, child)) {
                    char* end = nullptr;
                    const double x = std::strtod(line, &end);
                    if (end != line && (*end == '\n' || *end == '\0')) v = x;
                }
                ::pclose(child);
            }
            if (v >= 0) starts[way].push_back(v);
        }
    }
    if (starts[0].empty() || starts[1].empty()) {
        std::printf("start-up: the fresh processes failed\n");
        return;
    }
    const char* what[2] = {"", " (pictures decoded on demand, no prefetch)"};
    for (int way = 0; way < 2; ++way)
        std::printf(
            "start-up to the first title frame%s (a fresh process: services, EGL surface, launch, first "
            "frame "
            "drawn and finished): median %.1f ms of %zu (min %.1f, max %.1f)\n",
            what[way], percentile(starts[way], 0.5), starts[way].size(),
            *std::min_element(starts[way].begin(), starts[way].end()),
            *std::max_element(starts[way].begin(), starts[way].end()));
    std::printf("start-up with prefetch / without: %.2f x\n",
                percentile(starts[0], 0.5) / percentile(starts[1], 0.5));
}

}  // namespace bench
