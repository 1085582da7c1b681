#include "bench/SceneMemory.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/FloorProgram.h"
#include "bench/SceneBench.h"
#include "hosts/headless/StateDump.h"
#include "stage/core/Director.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/Renderer.h"
#include "tests/memory/GlCounter.h"

namespace bench {

// The memory floor: a bare GL program on the same 640 x 960 headless surface holding textures of the given
// sizes (each uploaded and drawn once), nothing else. Its anonymous memory in kB.
long memoryFloor(const std::string& textures) {
    auto surface = stage::EglHeadlessSurface::create(kFrameW, kFrameH);
    if (!surface || !surface->makeCurrent()) return -1;
    bench::useFloorProgram(320.f, 480.f);
    std::vector<std::array<int, 3>> sizes;
    std::stringstream in(textures);
    for (std::string item; std::getline(in, item, ',');) {
        int w = 0, h = 0, b = 0;
        if (std::sscanf(item.c_str(), "%dx%dx%d", &w, &h, &b) == 3 && w > 0 && h > 0)
            sizes.push_back({w, h, b});
    }
    std::vector<GLuint> names(sizes.size());
    if (!names.empty()) glGenTextures(static_cast<GLsizei>(names.size()), names.data());
    const stage::Vertex quad[4] = {{{0, 0}, {255, 255, 255, 255}, 0, 1},
                                   {{8, 0}, {255, 255, 255, 255}, 1, 1},
                                   {{0, 8}, {255, 255, 255, 255}, 0, 0},
                                   {{8, 8}, {255, 255, 255, 255}, 1, 0}};
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(stage::Vertex), &quad[0].position);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(stage::Vertex), &quad[0].color);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(stage::Vertex), &quad[0].u);
    glViewport(0, 0, kFrameW, kFrameH);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h, b] = sizes[i];
        std::vector<uint8_t> zeros(static_cast<size_t>(w) * h * b, 0);
        glBindTexture(GL_TEXTURE_2D, names[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLenum format = b == 4 ? GL_RGBA : GL_RGB;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format,
                     b == 2 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, zeros.data());
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
    }
    glFinish();
    return procStatus("RssAnon");
}

// Runs a command and returns its standard output.
std::string output(const std::string& command) {
    std::string out;
    if (std::FILE* child = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, child)) > 0) out.append(buf, n);
        ::pclose(child);
    }
    return out;
}

std::vector<std::vector<std::string>> tabbedLines(const std::string& text, const std::string& tag) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(tag + "\t", 0) != 0) continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        out.push_back(f);
    }
    return out;
}

// The memory through the tour of each build (fresh processes), each scene's highest anonymous memory next
// to the floor program holding the same textures (run by this binary for both), as ratios. A scene change
// is set against the higher of the floors of the two scenes at rest that it joins.
void memoryTable(const std::vector<std::pair<std::string, std::string>>& builds, const std::string& passOn) {
    struct Entry {
        std::string key;
        double kb = 0, floorKb = 0;
    };
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<Entry>> all;
    std::vector<std::pair<double, double>> totals;
    for (const auto& [name, binary] : builds) {
        const std::string text = output("'" + binary + "' --memory" + passOn + " 2>/dev/null");
        std::vector<Entry> entries;
        for (const auto& f : tabbedLines(text, "MEM")) {
            if (f.size() < 4) continue;
            Entry e{f[1], std::atof(f[2].c_str()), 0};
            const std::string floorText = output("'" + self + "' --memory-floor '" + f[3] + "' 2>/dev/null");
            e.floorKb = std::atof(floorText.c_str());
            entries.push_back(e);
        }
        const auto t = tabbedLines(text, "MEMTOTAL");
        totals.emplace_back(t.empty() || t[0].size() < 3 ? 0 : std::atof(t[0][1].c_str()),
                            t.empty() || t[0].size() < 3 ? 0 : std::atof(t[0][2].c_str()));
        all.push_back(entries);
    }
    std::printf(
        "\nanonymous memory through the whole tour (fresh process, highest of any frame), MB, against the "
        "floor program holding the same textures:\n%-34s",
        "scene");
    for (const auto& [name, binary] : builds)
        std::printf(" %8s %8s %7s", (name + " MB").c_str(), "floor", "ratio");
    std::printf("\n");
    // Rows by the after build's keys, in its order.
    const std::vector<Entry>& rows = all.back();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::printf("%-34s", rows[r].key.c_str());
        for (const std::vector<Entry>& entries : all) {
            // The same key at the same place in the order (scenes repeat: the title starts and ends the
            // tour).
            size_t k = 0, seen = 0;
            for (size_t i = 0; i < r; ++i) seen += rows[i].key == rows[r].key;
            bool found = false;
            for (size_t i = 0, n = 0; i < entries.size(); ++i)
                if (entries[i].key == rows[r].key && n++ == seen) {
                    k = i;
                    found = true;
                    break;
                }
            if (!found) {
                std::printf(" %8s %8s %7s", "-", "-", "-");
                continue;
            }
            double floorKb = entries[k].floorKb;
            if (entries[k].key.find("(change into)") != std::string::npos) {
                // Against the higher floor of the scene left and the scene joined, at rest.
                floorKb = k > 0 ? entries[k - 1].floorKb : 0;
                if (k + 1 < entries.size()) floorKb = std::max(floorKb, entries[k + 1].floorKb);
            }
            std::printf(" %8.1f %8.1f %6.2fx", entries[k].kb / 1024, floorKb / 1024,
                        floorKb > 0 ? entries[k].kb / floorKb : 0.0);
        }
        std::printf("\n");
    }
    std::printf("%-34s", "highest anonymous, peak RSS");
    for (const auto& [kb, hwm] : totals) std::printf(" %8.1f %8.1f %7s", kb / 1024, hwm / 1024, "");
    std::printf("\n");
}

// The whole tour, frame by frame: the highest anonymous memory by scene, at rest and while a transition
// brings it in, with the textures GL holds at that moment (counted through GlCounter), and the peak RSS.
// Printed as "MEM<TAB>key<TAB>kB<TAB>textures" lines (textures as WxHxB, comma separated) for the parent.
void tourMemory(const Options& o, const Script& script, const std::string& dataDir) {
    hosts::Runner runner(runnerOptions(o, dataDir));
    if (!runner.start()) {
        std::fprintf(stderr, "tour: %s\n", runner.error().c_str());
        return;
    }
    struct Peak {
        std::string key;
        long kb = 0;
        std::vector<memtest::GlTexture> textures;
    };
    std::vector<Peak> peaks;
    long highest = 0;
    auto sample = [&] {
        stage::Director* d = stage::Director::getInstance();
        std::string scene = hosts::sceneClassName(d->getRunningScene());
        if (scene.empty()) scene = "-";
        if (d->isInTransition()) scene += " (change into)";
        const long anon = procStatus("RssAnon");
        highest = std::max(highest, anon);
        if (peaks.empty() || peaks.back().key != scene) peaks.push_back({scene, 0, {}});
        if (anon > peaks.back().kb) {
            peaks.back().kb = anon;
            peaks.back().textures = memtest::liveGlTextureList();
        }
    };
    for (const hosts::Command& c : script.commands) {
        if (c.kind == hosts::CommandKind::Shot || c.kind == hosts::CommandKind::Dump) continue;
        if ((c.kind == hosts::CommandKind::Frames || c.kind == hosts::CommandKind::Wait) &&
            !c.numbers.empty()) {
            const long long n = c.kind == hosts::CommandKind::Frames
                                    ? static_cast<long long>(c.numbers[0])
                                    : static_cast<long long>(std::llround(c.numbers[0] * 60));
            for (long long k = 0; k < n; ++k) {
                runner.frames(1);
                sample();
            }
            continue;
        }
        if (!runner.execute(c)) {
            std::fprintf(stderr, "tour: %s\n", runner.error().c_str());
            break;
        }
        sample();
    }
    for (const Peak& p : peaks) {
        std::string textures;
        for (const memtest::GlTexture& t : p.textures)
            textures += (textures.empty() ? "" : ",") + std::to_string(t.width) + "x" +
                        std::to_string(t.height) + "x" + std::to_string(t.bytesPerPixel);
        std::printf("MEM\t%s\t%ld\t%s\n", p.key.c_str(), p.kb, textures.empty() ? "-" : textures.c_str());
    }
    std::printf("MEMTOTAL\t%ld\t%ld\n", highest, procStatus("VmHWM"));
}

}  // namespace bench
