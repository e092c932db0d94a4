#pragma once
// Reading JSON files of the project (scenes, prefabs, assets) with one clear error per bad file.
#include "engine/asset/SceneError.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct JsonFile {
    // Nesting deeper than this is refused rather than recursed into.
    static constexpr int kMaxDepth = 256;
    // A file larger than this is refused by its size, before it is read.
    static constexpr uint64_t kMaxFileBytes = 32ull * 1024 * 1024;

    // Parses `text`; throws SceneError naming `fileForMessages` on bad syntax, too deep nesting or
    // a key written twice in one object.
    static nlohmann::json parse(std::string_view text, const std::string& fileForMessages);
    // Reads and parses a file; throws SceneError when it cannot be read or parsed.
    static nlohmann::json read(const std::string& fullPath, const std::string& fileForMessages);

    // Runs `work` on parsed JSON; any error of the JSON library it lets out (a value of the wrong
    // type, a missing element) becomes a SceneError naming the file, so no file can crash a loader.
    template <class Work, class Json = nlohmann::json>
    static decltype(auto) refuseLibraryErrors(const std::string& fileForMessages, Work&& work) {
        try {
            return work();
        } catch (const typename Json::exception& e) {
            throw SceneError(fileForMessages + ": " + e.what());
        }
    }
};

} // namespace engine
