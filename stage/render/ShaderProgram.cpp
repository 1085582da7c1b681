/*
 * Builds one GL program from the GLSL text held here. build picks a vertex and fragment pair for
 * the kind, compile turns each into a shader object, and linking joins them with fixed attribute
 * slots. The uniform locations are then stored for the caller to set values with. The GL context
 * has to be current throughout, and a successful build of a kind that samples a texture leaves its
 * program in use.
 */
#include "stage/render/ShaderProgram.h"

#include <GLES2/gl2.h>

#include "stage/base/Log.h"

namespace stage {

namespace {

// Shared by the textured and coloured kinds, so both take the same three attributes. Positions are
// flat: z is 0 and u_projection alone places them in clip space.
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

// The masked kind also carries each vertex's place in the mask's quad: (s, t) = (0, 0) at its bottom-left
// corner, (1, 1) at its top-right, an affine function of the position.
const char* kMaskedVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
uniform vec3 u_maskS;
uniform vec3 u_maskT;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying highp vec2 v_maskST;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_maskST = vec2(dot(u_maskS, vec3(a_position, 1.0)), dot(u_maskT, vec3(a_position, 1.0)));
}
)";

// The mask's texture coordinates of (s, t): origin + s x axisS + t x axisT; outside its quad the mask is 0.
const char* kMaskedFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec2 u_maskOrigin;
uniform vec2 u_maskAxisS;
uniform vec2 u_maskAxisT;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
varying highp vec2 v_maskST;
void main() {
    vec2 st = v_maskST;
    float inside = step(0.0, st.x) * step(st.x, 1.0) * step(0.0, st.y) * step(st.y, 1.0);
    float a = texture2D(u_mask, u_maskOrigin + st.x * u_maskAxisS + st.y * u_maskAxisT).a * inside;
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * a;
}
)";

// The colour multiplies all four channels, so an opaque white vertex colour leaves the texture as
// it is.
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

// Returns a shader name the caller must delete, or 0 after logging. If glCreateShader itself gives
// 0, the status query writes nothing, ok stays 0 and the same failure path is taken.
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
    // Reset before anything can fail, so a failed build leaves id 0 and locations of -1, which
    // glUniform calls silently ignore. The stamp goes too, because a new program does not inherit
    // the old one's projection.
    id_ = 0;
    projection_ = -1;
    projectionStamp = 0;
    maskS_ = maskT_ = maskOrigin_ = maskAxisS_ = maskAxisT_ = -1;
    const bool masked = kind == ShaderKind::Masked;
    // Masked counts as textured, so it also gets its u_texture unit and the glUseProgram call
    // below.
    const bool textured = kind == ShaderKind::Textured || masked;
    GLuint v = compile(GL_VERTEX_SHADER, masked ? kMaskedVertexShader : kVertexShader);
    GLuint f = compile(GL_FRAGMENT_SHADER,
                       masked ? kMaskedFragment : textured ? kTexturedFragment : kColouredFragment);
    // One of the two may have compiled, and it would leak if it were not deleted here.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    // Attribute bindings take effect at the next link, so they must come before glLinkProgram.
    // Fixed slots let one vertex layout serve each kind.
    glBindAttribLocation(id, kAttribPosition, "a_position");
    glBindAttribLocation(id, kAttribColor, "a_color");
    glBindAttribLocation(id, kAttribTexCoord, "a_texCoord");
    glLinkProgram(id);
    // GL only marks an attached shader for deletion and frees it with the program, so neither path
    // below has shaders left to clean up.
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
        // glUniform1i writes to the program in use, so this must come first; the masked block
        // below relies on it as well.
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "u_texture"), 0);
    }
    if (masked) {
        // Sampler units are stored in the program, so setting them once per build is enough.
        glUniform1i(glGetUniformLocation(id, "u_mask"), 1);
        maskS_ = glGetUniformLocation(id, "u_maskS");
        maskT_ = glGetUniformLocation(id, "u_maskT");
        maskOrigin_ = glGetUniformLocation(id, "u_maskOrigin");
        maskAxisS_ = glGetUniformLocation(id, "u_maskAxisS");
        maskAxisT_ = glGetUniformLocation(id, "u_maskAxisT");
    }
    return true;
}

}  // namespace stage
