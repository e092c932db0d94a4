#pragma once
// A linked GL shader program. Shader sources are written without a version line; the line is
// chosen for the context: "#version 330 core" on desktop GL, "#version 300 es" with high float
// precision on OpenGL ES. The sources keep to the part of GLSL both understand.
#include <string>
#include <string_view>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    // Compiles and links; on failure logs the compiler's message under `name` and stays invalid.
    GlProgram(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
              bool gles);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept;
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    void use() const;
    int uniform(const char* name) const;

    // The source as compiled: version line, precision, then the body.
    static std::string withVersion(std::string_view body, bool gles);

private:
    unsigned id_ = 0;
};

} // namespace engine
