#pragma once
// A linked GL shader program. Shader sources are written without a version line; the line is
// chosen for the context: "#version 330 core" on desktop GL, "#version 300 es" with high float
// precision on OpenGL ES. The sources keep to the part of GLSL both understand.
#include <filesystem>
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

    // Linked programs are kept in this folder as cache files (engine/platform/CacheFile.h), named
    // by a hash of the driver (vendor, renderer, version) and the sources, and later runs load
    // them instead of compiling and linking again, where the driver hands out program binaries.
    // A file the driver refuses (another driver, a damaged one) is compiled anew and replaced.
    // Empty, the default: every program is compiled in every run. Set before the first program.
    static void setBinaryCacheFolder(std::filesystem::path folder);
    // Whether this program came from the folder rather than from its sources.
    bool loadedFromCache() const { return fromCache_; }

private:
    unsigned id_ = 0;
    bool fromCache_ = false;
    bool loadBinary(const std::filesystem::path& file);
    void saveBinary(const std::filesystem::path& file) const;
};

} // namespace engine
