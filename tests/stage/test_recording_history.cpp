// The recording audio backend's effect history stays bounded over a long run: every playing or paused effect
// is kept, and of the finished ones only the most recent.

#include <gtest/gtest.h>

#include <string>

#include "stage/audio/RecordingBackend.h"

namespace {

TEST(RecordingHistory, KeepsEverySoundingEffectAndOnlyTheLatestFinishedOnes) {
    double now = 0;
    stage::RecordingBackend backend([&now] { return now; });
    constexpr unsigned kRuns = 5000;
    // Every tenth effect loops and is left playing (every twentieth of all paused); the others stop.
    for (unsigned id = 1; id <= kRuns; ++id) {
        now += 0.1;
        const bool loops = id % 10 == 0;
        const std::string name = "sound" + std::to_string(id) + ".m4a";
        backend.playEffect(id, name, "/nonexistent/" + name, loops);  // length unknown: plays until stopped
        if (!loops) backend.stopEffect(id);
        if (id % 20 == 0) backend.pauseEffect(id);
    }
    const auto effects = backend.effects();
    size_t sounding = 0, finished = 0;
    unsigned lastId = 0;
    for (const auto& e : effects) {
        EXPECT_GT(e.id, lastId) << "kept in the order started";
        lastId = e.id;
        const bool isSounding = e.state == "playing" || e.state == "paused";
        sounding += isSounding;
        finished += !isSounding;
        if (!isSounding) {
            EXPECT_GT(e.id, kRuns - 300) << "an old finished effect was kept";
        }
    }
    EXPECT_EQ(sounding, kRuns / 10);
    EXPECT_EQ(finished, stage::RecordingBackend::kFinishedEffectHistory);
    EXPECT_EQ(effects.back().id, kRuns);
}

}  // namespace
