#pragma once
// ShaderProgram: the renderer's GLSL ES 1.00 programs, textured (texture times vertex colour), coloured
// (vertex colour alone) and masked (textured, times a second texture's alpha on texture unit 1, where the
// mask's rectangle covers the pixel), sharing one vertex layout: position, colour, texture coordinates.

#include <cstdint>

namespace stage {

enum class ShaderKind { Textured, Coloured, Masked };

class ShaderProgram {
public:
    static constexpr uint32_t kAttribPosition = 0, kAttribColor = 1, kAttribTexCoord = 2;

    // Compiles and links the program of that kind in the current context. False (logged) on failure.
    // Building again forgets the old program without deleting it (after a lost context).
    bool build(ShaderKind kind);
    uint32_t id() const { return id_; }
    int projectionLocation() const { return projection_; }
    // Masked only: where its uniforms are (see ShaderProgram.cpp), -1 otherwise.
    int maskSLocation() const { return maskS_; }
    int maskTLocation() const { return maskT_; }
    int maskOriginLocation() const { return maskOrigin_; }
    int maskAxisSLocation() const { return maskAxisS_; }
    int maskAxisTLocation() const { return maskAxisT_; }

    // The projection version last sent to this program (kept by the renderer).
    uint32_t projectionStamp = 0;

private:
    uint32_t id_ = 0;
    int projection_ = -1;
    int maskS_ = -1, maskT_ = -1, maskOrigin_ = -1, maskAxisS_ = -1, maskAxisT_ = -1;
};

}  // namespace stage
