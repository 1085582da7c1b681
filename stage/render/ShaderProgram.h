#pragma once
// ShaderProgram: the renderer's two GLSL ES 1.00 programs, textured (texture times vertex colour) and
// coloured (vertex colour alone), sharing one vertex layout: position, colour, texture coordinates.

#include <cstdint>

namespace stage {

enum class ShaderKind { Textured, Coloured };

class ShaderProgram {
public:
    static constexpr uint32_t kAttribPosition = 0, kAttribColor = 1, kAttribTexCoord = 2;

    // Compiles and links the program of that kind in the current context. False (logged) on failure.
    // Building again forgets the old program without deleting it (after a lost context).
    bool build(ShaderKind kind);
    uint32_t id() const { return id_; }
    int projectionLocation() const { return projection_; }

    // The projection version last sent to this program (kept by the renderer).
    uint32_t projectionStamp = 0;

private:
    uint32_t id_ = 0;
    int projection_ = -1;
};

}  // namespace stage
