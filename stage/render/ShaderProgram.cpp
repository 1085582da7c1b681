/*
 * Builds GL programs from the GLSL sources kept here. One vertex shader serves both kinds; build
 * pairs it with the fragment shader of the requested kind, links the two and keeps the program
 * name and the location of its projection uniform. A context must be current throughout.
 */
#include "stage/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include "stage/base/Log.h"

namespace stage {

namespace {

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kTexturedFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char* kColouredFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = v_color;
}
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024] = "";
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        logError("RENDER: shader does not compile: %s", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool ShaderProgram::build(ShaderKind kind) {
    // Cleared first so that a failed build leaves id 0 and location -1, not the values of an
    // earlier program. Uniforms of a newly linked program start at zero, so the old stamp must not
    // survive either.
    id_ = 0;
    projection_ = -1;
    projectionStamp = 0;
    const bool textured = kind == ShaderKind::Textured;
    GLuint v = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint f = compile(GL_FRAGMENT_SHADER, textured ? kTexturedFragment : kColouredFragment);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    // Attribute bindings take effect only at the next link, so these calls must come before
    // glLinkProgram.
    glBindAttribLocation(id, kAttribPosition, "a_position");
    glBindAttribLocation(id, kAttribColor, "a_color");
    glBindAttribLocation(id, kAttribTexCoord, "a_texCoord");
    glLinkProgram(id);
    // A shader that is still attached is only marked here and goes away with the program, so this
    // suits both outcomes of the link.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024] = "";
        glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
        logError("RENDER: shader program does not link: %s", buf);
        glDeleteProgram(id);
        return false;
    }
    id_ = id;
    projection_ = glGetUniformLocation(id, "u_projection");
    if (textured) {
        // glUniform1i acts on the program in use, so this one is made current first; it is still
        // current when build returns. The sampler then reads texture unit 0.
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "u_texture"), 0);
    }
    return true;
}

}  // namespace stage
