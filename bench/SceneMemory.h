#pragma once
// The scene benchmark's memory side and its child processes: the floor program holding a
// given set of textures, the table of the tour's memory of one or two builds against their floors, and the
// output of a command.

#include <string>
#include <utility>
#include <vector>

#include "bench/ProcStatus.h"

namespace bench {

// A bare GL program on a 640 x 960 headless surface holding textures of the given sizes ("WxHxB,..." with B
// bytes a pixel), each uploaded and drawn once: its anonymous memory in kB (-1 without a surface). With a
// frame file (written by the tour, SceneFrameFloor.h) it then draws that frame as often as the file says and
// gives the highest anonymous memory after any of those frames, each fenced as the headless host does, or
// with fenced false only flushed.
long memoryFloor(const std::string& textures, const std::string& framePath = "", bool fenced = true);
// Runs each build's "--memory" in a fresh process and prints every scene's highest anonymous memory next to
// the floors of the same textures, without and with the scene's frames drawn (run by this program); builds
// are (name, path of its bench_scenes).
void memoryTable(const std::vector<std::pair<std::string, std::string>>& builds, const std::string& passOn);
// A command's standard output.
std::string output(const std::string& command);
// The tab-separated fields of the lines that start with tag and a tab.
std::vector<std::vector<std::string>> tabbedLines(const std::string& text, const std::string& tag);

}  // namespace bench
