#pragma once
// A TrueType font, rasterised with stb_truetype into glyph atlases: one coverage texture per pixel
// size, made the first time that size is asked for. Larger sizes are rounded up to a few steps
// (and drawn slightly reduced), so resizing the window does not make an atlas per pixel. Sizes are em sizes
// in pixels (a 36 px font has 36 px from one em line to the next). The atlases hold printable ASCII, Latin-1
// and a few marks texts use (dashes, quotes, bullet, ellipsis, euro, arrows, star, check); other characters
// are drawn as '?'.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Font {
public:
    // The UI's font, from the fonts-dejavu-core package.
    static constexpr const char* kStandardPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Larger text is drawn from the atlas of this size, enlarged.
    static constexpr int kMaxAtlasPixels = 128;
    static constexpr uint32_t kReplacement = '?';

    struct Glyph {
        // Corners relative to the pen on the baseline, in pixels (y downwards).
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Texture coordinates in the atlas, 0..1.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    struct Atlas {
        int pixelSize = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels; // coverage, rows top first
        float ascent = 0;            // above the baseline, positive
        float descent = 0;           // below the baseline, negative
        float lineGap = 0;
        std::unordered_map<uint32_t, Glyph> glyphs;

        // The glyph of a character, or of '?' when the atlas has none.
        const Glyph* glyph(uint32_t codepoint) const;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // nullptr, with one log line naming the file, when it cannot be read as a font.
    static std::unique_ptr<Font> load(const std::string& path);
    // Where atlases are kept between runs (engine/ui/FontCache.h); empty, the default: made anew
    // in every run. Set before the first text is drawn.
    static void setCacheFolder(std::filesystem::path folder);
    static const std::filesystem::path& cacheFolder();
    // The standard font, loaded on first use; nullptr (logged once) when it is not installed.
    static Font* standard();

    // The atlas that draws text of `pixelSize`: of that size or the next step up, at most
    // kMaxAtlasPixels.
    const Atlas& atlas(float pixelSize);
    static int atlasPixels(float pixelSize);
    // Extra advance between two characters at the atlas's size, in pixels. Looked up in the font
    // once per pair: the lookup is the costliest part of laying a text out.
    float kerning(uint32_t left, uint32_t right, int pixelSize);

private:
    Font();
    struct Face; // stb_truetype's font data
    std::unique_ptr<Face> face_;
    // The hash naming this font's cached atlases (its bytes and the characters an atlas holds),
    // worked out the first time an atlas is looked for in the cache.
    uint64_t cacheKey_ = 0;
    bool cacheKeyKnown_ = false;
    bool cacheWriteFailed_ = false;
    uint64_t cacheKey();
    void rasterise(Atlas& atlas) const;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
    std::unordered_map<uint64_t, int> kerning_; // by pair, in font units
};

} // namespace engine
