#pragma once
// Writes scene and asset JSON in the project's stable, compact form: the same value always gives
// the same bytes. A value stays on one line when that line fits in kLineWidth columns (so a vector,
// a colour or a rotation always does); otherwise its members go one a line, indented by two
// spaces. The outermost value is always spread out. Members keep their order. A number that is a
// float is written with the fewest digits that read back to the same float.
#include <nlohmann/json.hpp>

#include <string>

namespace engine {

struct JsonWriter {
    // The project's line length, as for its code.
    static constexpr size_t kLineWidth = 110;

    // The whole text of a file, ending with a newline.
    static std::string text(const nlohmann::ordered_json& value);
    // The value on one line.
    static std::string line(const nlohmann::ordered_json& value);
    // A JSON number: floats (every double that is exactly a float) in the fewest digits that read
    // back, through a double as the reader reads them, to the same float; -0 as "-0.0".
    static std::string number(double value);

    // Replaces the file at `fullPath` with `text` through a temporary file and a rename, so a
    // failed write never leaves half a file; throws SceneError naming `fileForMessages`.
    static void save(const std::string& fullPath, const std::string& text,
                     const std::string& fileForMessages);
};

} // namespace engine
