/*
 * Compiles the vertex stage, then the fragment stage only if the first succeeded, and links the
 * two into one program. Each failure path deletes what was made so far and returns 0, so the
 * returned id is the one GL object a caller has to own.
 */
#include "engine/render/detail/GlProgram.h"

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/detail/Gl.h"

namespace eng::render_detail {

namespace {

unsigned compile(GLenum kind, const std::string& source, const std::string& who) {
    const unsigned s = glCreateShader(kind);
    const std::string text = epoxy_is_desktop_gl() ? Shader::toDesktop(source) : source;
    const char* c = text.c_str();
    glShaderSource(s, 1, &c, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char buf[2048] = {};
    // A longer driver message is cut to 2047 characters and stays terminated.
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log::error("Shader \"" + who + "\": " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " source does not compile: " + buf);
    glDeleteShader(s);
    return 0;
}

}  // namespace

unsigned buildProgram(const std::string& vertex, const std::string& fragment, const std::string& who,
                      std::initializer_list<const char*> attributes) {
    const unsigned v = compile(GL_VERTEX_SHADER, vertex, who);
    const unsigned f = v ? compile(GL_FRAGMENT_SHADER, fragment, who) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    const unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    GLuint location = 0;
    // Bound locations take effect at the next link, so this comes before it; with names "a", "b",
    // a gets 0 and b gets 1.
    for (const char* name : attributes) glBindAttribLocation(p, location++, name);
    glLinkProgram(p);
    // While attached, the shaders are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char buf[2048] = {};
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log::error("Shader \"" + who + "\" does not link: " + buf);
    glDeleteProgram(p);
    return 0;
}

}  // namespace eng::render_detail
