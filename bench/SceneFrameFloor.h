#pragma once
// The textures-and-frame memory floor: the frame of a scene, captured once from the game, drawn as one
// prebuilt batch for as many frames as the game showed that scene, into its render target first where the
// game's frame drew into one, each frame handed to the driver the way the headless host does.

#include <string>
#include <utility>
#include <vector>

#include "bench/CaptureRenderer.h"

namespace bench {

// The frame's geometry and the number of frames, in a file of their own (the floor runs in another
// process). False when it cannot be written or read.
bool writeFrame(const std::string& path, const CaptureRenderer::Frame& frame, long long frames);
bool readFrame(const std::string& path, CaptureRenderer::Frame& frame, long long& frames);

// With the floor's textures made and its program current: draws the frame the given number of times,
// sampling the texture (one batch, one texture), on the surface's framebuffer. Returns the highest
// anonymous memory in kB seen after any frame. Frames are fenced (hosts::FramePacer) or only flushed, as the
// game's tour had them.
long drawFrames(const CaptureRenderer::Frame& frame, long long frames, unsigned texture, unsigned framebuffer,
                int width, int height, bool fenced);

}  // namespace bench
