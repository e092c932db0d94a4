#pragma once
// What the fuzz targets share: the game's types registered once, a quiet log, and a scratch copy
// of the assets folder (the shipped files linked, never written) where a target puts the file it
// makes of each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzsupport {

// Registers every engine and game type, points the asset database and the text resources at
// the scratch assets folder and turns the log's stderr off. Safe to call for every input.
void setUp();

// The scratch assets folder: Scenes/, Prefabs/, Data/ and Resources/ of its own, each holding
// links to every shipped file and folder of that name. Removed at exit.
const std::filesystem::path& assets();

// A scratch folder of the process's own (not inside the assets), removed at exit.
const std::filesystem::path& scratch();

// Writes `bytes` to `file`, replacing what was there.
void writeFile(const std::filesystem::path& file, std::string_view bytes);

inline std::string_view text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the fuzz run with a message: an input broke a rule the game keeps.
[[noreturn]] void broken(const std::string& what);

} // namespace fuzzsupport
