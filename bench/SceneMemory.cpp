#include "bench/SceneMemory.h"

#include <GLES2/gl2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/CaptureRenderer.h"
#include "bench/FloorProgram.h"
#include "bench/SceneBench.h"
#include "bench/SceneFrameFloor.h"
#include "hosts/headless/StateDump.h"
#include "stage/core/Director.h"
#include "stage/platform/gl/EglHeadlessSurface.h"
#include "stage/render/GLES2Renderer.h"
#include "stage/render/Renderer.h"
#include "tests/memory/GlCounter.h"

namespace bench {

// The memory floors: a bare GL program on the same 640 x 960 headless surface holding textures of the given
// sizes (each uploaded and drawn once); with a frame file, it then also draws that frame (SceneFrameFloor.h).
// Its anonymous memory in kB.
long memoryFloor(const std::string& textures, const std::string& framePath, bool fenced) {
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
    if (framePath.empty()) {
        glFinish();
        return procStatus("RssAnon");
    }
    CaptureRenderer::Frame frame;
    long long frames = 0;
    if (!readFrame(framePath, frame, frames)) return -1;
    // The one batch samples the largest of the textures held (a small one when there are none).
    GLuint sampled = 0;
    size_t most = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const size_t bytes = static_cast<size_t>(sizes[i][0]) * sizes[i][1] * sizes[i][2];
        if (bytes > most) {
            most = bytes;
            sampled = names[i];
        }
    }
    if (sampled == 0) {
        const uint8_t grey[4 * 4 * 4] = {};
        glGenTextures(1, &sampled);
        glBindTexture(GL_TEXTURE_2D, sampled);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, grey);
    }
    return drawFrames(frame, frames, sampled, surface->framebuffer(), kFrameW, kFrameH, fenced);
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
// to the two floor programs (run by this binary for both): the one holding the same textures, and the one
// holding them and drawing the scene's frame for as many frames as the tour showed it. A scene change is set
// against the higher of the floors of the two scenes at rest that it joins. A build whose tour leaves out the
// frames (an older one) is given the frames of the same row of the last build's tour.
void memoryTable(const std::vector<std::pair<std::string, std::string>>& builds, const std::string& passOn) {
    struct Entry {
        std::string key, textures, frame;
        double kb = 0, floorKb = 0, frameFloorKb = 0;
        bool fenced = false;
    };
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::vector<Entry>> all;
    std::vector<std::pair<double, double>> totals;
    for (const auto& [name, binary] : builds) {
        const std::string text = output("'" + binary + "' --memory" + passOn + " 2>/dev/null");
        std::vector<Entry> entries;
        for (const auto& f : tabbedLines(text, "MEM"))
            if (f.size() >= 4)
                entries.push_back({f[1], f[3], f.size() >= 5 ? f[4] : "", std::atof(f[2].c_str())});
        // How the tour handed its frames to the driver (a build that does not say only flushed them).
        const auto pacing = tabbedLines(text, "PACING");
        const bool fenced = !pacing.empty() && pacing[0].size() > 1 && pacing[0][1] == "fenced";
        for (Entry& e : entries) e.fenced = fenced;
        const auto t = tabbedLines(text, "MEMTOTAL");
        totals.emplace_back(t.empty() || t[0].size() < 3 ? 0 : std::atof(t[0][1].c_str()),
                            t.empty() || t[0].size() < 3 ? 0 : std::atof(t[0][2].c_str()));
        all.push_back(entries);
    }
    // The entry of the same key at the same place in the order (scenes repeat: the title starts and ends the
    // tour), -1 when there is none.
    auto match = [](const std::vector<Entry>& rows, size_t r, const std::vector<Entry>& entries) -> long {
        size_t seen = 0;
        for (size_t i = 0; i < r; ++i) seen += rows[i].key == rows[r].key;
        for (size_t i = 0, n = 0; i < entries.size(); ++i)
            if (entries[i].key == rows[r].key && n++ == seen) return static_cast<long>(i);
        return -1;
    };
    // Rows by the last build's keys, in its order.
    const std::vector<Entry>& rows = all.back();
    for (std::vector<Entry>& entries : all)
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            if (e.frame.empty())
                for (size_t r = 0; r < rows.size(); ++r)
                    if (match(rows, r, entries) == static_cast<long>(i)) e.frame = rows[r].frame;
            const std::string floor = "'" + self + "' --memory-floor '" + e.textures + "'";
            e.floorKb = std::atof(output(floor + " 2>/dev/null").c_str());
            if (!e.frame.empty())
                e.frameFloorKb = std::atof(output(floor + " --floor-frame '" + e.frame + "'" +
                                                  (e.fenced ? "" : " --floor-flushed") + " 2>/dev/null")
                                               .c_str());
        }
    std::printf(
        "\nanonymous memory through the whole tour (fresh process, highest of any frame), MB, against the "
        "floor programs holding the same textures (T) and also drawing the scene's frames (T+F):\n%-30s",
        "scene");
    for (const auto& [name, binary] : builds)
        std::printf(" %8s %6s %6s %7s %7s", (name + " MB").c_str(), "T", "ratio", "T+F", "ratio");
    std::printf("\n");
    for (size_t r = 0; r < rows.size(); ++r) {
        std::printf("%-30s", rows[r].key.c_str());
        for (const std::vector<Entry>& entries : all) {
            const long found = match(rows, r, entries);
            if (found < 0) {
                std::printf(" %8s %6s %6s %7s %7s", "-", "-", "-", "-", "-");
                continue;
            }
            const auto k = static_cast<size_t>(found);
            double floorKb = entries[k].floorKb, frameFloorKb = entries[k].frameFloorKb;
            if (entries[k].key.find("(change into)") != std::string::npos) {
                // Against the higher floor of the scene left and the scene joined, at rest.
                floorKb = k > 0 ? entries[k - 1].floorKb : 0;
                frameFloorKb = k > 0 ? entries[k - 1].frameFloorKb : 0;
                if (k + 1 < entries.size()) {
                    floorKb = std::max(floorKb, entries[k + 1].floorKb);
                    frameFloorKb = std::max(frameFloorKb, entries[k + 1].frameFloorKb);
                }
            }
            std::printf(" %8.1f %6.1f %5.2fx %7.1f %6.2fx", entries[k].kb / 1024, floorKb / 1024,
                        floorKb > 0 ? entries[k].kb / floorKb : 0.0, frameFloorKb / 1024,
                        frameFloorKb > 0 ? entries[k].kb / frameFloorKb : 0.0);
        }
        std::printf("\n");
    }
    std::printf("%-30s", "highest anonymous, peak RSS");
    for (const auto& [kb, hwm] : totals)
        std::printf(" %8.1f %6.1f %6s %7s %7s", kb / 1024, hwm / 1024, "", "", "");
    std::printf("\n");
    for (const std::vector<Entry>& entries : all)
        for (const Entry& e : entries)
            if (!e.frame.empty()) std::filesystem::remove(e.frame);
}

// The whole tour, frame by frame: the highest anonymous memory by scene, at rest and while a transition
// brings it in, with the textures GL holds at that moment (counted through GlCounter), the frame drawn then
// (its geometry, captured on the way to the renderer) and the number of frames the scene was shown, and the
// peak RSS. Printed as "MEM<TAB>key<TAB>kB<TAB>textures<TAB>frame file" lines (textures as WxHxB, comma
// separated; the frame file for the floor, in the temporary folder, removed by the parent) for the parent.
void tourMemory(const Options& o, const Script& script, const std::string& dataDir) {
    hosts::Runner runner(runnerOptions(o, dataDir));
    if (!runner.start()) {
        std::fprintf(stderr, "tour: %s\n", runner.error().c_str());
        return;
    }
    stage::Director* director = stage::Director::getInstance();
    stage::Renderer* gles = director->getRenderer();
    if (!gles) return;
    CaptureRenderer capture(*gles, true);
    director->setRenderer(&capture);
    struct Peak {
        std::string key;
        long kb = 0;
        std::vector<memtest::GlTexture> textures;
        CaptureRenderer::Frame frame;
        long long frames = 0;
    };
    std::vector<Peak> peaks;
    long highest = 0;
    long long framesSeen = 0;
    auto sample = [&] {
        std::string scene = hosts::sceneClassName(director->getRunningScene());
        if (scene.empty()) scene = "-";
        if (director->isInTransition()) scene += " (change into)";
        const long anon = procStatus("RssAnon");
        highest = std::max(highest, anon);
        if (peaks.empty() || peaks.back().key != scene) peaks.push_back({scene, 0, {}, {}, 0});
        peaks.back().frames += capture.framesEnded - framesSeen;
        framesSeen = capture.framesEnded;
        if (anon > peaks.back().kb) {
            peaks.back().kb = anon;
            peaks.back().textures = memtest::liveGlTextureList();
            peaks.back().frame = capture.lastFrame;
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
    director->setRenderer(gles);
    const std::string frameStem =
        (std::filesystem::temp_directory_path() / ("bench-scenes-frame-" + std::to_string(::getpid()) + "-"))
            .string();
    for (size_t i = 0; i < peaks.size(); ++i) {
        const Peak& p = peaks[i];
        std::string textures;
        for (const memtest::GlTexture& t : p.textures)
            textures += (textures.empty() ? "" : ",") + std::to_string(t.width) + "x" +
                        std::to_string(t.height) + "x" + std::to_string(t.bytesPerPixel);
        const std::string frameFile = frameStem + std::to_string(i);
        const bool kept = writeFrame(frameFile, p.frame, std::max(1LL, p.frames));
        std::printf("MEM\t%s\t%ld\t%s\t%s\n", p.key.c_str(), p.kb, textures.empty() ? "-" : textures.c_str(),
                    kept ? frameFile.c_str() : "");
    }
    std::printf("PACING\t%s\n", runner.framesFenced() ? "fenced" : "flushed");
    std::printf("MEMTOTAL\t%ld\t%ld\n", highest, procStatus("VmHWM"));
}

}  // namespace bench
