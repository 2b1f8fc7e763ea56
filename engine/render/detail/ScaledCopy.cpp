/*
 * Draws a texture over the bound target with a program and a vertex array that are built on the
 * first draw and then kept. Both belong to the GL context they were made under, so draw() first
 * goes through ensure(), which compares the stored context generation with the current one and
 * rebuilds on a mismatch. A failed build is remembered, and later draws under that context return
 * false without compiling and logging again.
 */
#include "engine/render/detail/ScaledCopy.h"

#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlProgram.h"

namespace eng::render_detail {

namespace {

// Two triangles over the whole target from the vertex index; the picture's texture coordinates 0..1.
const char* const kVertex = R"(#version 300 es
precision highp float;
out vec2 v_uv;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    v_uv = c;
    gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_picture;
out vec4 fragColor;
void main() {
    fragColor = texture(u_picture, v_uv);
}
)";

}  // namespace

ScaledCopy::~ScaledCopy() {
    // Under a newer context these ids could name unrelated objects, so they are deleted only while
    // the generation still matches.
    if (program_ && generation_ == gl::contextGeneration()) {
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vao_);
    }
}

bool ScaledCopy::ensure() {
    if (generation_ != gl::contextGeneration()) {  // a new context: what was made under the old one is gone
        program_ = vao_ = 0;
        failed_ = false;
        generation_ = gl::contextGeneration();
    }
    if (program_ || failed_) return program_ != 0;
    const unsigned p = buildProgram(kVertex, kFragment, "the scaled copy");
    if (!p) {
        failed_ = true;
        return false;
    }
    program_ = p;
    texLoc_ = glGetUniformLocation(p, "u_picture");
    glGenVertexArrays(1, &vao_);
    return true;
}

bool ScaledCopy::draw(unsigned texture, int pw, int ph, int sw, int sh) {
    if (!ensure()) return false;
    // A 640 × 360 picture on a 1280 × 720 target doubles both ways and takes nearest; on 1280 ×
    // 721 it takes linear.
    const bool doubled = sw == 2 * pw && sh == 2 * ph;
    const GLint filter = doubled ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);  // the edges as a blit has them
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sw, sh);
    glUseProgram(program_);
    glUniform1i(texLoc_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Indices 0 to 3 give corners (0,0), (1,0), (0,1), (1,1), a strip that fills clip space from
    // -1 to 1.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace eng::render_detail
