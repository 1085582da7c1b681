#pragma once
// Replaying a recorded tour script (tests/game/test_*_tour.cpp) on a runner, part by part: the lines up to
// each "shot" line run, then the check hears the shot's file name, where the scene can be looked at;
// "dump" lines are left out. Returns how many shots were checked (a failing part stops the replay).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "hosts/headless/Runner.h"

namespace tourtest {

inline int replayTour(hosts::Runner& runner, const std::string& script,
                      const std::function<void(const std::string& shot)>& check) {
    std::istringstream in(script);
    std::string text, part;
    int checked = 0;
    while (std::getline(in, text)) {
        if (text.rfind("dump ", 0) == 0) continue;
        if (text.rfind("shot ", 0) != 0) {
            part += text + "\n";
            continue;
        }
        if (!runner.runScript(part)) {
            ADD_FAILURE() << runner.error() << " (before " << text << ")";
            return checked;
        }
        part.clear();
        check(text.substr(5));
        ++checked;
    }
    EXPECT_TRUE(runner.runScript(part)) << runner.error();
    return checked;
}

// The committed copy of a recorded tour at `path`, to be replayed as well: its text, or nothing after a
// failure (no such file, or an empty one). With FEZZY_UPDATE_TOUR=1 in the environment `script` is written
// there instead, and nothing is returned.
inline std::optional<std::string> committedTour(const std::string& path, const std::string& script) {
    if (const char* update = std::getenv("FEZZY_UPDATE_TOUR"); update && std::string_view(update) == "1") {
        std::ofstream(path, std::ios::binary) << script;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || text.str().empty()) {
        ADD_FAILURE() << "cannot read the committed tour " << path;
        return std::nullopt;
    }
    return text.str();
}

}  // namespace tourtest
