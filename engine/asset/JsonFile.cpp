#include "engine/asset/JsonFile.h"

#include "engine/asset/SceneError.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

nlohmann::json JsonFile::parse(std::string_view text, const std::string& file) {
    bool tooDeep = false;
    auto guard = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text.begin(), text.end(), guard);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix: the rest is the useful part.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw SceneError(file + ": not valid JSON: " + what);
    }
    if (tooDeep) throw SceneError(file + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return j;
}

nlohmann::json JsonFile::read(const std::string& fullPath, const std::string& file) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) throw SceneError(file + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return parse(s.str(), file);
}

} // namespace engine
