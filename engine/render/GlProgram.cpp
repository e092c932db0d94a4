/*
 * Turns two GLSL source strings into one linked GL program and owns its id. The constructor puts a
 * version line before each source, compiles both stages, then links them. id_ is set only after a
 * successful link, so every failure ends in a log line and an id of 0, which valid() reports. The
 * id can move between objects but is never copied, so one object deletes it.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>
#include <utility>
#include <vector>

namespace engine {

namespace {
GLuint compile(std::string_view name, GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // GL's length counts the closing zero and is 0 when there is no log; one zeroed byte at
        // least keeps data() a valid empty string.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::write("Renderer: shader '", name, "' (", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   ") does not compile: ", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

std::string GlProgram::withVersion(std::string_view body, bool gles) {
    std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
    if (gles) s += "precision highp float;\n";
    s += body;
    return s;
}

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                     bool gles) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, withVersion(vertexSource, gles));
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, withVersion(fragmentSource, gles));
    // Both stages have been compiled by now, so errors in both are logged in one run.
    if (vs && fs) {
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            id_ = p;
        } else {
            GLint len = 0;
            glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
            std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
            glGetProgramInfoLog(p, len, nullptr, log.data());
            Log::write("Renderer: shader '", name, "' does not link: ", log.data());
            glDeleteProgram(p);
        }
    }
    // A shader still attached to the program is only marked here; GL frees it along with the
    // program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& o) noexcept : id_(std::exchange(o.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    // Moving an object onto itself would otherwise delete the program and keep its dead id.
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}

void GlProgram::use() const {
    glUseProgram(id_);
}

// Gives -1 when the program has no active uniform of that name; glUniform calls silently ignore
// that location.
int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace engine
