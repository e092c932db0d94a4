/*
 * Turns an atlas into a flat run of bytes and back, and looks after the folder these files lie in.
 * Font::atlas first asks read() for the path from fileFor(); on success it calls markUsed(),
 * otherwise it rasterises, calls write() and then trim(). write() and read() handle the fields in
 * the same fixed order, so a change to one needs the same change in the other and a new mark, or
 * older files would be misread.
 */
#include "engine/ui/FontCache.h"

#include "engine/platform/CacheFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace engine::fontcache {

namespace {

// The file's contents after its mark: the font's hash, the atlas's size and metrics, its glyphs
// (the character, then its corners, texture corners and advance), then its pixels. Numbers are
// little-endian, as every machine the game runs on stores them.
constexpr std::string_view kMark = "ZVATLAS1";
constexpr int kLargestSide = 4096;
constexpr uint32_t kMostGlyphs = 4096;
// A 4-byte character and nine floats, 40 bytes in all; it must match the glyph loops in read() and
// write().
constexpr size_t kGlyphBytes = 4 + 9 * 4;
// 64 MiB, well above the largest atlas read() accepts: 16 MiB of pixels and 160 KiB of glyphs.
constexpr size_t kLargestFile = 64u << 20;

struct Writer {
    std::vector<unsigned char> bytes;
    void putBytes(const void* p, size_t n) {
        const size_t at = bytes.size();
        bytes.resize(at + n);
        if (n > 0) std::memcpy(bytes.data() + at, p, n);
    }
    // Copies the value's raw bytes, so it suits only plain numbers, not types with pointers or
    // padding.
    template <class T> void put(const T& v) { putBytes(&v, sizeof v); }
};

// Holds a reference, so the bytes must outlive it. `at` never passes the end, which keeps the
// subtraction in get() from wrapping.
struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    template <class T> bool get(T& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
    bool getFinite(float& v) { return get(v) && std::isfinite(v); }
};

} // namespace

std::filesystem::path fileFor(const std::filesystem::path& folder, uint64_t fontHash, int pixelSize) {
    char name[64];
    std::snprintf(name, sizeof name, "font-%016llx-%d.atlas", static_cast<unsigned long long>(fontHash),
                  pixelSize);
    return folder / name;
}

// Any mismatch gives nullopt, which the caller takes as a reason to rasterise.
std::optional<Font::Atlas> read(const std::filesystem::path& file, uint64_t fontHash, int pixelSize) {
    const std::optional<std::vector<unsigned char>> bytes = readCacheFile(file, kMark, kLargestFile);
    if (!bytes) return std::nullopt;
    Reader r{*bytes};
    uint32_t glyphCount = 0;
    uint64_t hash = 0;
    Font::Atlas a;
    // The || chain also sets the order of reading, so its terms cannot be rearranged.
    if (!r.get(hash) || hash != fontHash || !r.get(a.pixelSize) || a.pixelSize != pixelSize ||
        !r.get(a.width) || !r.get(a.height) || !r.getFinite(a.ascent) || !r.getFinite(a.descent) ||
        !r.getFinite(a.lineGap) || !r.get(glyphCount))
        return std::nullopt;
    // Checked before the sizes are multiplied or memory is reserved, so a damaged header cannot
    // ask for a huge amount.
    if (a.width < 1 || a.width > kLargestSide || a.height < 1 || a.height > kLargestSide ||
        glyphCount > kMostGlyphs)
        return std::nullopt;
    const size_t pixels = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    // The size must match exactly. With 206 glyphs and 256 x 256 pixels that is 36 bytes of
    // header, 8240 of glyphs and 65536 of pixels: 73812.
    if (bytes->size() != r.at + glyphCount * kGlyphBytes + pixels) return std::nullopt;
    a.glyphs.reserve(glyphCount);
    for (uint32_t i = 0; i < glyphCount; ++i) {
        uint32_t codepoint = 0;
        Font::Glyph g;
        if (!r.get(codepoint) || !r.getFinite(g.x0) || !r.getFinite(g.y0) || !r.getFinite(g.x1) ||
            !r.getFinite(g.y1) || !r.getFinite(g.u0) || !r.getFinite(g.v0) || !r.getFinite(g.u1) ||
            !r.getFinite(g.v1) || !r.getFinite(g.advance))
            return std::nullopt;
        for (float uv : {g.u0, g.v0, g.u1, g.v1})
            if (uv < 0.0f || uv > 1.0f) return std::nullopt;
        a.glyphs[codepoint] = g;
    }
    // The glyph loop has left r.at on the first pixel, and the size check above ensures that
    // exactly width * height bytes remain.
    a.pixels.assign(bytes->begin() + static_cast<std::ptrdiff_t>(r.at), bytes->end());
    return a;
}

bool write(const std::filesystem::path& file, uint64_t fontHash, const Font::Atlas& atlas) {
    // Refuses an atlas whose pixels do not match its sides, since read() would reject the file.
    if (atlas.width < 1 || atlas.height < 1 ||
        atlas.pixels.size() != static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height))
        return false;
    Writer w;
    w.bytes.reserve(64 + atlas.glyphs.size() * kGlyphBytes + atlas.pixels.size());
    w.put(fontHash);
    w.put(atlas.pixelSize);
    w.put(atlas.width);
    w.put(atlas.height);
    w.put(atlas.ascent);
    w.put(atlas.descent);
    w.put(atlas.lineGap);
    w.put(static_cast<uint32_t>(atlas.glyphs.size()));
    // The map's order is arbitrary, which does no harm because each glyph is stored with its
    // character.
    for (const auto& [codepoint, g] : atlas.glyphs) {
        w.put(codepoint);
        for (float v : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance})
            w.put(v);
    }
    w.putBytes(atlas.pixels.data(), atlas.pixels.size());
    return writeCacheFile(file, kMark, w.bytes);
}

// An error is ignored: the file merely keeps its older time and may be trimmed sooner.
void markUsed(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
}

// Sorting the pairs puts the oldest time first: with 26 files and a limit of 24, entries 0 and 1
// go. Other files in the folder are left alone, as only names of the form fileFor() makes are
// collected.
void trim(const std::filesystem::path& folder, size_t most) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> atlases;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("font-") && name.ends_with(".atlas"))
            atlases.emplace_back(std::filesystem::last_write_time(e.path(), ec), e.path());
    }
    if (atlases.size() <= most) return;
    std::sort(atlases.begin(), atlases.end());
    for (size_t i = 0; i + most < atlases.size(); ++i)
        std::filesystem::remove(atlases[i].second, ec);
}

} // namespace engine::fontcache
