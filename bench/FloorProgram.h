#pragma once
// The floors' shading: the renderer's 20-byte vertices (position in points, colour, texture coordinates) and
// its texture-times-colour fragment, with positions mapped from a width x height point space onto the
// viewport.

#include <GLES2/gl2.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "stage/render/Renderer.h"

namespace bench {

// Compiles and links the program with attributes 0, 1, 2 = position, colour, texture coordinates, makes it
// current and sets its point space and its texture unit (0). Returns the program.
inline GLuint useFloorProgram(float widthPoints, float heightPoints) {
    GLuint program = glCreateProgram();
    const char* sources[2] = {
        "attribute vec2 a_position; attribute vec4 a_color; attribute vec2 a_texCoord;"
        "uniform vec2 u_size; varying lowp vec4 v_color; varying mediump vec2 v_texCoord;"
        "void main(){ gl_Position = vec4(a_position / u_size * 2.0 - 1.0, 0.0, 1.0);"
        " v_color = a_color; v_texCoord = a_texCoord; }",
        "precision mediump float; uniform sampler2D u_texture; varying lowp vec4 v_color;"
        "varying mediump vec2 v_texCoord; void main(){ gl_FragColor = texture2D(u_texture, v_texCoord) * "
        "v_color; }"};
    const GLenum kinds[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    for (int i = 0; i < 2; ++i) {
        GLuint shader = glCreateShader(kinds[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    const char* attributes[3] = {"a_position", "a_color", "a_texCoord"};
    for (GLuint a = 0; a < 3; ++a) glBindAttribLocation(program, a, attributes[a]);
    glLinkProgram(program);
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_size"), widthPoints, heightPoints);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
}

// Uploads the batch into a vertex and an index buffer of their own, leaves them bound and points the floor
// program's attributes at them (the renderer's vertex layout). Index is uint16_t or uint32_t: draw with
// GL_UNSIGNED_SHORT or GL_UNSIGNED_INT to match.
template <typename Index>
inline void uploadBatch(const std::vector<stage::Vertex>& vertices, const std::vector<Index>& indices) {
    static_assert(std::is_same_v<Index, uint16_t> || std::is_same_v<Index, uint32_t>,
                  "GLES2 draws 16- or 32-bit indices");
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(stage::Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)),
                 indices.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(stage::Vertex), nullptr);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(stage::Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(stage::Vertex), reinterpret_cast<void*>(12));
}

}  // namespace bench
