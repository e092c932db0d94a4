#pragma once
// Files a run keeps for later runs to save work (rasterised glyph atlases, linked shader
// programs): each starts with an eight-byte mark of its kind and format and ends with a hash of
// everything before it, so a file cut short, damaged or of another kind is never taken for one.
// A cache file that cannot be read or written costs the work it would have saved, nothing more.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// A hash of bytes, continuing from `seed`: eight bytes a step, a megabyte in a fraction of a
// millisecond. It tells contents apart (the same bytes always give the same hash); it is no
// defence against a crafted file, so whatever a cache file holds is checked as it is read.
uint64_t contentHash(std::span<const unsigned char> bytes, uint64_t seed = 0);
uint64_t contentHash(std::string_view text, uint64_t seed = 0);

// What a cache file of the kind `mark` (eight characters) holds between its mark and its hash;
// nothing when it is missing, larger than `largest` bytes, of another kind, cut short or damaged.
std::optional<std::vector<unsigned char>> readCacheFile(const std::filesystem::path& file,
                                                        std::string_view mark, size_t largest);

// Writes `payload` as a cache file of the kind `mark`, making its folder when needed, through a
// temporary file renamed into place (a reader never sees half of one). False when it could not.
bool writeCacheFile(const std::filesystem::path& file, std::string_view mark,
                    std::span<const unsigned char> payload);

} // namespace engine
