#include "engine/ui/FontCache.h"


#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace engine::fontcache {

namespace {

// The file: this mark and format, the font's hash, the atlas's size and metrics, its glyphs (the
// character, then its corners, texture corners and advance), its pixels, and a hash of all
// before it. Numbers are little-endian, as every machine the game runs on stores them.
constexpr char kMagic[8] = {'Z', 'V', 'A', 'T', 'L', 'A', 'S', '1'};
constexpr uint32_t kFormat = 1;
constexpr int kLargestSide = 4096;
constexpr uint32_t kMostGlyphs = 4096;
constexpr size_t kGlyphBytes = 4 + 9 * 4;

struct Writer {
    std::vector<unsigned char> bytes;
    void putBytes(const void* p, size_t n) {
        const size_t at = bytes.size();
        bytes.resize(at + n);
        if (n > 0) std::memcpy(bytes.data() + at, p, n);
    }
    template <class T> void put(const T& v) { putBytes(&v, sizeof v); }
};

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

uint64_t hashOf(std::span<const unsigned char> bytes, uint64_t seed) {
    // Eight bytes a step, each mixed in by a multiply and a shift: a megabyte in a fraction of a
    // millisecond. It tells files apart; it is no defence against a crafted one (which can only
    // give an odd-looking atlas: every field read back is checked).
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = seed ^ 0x51ED27A3C6B1F48Dull;
    const unsigned char* p = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    for (; i < n; ++i) {
        h = (h ^ p[i]) * k;
        h ^= h >> 29;
    }
    return (h ^ n) * k;
}

std::filesystem::path fileFor(const std::filesystem::path& folder, uint64_t fontHash, int pixelSize) {
    char name[64];
    std::snprintf(name, sizeof name, "font-%016llx-%d.atlas", static_cast<unsigned long long>(fontHash), pixelSize);
    return folder / name;
}

std::optional<Font::Atlas> read(const std::filesystem::path& file, uint64_t fontHash, int pixelSize) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size <= 0 || size > std::streamoff{64} << 20) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + bytes.size() - 8, 8);
    if (stored != hashOf(std::span(bytes.data(), bytes.size() - 8))) return std::nullopt;

    Reader r{bytes, sizeof kMagic};
    uint32_t format = 0, glyphCount = 0;
    uint64_t hash = 0;
    Font::Atlas a;
    if (!r.get(format) || format != kFormat || !r.get(hash) || hash != fontHash || !r.get(a.pixelSize) ||
        a.pixelSize != pixelSize || !r.get(a.width) || !r.get(a.height) || !r.getFinite(a.ascent) ||
        !r.getFinite(a.descent) || !r.getFinite(a.lineGap) || !r.get(glyphCount))
        return std::nullopt;
    if (a.width < 1 || a.width > kLargestSide || a.height < 1 || a.height > kLargestSide ||
        glyphCount > kMostGlyphs)
        return std::nullopt;
    const size_t pixels = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    if (bytes.size() != r.at + glyphCount * kGlyphBytes + pixels + 8) return std::nullopt;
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
    a.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(r.at + pixels));
    return a;
}

bool write(const std::filesystem::path& file, uint64_t fontHash, const Font::Atlas& atlas) {
    if (atlas.width < 1 || atlas.height < 1 ||
        atlas.pixels.size() != static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height))
        return false;
    Writer w;
    w.bytes.reserve(64 + atlas.glyphs.size() * kGlyphBytes + atlas.pixels.size());
    w.put(kMagic);
    w.put(kFormat);
    w.put(fontHash);
    w.put(atlas.pixelSize);
    w.put(atlas.width);
    w.put(atlas.height);
    w.put(atlas.ascent);
    w.put(atlas.descent);
    w.put(atlas.lineGap);
    w.put(static_cast<uint32_t>(atlas.glyphs.size()));
    for (const auto& [codepoint, g] : atlas.glyphs) {
        w.put(codepoint);
        for (float v : {g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, g.advance})
            w.put(v);
    }
    w.putBytes(atlas.pixels.data(), atlas.pixels.size());
    w.put(hashOf(w.bytes));

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.bytes.data()), static_cast<std::streamsize>(w.bytes.size()));
        out.flush();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace engine::fontcache
