/*
 * Turns a pair of shader sources into a linked program, going through a disk cache of driver-made
 * binaries where one is configured. The constructor adds the version lines, hashes the results
 * together with the driver's strings into a file name, and tries that file first. If it does not
 * load, both shaders are compiled and linked, and the new binary is saved under the same name. The
 * object owns its GL program; an id of 0 means nothing was built. A GL context must be current
 * when programs are created, used or destroyed.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"
#include "engine/platform/CacheFile.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace {
// Returns 0 after logging a failure, so the constructor can test both stages before linking. On
// success the caller owns the shader object and must delete it.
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
        // A driver may report a log length of 0. One zeroed char keeps log.data() a valid,
        // terminated empty string.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::write("Renderer: shader '", name, "' (", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   ") does not compile: ", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

constexpr std::string_view kBinaryMark = "ZVPROGB1";
// 64 shifted by 20 is 67,108,864 bytes. The same limit is applied to reading and saving.
constexpr size_t kLargestBinary = 64u << 20;

// A local static is built on first use, so the folder can be set or read at any point of startup.
std::filesystem::path& binaryFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Whether the current context hands out program binaries (desktop GL 4.1 or its extension, or
// OpenGL ES 3), with at least one format.
bool binariesAvailable() {
#ifdef __EMSCRIPTEN__
    return false; // WebGL has no program binaries
#else
    // libepoxy gives the version as ten times the major number plus the minor, so 4.1 is 41 and ES
    // 3.0 is 30.
    const bool api = epoxy_is_desktop_gl()
                         ? epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")
                         : epoxy_gl_version() >= 30;
    if (!api) return false;
    GLint formats = 0;
    // A driver may offer the functions and still list no format, in which case there is nothing to
    // store.
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
#endif
}

const char* glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// The file a program of these sources is kept in for this driver; empty when programs are not kept.
std::filesystem::path binaryFileFor(const std::string& vertex, const std::string& fragment) {
    const std::filesystem::path& folder = binaryFolder();
    if (folder.empty() || !binariesAvailable()) return {};
    // Each hash is seeded with the one before, so a change in any driver string or source leads to
    // another file.
    uint64_t h = contentHash(std::string_view(glText(GL_VENDOR)));
    h = contentHash(std::string_view(glText(GL_RENDERER)), h);
    h = contentHash(std::string_view(glText(GL_VERSION)), h);
    h = contentHash(vertex, h);
    // The zero byte marks where the vertex source ends. Without it, moving text from the end of
    // one source to the start of the other would leave the hashed text the same.
    h = contentHash(std::string_view("\0", 1), h);
    h = contentHash(fragment, h);
    char name[48];
    std::snprintf(name, sizeof name, "program-%016llx.bin", static_cast<unsigned long long>(h));
    return folder / name;
}
} // namespace

void GlProgram::setBinaryCacheFolder(std::filesystem::path folder) {
    binaryFolder() = std::move(folder);
}

bool GlProgram::loadBinary(const std::filesystem::path& file) {
#ifdef __EMSCRIPTEN__
    (void)file;
    return false;
#else
    const std::optional<std::vector<unsigned char>> bytes = readCacheFile(file, kBinaryMark, kLargestBinary);
    // The file's content is the binary format followed by the binary itself, so it must be longer
    // than the format alone.
    if (!bytes || bytes->size() <= sizeof(GLenum)) return false;
    GLenum format = 0;
    std::memcpy(&format, bytes->data(), sizeof format);
    GLuint p = glCreateProgram();
    glProgramBinary(p, format, bytes->data() + sizeof format,
                    static_cast<GLsizei>(bytes->size() - sizeof format));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // A format the driver does not know leaves an error behind: it is not this program's.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The id stays untouched on failure, and the constructor goes on to compile from source.
    if (!ok) {
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    fromCache_ = true;
    return true;
#endif
}

void GlProgram::saveBinary(const std::filesystem::path& file) const {
#ifdef __EMSCRIPTEN__
    (void)file;
#else
    GLint length = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<size_t>(length) > kLargestBinary) return;
    std::vector<unsigned char> bytes(sizeof(GLenum) + static_cast<size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(id_, length, &written, &format, bytes.data() + sizeof format);
    if (written <= 0) return;
    std::memcpy(bytes.data(), &format, sizeof format);
    // The driver may write fewer bytes than it announced; the unused tail is cut off before the
    // file is written.
    bytes.resize(sizeof format + static_cast<size_t>(written));
    // Shared by all programs, so an unwritable folder is reported once per run rather than once
    // per shader.
    static bool warned = false;
    if (!writeCacheFile(file, kBinaryMark, bytes) && !warned) {
        warned = true;
        Log::write("Renderer: cannot keep linked shaders in ", file.parent_path().string(),
                   "; they are compiled again in every run");
    }
#endif
}

std::string GlProgram::withVersion(std::string_view body, bool gles) {
    // GLSL wants the version directive before anything else but comments and blanks, so the body
    // must not bring its own.
    std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
    if (gles) s += "precision highp float;\n";
    s += body;
    return s;
}

GlProgram::GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                     bool gles) {
    const std::string vertex = withVersion(vertexSource, gles);
    const std::string fragment = withVersion(fragmentSource, gles);
    const std::filesystem::path kept = binaryFileFor(vertex, fragment);
    if (!kept.empty() && loadBinary(kept)) return;
    // The fragment shader is compiled even when the vertex shader failed, so one run logs the
    // errors of both.
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    if (vs && fs) {
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
#ifndef __EMSCRIPTEN__
        // The hint takes effect at the next link, so it has to be set before glLinkProgram.
        if (!kept.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (ok) {
            // Set before saving, because saveBinary reads the binary from id_.
            id_ = p;
            if (!kept.empty()) saveBinary(kept);
        } else {
            GLint len = 0;
            glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
            std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
            glGetProgramInfoLog(p, len, nullptr, log.data());
            Log::write("Renderer: shader '", name, "' does not link: ", log.data());
            glDeleteProgram(p);
        }
    }
    // A shader still attached to a program is only marked for deletion here and goes away with
    // that program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& o) noexcept
    : id_(std::exchange(o.id_, 0)), fromCache_(std::exchange(o.fromCache_, false)) {}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    // Without this test, moving a program onto itself would delete it.
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(o.id_, 0);
        fromCache_ = std::exchange(o.fromCache_, false);
    }
    return *this;
}

void GlProgram::use() const {
    glUseProgram(id_);
}

// Asks GL on every call. The result is -1 for a name that is not an active uniform, and glUniform
// calls silently ignore that location.
int GlProgram::uniform(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace engine
