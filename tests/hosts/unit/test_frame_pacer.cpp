// The headless host's frame pacing, against a recording driver: fences where the driver gives them, the
// frame before last waited for, a flush alone where it gives none.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/FramePacer.h"

namespace {

// Records what the pacer asks for; fences are numbered from 1 (0 stands for a fence the driver refused).
struct RecordingDriver {
    std::vector<std::string> calls;
    int next = 0;
    bool refuse = false;

    hosts::FramePacer::Driver driver(bool withFences) {
        hosts::FramePacer::Driver d;
        d.flush = [this] { calls.push_back("flush"); };
        if (!withFences) return d;
        d.createFence = [this]() -> void* {
            if (refuse) return nullptr;
            calls.push_back("fence " + std::to_string(++next));
            return reinterpret_cast<void*>(static_cast<uintptr_t>(next));
        };
        d.waitFence = [this](void* f) {
            calls.push_back("wait " + std::to_string(reinterpret_cast<uintptr_t>(f)));
        };
        d.destroyFence = [this](void* f) {
            calls.push_back("destroy " + std::to_string(reinterpret_cast<uintptr_t>(f)));
        };
        return d;
    }
};

TEST(FramePacer, EachFrameIsFencedAndFlushedAndTheFrameBeforeIsWaitedForBeforeTheNext) {
    RecordingDriver rec;
    {
        hosts::FramePacer pacer(rec.driver(true));
        EXPECT_TRUE(pacer.fenced());
        for (int k = 0; k < 3; ++k) pacer.frameDone();
        EXPECT_EQ(pacer.inFlight(), 1u);
    }
    const std::vector<std::string> expected = {"fence 1", "flush",     "fence 2",  "flush",
                                               "wait 1",  "destroy 1", "fence 3",  "flush",
                                               "wait 2",  "destroy 2", "destroy 3"};
    EXPECT_EQ(rec.calls, expected);
}

TEST(FramePacer, FramesAreOnlyFlushedWithoutFencesAndForgetLetsGoUnwaited) {
    struct Case {
        const char* name;
        bool withFences, refuse;
    };
    for (const Case c : {Case{"no fences offered", false, false}, Case{"every fence refused", true, true}}) {
        RecordingDriver rec;
        rec.refuse = c.refuse;
        hosts::FramePacer pacer(rec.driver(c.withFences));
        for (int k = 0; k < 3; ++k) pacer.frameDone();
        EXPECT_EQ(pacer.inFlight(), 0u) << c.name;
        EXPECT_EQ(rec.calls, std::vector<std::string>(3, "flush")) << c.name;
    }
    // A context about to go: the fence in flight is destroyed, not waited for, and the next frame starts
    // anew.
    RecordingDriver rec;
    hosts::FramePacer pacer(rec.driver(true));
    pacer.frameDone();
    pacer.forget();
    pacer.frameDone();
    const std::vector<std::string> expected = {"fence 1", "flush", "destroy 1", "fence 2", "flush"};
    EXPECT_EQ(rec.calls, expected);
}

}  // namespace
