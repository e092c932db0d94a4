/*
 * Loads a TrueType file with stb_truetype and serves glyph atlases and kerning from it. atlas()
 * rounds the asked size to a step and looks in three places in turn: the atlases this Font already
 * holds, the cache folder if one is set, and last rasterise(), whose result goes back to the
 * folder. Each Font keeps the file's bytes for its whole life, since later atlases and kerning
 * lookups read them again. The lookups fill their maps without locking, so calls on one Font must
 * not overlap between threads.
 */
#include "engine/ui/Font.h"

#include "engine/core/Log.h"
#include "engine/platform/CacheFile.h"
#include "engine/ui/FontCache.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Characters beyond ASCII and Latin-1 that texts use.
constexpr int kExtraCodepoints[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                    0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713};
constexpr int kSmallestAtlas = 128;
constexpr int kLargestAtlas = 4096;

} // namespace

// stbtt_fontinfo keeps a pointer into `data`, so the bytes must not be changed or reallocated once
// stbtt_InitFont has run.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::Font() : face_(std::make_unique<Face>()) {}
// Defined here because unique_ptr needs the complete Face to delete it, and the header only
// declares it.
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::write("UI: cannot open font file ", path);
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->face_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* bytes = font->face_->data.data();
    // An empty file gets offset -1 without asking stb_truetype, which would read a header that is
    // not there.
    const int offset = font->face_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&font->face_->info, bytes, offset)) {
        Log::write("UI: ", path, " is not a TrueType font");
        return nullptr;
    }
    return font;
}

Font* Font::standard() {
    // Kept apart from the pointer, because a null font alone could mean "not tried yet"; a missing
    // file is thus not opened again on later calls.
    static bool tried = false;
    static std::unique_ptr<Font> font;
    if (!tried) {
        tried = true;
        font = load(kStandardPath);
        if (!font) Log::line("UI: DejaVu Sans is missing (package fonts-dejavu-core): texts are not drawn");
    }
    return font.get();
}

const Font::Glyph* Font::Atlas::glyph(uint32_t codepoint) const {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return &it->second;
    if (auto it = glyphs.find(kReplacement); it != glyphs.end()) return &it->second;
    return nullptr;
}

// Rounds up to a whole pixel, then to a step: each size up to 24, even sizes up to 48, multiples
// of 4 above. So 30.2 becomes 31 and then 32, and 50 becomes 52. Anything below 1 gives 1.
int Font::atlasPixels(float pixelSize) {
    const int px =
        static_cast<int>(std::ceil(std::clamp(pixelSize, 1.0f, static_cast<float>(kMaxAtlasPixels))));
    if (px <= 24) return px;
    const int step = px <= 48 ? 2 : 4;
    return std::min(kMaxAtlasPixels, (px + step - 1) / step * step);
}

namespace {
std::filesystem::path& cacheFolderSetting() {
    static std::filesystem::path folder;
    return folder;
}
} // namespace

void Font::setCacheFolder(std::filesystem::path folder) {
    cacheFolderSetting() = std::move(folder);
}

const std::filesystem::path& Font::cacheFolder() {
    return cacheFolderSetting();
}

// Hashes the whole font file, so the result is kept. Changing kExtraCodepoints changes the key,
// and files made with the old set no longer match.
uint64_t Font::cacheKey() {
    if (!cacheKeyKnown_) {
        cacheKeyKnown_ = true;
        // The characters an atlas holds are part of what it is made from.
        const uint64_t characters = contentHash(
            std::span(reinterpret_cast<const unsigned char*>(kExtraCodepoints), sizeof kExtraCodepoints));
        cacheKey_ = contentHash(face_->data, characters);
    }
    return cacheKey_;
}

// The reference stays good while the Font lives: atlases sit behind unique_ptr and no entry is
// erased. Requests for 30.2 and 31.5 both get the 32 px atlas.
const Font::Atlas& Font::atlas(float requested) {
    const int pixelSize = atlasPixels(requested);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;

    auto atlas = std::make_unique<Atlas>();
    atlas->pixelSize = pixelSize;
    const std::filesystem::path& folder = cacheFolder();
    if (folder.empty()) {
        rasterise(*atlas);
    } else {
        const std::filesystem::path file = fontcache::fileFor(folder, cacheKey(), pixelSize);
        if (std::optional<Atlas> kept = fontcache::read(file, cacheKey(), pixelSize)) {
            *atlas = std::move(*kept);
            // Renews the file's time, which trim() goes by when it picks the files to remove.
            fontcache::markUsed(file);
        } else {
            rasterise(*atlas);
            // Width 0 means the glyphs did not fit; such an atlas is not written, but it is still
            // held below, so packing is not tried again for that size. After one failed write this
            // Font stops writing, which also keeps the log to one line.
            if (atlas->width > 0 && !cacheWriteFailed_) {
                if (fontcache::write(file, cacheKey(), *atlas)) {
                    fontcache::trim(folder);
                } else {
                    cacheWriteFailed_ = true;
                    Log::write("UI: cannot keep the font's atlases in ", folder.string(),
                               "; they are made again in every run");
                }
            }
        }
    }
    // Taken before the move empties the local pointer; the Atlas itself stays where it is on the
    // heap.
    const Atlas& result = *atlas;
    atlases_[pixelSize] = std::move(atlas);
    return result;
}

// Needs out.pixelSize set and the rest at its defaults, since width 0 is how a failed packing is
// told afterwards.
void Font::rasterise(Atlas& out) const {
    Atlas* atlas = &out;
    const int pixelSize = out.pixelSize;
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    atlas->ascent = static_cast<float>(ascent) * scale;
    atlas->descent = static_cast<float>(descent) * scale;
    atlas->lineGap = static_cast<float>(lineGap) * scale;

    constexpr int kAscii = 126 - 32 + 1;
    constexpr int kLatin1 = 255 - 160 + 1;
    constexpr int kExtra = static_cast<int>(std::size(kExtraCodepoints));
    // One array for the three ranges: ASCII at 0 to 94, Latin-1 at 95 to 190, the 15 extra
    // characters from 191. The add() loops below rely on the same offsets.
    std::vector<stbtt_packedchar> chars(kAscii + kLatin1 + kExtra);
    std::vector<int> extra(std::begin(kExtraCodepoints), std::end(kExtraCodepoints));
    stbtt_pack_range ranges[3] = {};
    // STBTT_POINT_SIZE makes the packer scale by the em square, as the metrics above do; a plain
    // size would mean ascent to descent and give glyphs of another scale.
    ranges[0] = {STBTT_POINT_SIZE(static_cast<float>(pixelSize)), 32, nullptr, kAscii, chars.data(), 0, 0};
    ranges[1] = {
        STBTT_POINT_SIZE(static_cast<float>(pixelSize)), 160, nullptr, kLatin1, chars.data() + kAscii, 0, 0};
    // With a list of codepoints given, the first-codepoint field is not used, hence the 0.
    ranges[2] = {STBTT_POINT_SIZE(static_cast<float>(pixelSize)),
                 0,
                 extra.data(),
                 kExtra,
                 chars.data() + kAscii + kLatin1,
                 0,
                 0};

    // The smallest square that holds every glyph.
    for (int side = kSmallestAtlas; side <= kLargestAtlas; side *= 2) {
        // Clears what a smaller, failed attempt left behind as well as resizing.
        atlas->pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        // Stride 0 means rows without gaps, and the 1 is a pixel of padding between glyphs, so
        // that filtering does not pick up a neighbour's edge.
        if (!stbtt_PackBegin(&pc, atlas->pixels.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        const bool packed = stbtt_PackFontRanges(&pc, face_->data.data(), 0, ranges, 3) != 0;
        stbtt_PackEnd(&pc);
        if (!packed) continue;
        atlas->width = atlas->height = side;
        break;
    }
    if (atlas->width == 0) {
        Log::write("UI: the glyphs of a ", pixelSize, " px font do not fit one atlas");
        atlas->pixels.clear();
    } else {
        auto add = [&](uint32_t codepoint, int index) {
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            // x starts at 0 and is moved on by the glyph's advance, which is how the advance is
            // obtained. The last argument, 0, keeps positions fractional instead of snapping them
            // to whole pixels.
            stbtt_GetPackedQuad(chars.data(), atlas->width, atlas->height, index, &x, &y, &q, 0);
            atlas->glyphs[codepoint] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x};
        };
        for (int i = 0; i < kAscii; ++i)
            add(static_cast<uint32_t>(32 + i), i);
        for (int i = 0; i < kLatin1; ++i)
            add(static_cast<uint32_t>(160 + i), kAscii + i);
        for (int i = 0; i < kExtra; ++i)
            add(static_cast<uint32_t>(kExtraCodepoints[i]), kAscii + kLatin1 + i);
    }
}

// The left character fills the upper 32 bits of the key, so "AV" and "VA" are separate pairs. The
// value is kept in font units, which lets one lookup serve all sizes: -128 units in a font of 2048
// per em is -2 px at 32 px.
float Font::kerning(uint32_t left, uint32_t right, int pixelSize) {
    const stbtt_fontinfo& info = face_->info;
    const uint64_t pair = (static_cast<uint64_t>(left) << 32) | right;
    auto it = kerning_.find(pair);
    if (it == kerning_.end())
        it = kerning_
                 .emplace(pair, stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left),
                                                              static_cast<int>(right)))
                 .first;
    if (it->second == 0) return 0.0f;
    const float scale =
        stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(std::clamp(pixelSize, 1, kMaxAtlasPixels)));
    return static_cast<float>(it->second) * scale;
}

} // namespace engine
