#pragma once
// Reading JSON files of the project (scenes, prefabs, assets) with one clear error per bad file.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace engine {

struct JsonFile {
    // Nesting deeper than this is refused rather than recursed into.
    static constexpr int kMaxDepth = 256;

    // Parses `text`; throws SceneError naming `fileForMessages` on bad syntax or too deep nesting.
    static nlohmann::json parse(std::string_view text, const std::string& fileForMessages);
    // Reads and parses a file; throws SceneError when it cannot be read or parsed.
    static nlohmann::json read(const std::string& fullPath, const std::string& fileForMessages);
};

} // namespace engine
