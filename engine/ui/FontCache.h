#pragma once
// Glyph atlases kept between runs: a font's atlas of one pixel size is rasterised once and written
// to a file in the cache folder, named by a hash of the font's bytes and the size, and read back
// by later runs instead of being rasterised again (which takes milliseconds per size on the way
// to the first frame). A file that is missing, cut short, damaged, of another format or made
// from other font bytes is ignored (the atlas is rasterised and the file written anew); a file
// that cannot be written leaves the game as it was, with one log line.
#include "engine/ui/Font.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace engine::fontcache {

// A hash of bytes (a font file's, the character set's), continuing from `seed`: the atlases made
// from other bytes are never used.
uint64_t hashOf(std::span<const unsigned char> bytes, uint64_t seed = 0);

// The file an atlas of `pixelSize` made from the font with `fontHash` is kept in.
std::filesystem::path fileFor(const std::filesystem::path& folder, uint64_t fontHash, int pixelSize);

// The atlas in `file`, when it is a whole, undamaged atlas of `pixelSize` from that font.
std::optional<Font::Atlas> read(const std::filesystem::path& file, uint64_t fontHash, int pixelSize);

// Writes the atlas into `file` (through a temporary file renamed into place, so a reader never
// sees half of one). False when it could not be written.
bool write(const std::filesystem::path& file, uint64_t fontHash, const Font::Atlas& atlas);

} // namespace engine::fontcache
