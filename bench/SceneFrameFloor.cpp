/*
 * Stores a captured frame as a raw binary file, loads it again and replays it with plain GL calls
 * while watching the process's anonymous memory. Writing and reading share one layout, three
 * 64-bit header numbers and then three arrays each preceded by its length, so a change on one side
 * needs the same change on the other. The replay needs a current GL context with the floor program
 * in use, and it relies on indices that stay within the vertices, which loading checks.
 */
#include "bench/SceneFrameFloor.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "bench/FloorProgram.h"
#include "bench/ProcStatus.h"
#include "hosts/headless/FramePacer.h"

namespace bench {

namespace {

template <typename T>
void put(std::ofstream& out, const std::vector<T>& v) {
    // The count is written as 64 bits whatever the width of size_t; the elements follow as raw
    // memory, so reader and writer must agree on the layout of T.
    const uint64_t n = v.size();
    out.write(reinterpret_cast<const char*>(&n), sizeof n);
    out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(n * sizeof(T)));
}

template <typename T>
bool get(std::ifstream& in, std::vector<T>& v) {
    uint64_t n = 0;
    // The limit is tested before the resize, so a damaged count cannot ask for a huge allocation.
    // It counts elements, not bytes: 2^28 32-bit indices are 1 GiB.
    if (!in.read(reinterpret_cast<char*>(&n), sizeof n) || n > (uint64_t{1} << 28)) return false;
    v.resize(n);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(n * sizeof(T))));
}

}  // namespace

bool writeFrame(const std::string& path, const CaptureRenderer::Frame& frame, long long frames) {
    std::ofstream out(path, std::ios::binary);
    const int64_t head[3] = {frame.targetWidth, frame.targetHeight, frames};
    out.write(reinterpret_cast<const char*>(head), sizeof head);
    put(out, frame.vertices);
    put(out, frame.frameIndices);
    put(out, frame.targetIndices);
    // A stream that failed to open or write stays failed, so this one test covers the steps above.
    return static_cast<bool>(out);
}

bool readFrame(const std::string& path, CaptureRenderer::Frame& frame, long long& frames) {
    std::ifstream in(path, std::ios::binary);
    int64_t head[3] = {};
    // A failure after this point leaves the caller's frame partly overwritten.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    frame.targetWidth = static_cast<int>(head[0]);
    frame.targetHeight = static_cast<int>(head[1]);
    frames = head[2];
    if (!get(in, frame.vertices) || !get(in, frame.frameIndices) || !get(in, frame.targetIndices))
        return false;
    // With 4 vertices, index 3 passes and 4 is refused; GL would otherwise fetch beyond the vertex
    // buffer.
    const auto outside = [&](uint32_t i) { return i >= frame.vertices.size(); };
    return std::none_of(frame.frameIndices.begin(), frame.frameIndices.end(), outside) &&
           std::none_of(frame.targetIndices.begin(), frame.targetIndices.end(), outside);
}

long drawFrames(const CaptureRenderer::Frame& frame, long long frames, unsigned texture, unsigned framebuffer,
                int width, int height, bool fenced) {
    // One vertex buffer; the frame's indices and the target's in one index buffer, one after the other.
    std::vector<uint32_t> indices = frame.frameIndices;
    indices.insert(indices.end(), frame.targetIndices.begin(), frame.targetIndices.end());
    bench::uploadBatch(frame.vertices, indices);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // The render target the game's frame drew into, as large as its largest.
    GLuint target = 0, targetTexture = 0;
    const bool withTarget = !frame.targetIndices.empty() && frame.targetWidth > 0 && frame.targetHeight > 0;
    if (withTarget) {
        glGenTextures(1, &targetTexture);
        glBindTexture(GL_TEXTURE_2D, targetTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.targetWidth, frame.targetHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture, 0);
    }
    // Creating the target left its own texture bound, and the draws must sample the given one.
    glBindTexture(GL_TEXTURE_2D, texture);
    const auto frameCount = static_cast<GLsizei>(frame.frameIndices.size());
    const auto targetCount = static_cast<GLsizei>(frame.targetIndices.size());
    hosts::FramePacer pacer(hosts::FramePacer::headless(fenced));
    // Read once before the loop, so zero frames still return a figure.
    long highest = procStatus("RssAnon");
    for (long long k = 0; k < frames; ++k) {
        if (withTarget) {
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, frame.targetWidth, frame.targetHeight);
            glClear(GL_COLOR_BUFFER_BIT);
            // The offset is in bytes, 4 per index: after 600 frame indices the target's start at
            // byte 2400.
            glDrawElements(GL_TRIANGLES, targetCount, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(frameCount * 4L));
        }
        // The target pass changed both framebuffer and viewport, so both are set again in each
        // round.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT);
        if (frameCount > 0) glDrawElements(GL_TRIANGLES, frameCount, GL_UNSIGNED_INT, nullptr);
        // Handed to the driver as the headless host hands its frames.
        pacer.frameDone();
        highest = std::max(highest, procStatus("RssAnon"));
    }
    return highest;
}

}  // namespace bench
