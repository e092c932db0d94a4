#pragma once
// Glyph atlases kept between runs: a font's atlas of one pixel size is rasterised once and written
// to a cache file (engine/platform/CacheFile.h) in the cache folder, named by a hash of the font's
// bytes and the size, and read back by later runs instead of being rasterised again (which takes
// milliseconds per size on the way to the first frame). A file that is missing, cut short,
// damaged, of another format or made from other font bytes is ignored (the atlas is rasterised
// and the file written anew); a file that cannot be written leaves the game as it was.
#include "engine/ui/Font.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine::fontcache {

// The file an atlas of `pixelSize` made from the font with `fontHash` is kept in.
std::filesystem::path fileFor(const std::filesystem::path& folder, uint64_t fontHash, int pixelSize);

// The atlas in `file`, when it is a whole, undamaged atlas of `pixelSize` from that font.
std::optional<Font::Atlas> read(const std::filesystem::path& file, uint64_t fontHash, int pixelSize);

// Writes the atlas into `file` (through a temporary file renamed into place, so a reader never
// sees half of one). False when it could not be written.
bool write(const std::filesystem::path& file, uint64_t fontHash, const Font::Atlas& atlas);

// The folder keeps at most this many atlases (a window resized through many sizes would otherwise
// leave tens of megabytes): past it, those used longest ago go. A file read is marked as used.
constexpr size_t kMostAtlases = 24;
void markUsed(const std::filesystem::path& file);
void trim(const std::filesystem::path& folder, size_t most = kMostAtlases);

} // namespace engine::fontcache
