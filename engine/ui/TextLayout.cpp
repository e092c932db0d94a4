/*
 * Turns a UTF-8 string into positioned glyph quads in one pass per stage: decode to code points,
 * break them into index ranges, then place each range. Line breaking and placement both take their
 * advances from Measure, so the width a line was broken at is the width it is aligned by. Lines
 * hold indices into the code point list, so that list must stay unchanged until the quads are
 * made. The overload without a Scratch makes a temporary one and runs the same path.
 */
#include "engine/ui/TextLayout.h"

#include <cmath>

namespace engine {

namespace {

constexpr uint32_t kInvalid = 0xFFFD;

using Line = TextLayout::Line;

// Scales the atlas's metrics to the requested size by one factor. It keeps references, so it must
// not outlive the font or the atlas.
class Measure {
public:
    Measure(Font& font, const Font::Atlas& atlas, float factor)
        : font_(font), atlas_(atlas), factor_(factor) {}

    float glyphAdvance(uint32_t cp) const {
        const Font::Glyph* g = atlas_.glyph(cp);
        // A code point without a glyph takes no room, and the layout draws nothing for it.
        return g ? g->advance * factor_ : 0.0f;
    }
    float kerning(uint32_t previous, uint32_t cp) const {
        // Code point 0 stands for "no previous character". Kerning is asked for at the atlas's
        // size and then scaled like the advances.
        return previous ? font_.kerning(previous, cp, atlas_.pixelSize) * factor_ : 0.0f;
    }
    // The advance of `cp` after `previous` (0: at the start of a line).
    float advance(uint32_t previous, uint32_t cp) const { return kerning(previous, cp) + glyphAdvance(cp); }
    float width(const std::vector<uint32_t>& cps, size_t begin, size_t end) const {
        float w = 0;
        for (size_t i = begin; i < end; ++i)
            w += advance(i > begin ? cps[i - 1] : 0, cps[i]);
        return w;
    }

private:
    Font& font_;
    const Font::Atlas& atlas_;
    float factor_;
};

size_t trimEnd(const std::vector<uint32_t>& cps, size_t begin, size_t end) {
    // Only the space character is trimmed; a line of nothing but spaces ends up empty, with end
    // equal to begin.
    while (end > begin && cps[end - 1] == ' ')
        --end;
    return end;
}

// Breaks greedily in one pass, remembering the last space of the current line. At least one line
// comes out: an empty text gives one empty line, and a trailing '\n' adds an empty line after it.
void breakLines(const std::vector<uint32_t>& cps, const Measure& m, float maxWidth, bool wrap,
                std::vector<Line>& lines) {
    lines.clear();
    size_t start = 0;
    size_t lastSpace = SIZE_MAX;
    float width = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.push_back({start, trimEnd(cps, start, i)});
            start = i + 1;
            lastSpace = SIZE_MAX;
            width = 0;
            continue;
        }
        width += m.advance(i > start ? cps[i - 1] : 0, cp);
        // Spaces widen the line but do not break it, so spaces hanging over the right edge are
        // trimmed instead of forcing a wrap.
        if (cp == ' ') {
            lastSpace = i;
            continue;
        }
        // With advances of 10, no kerning and a maxWidth of 35, "aa bb" reaches 40 at the first
        // 'b' (index 3). The line becomes {0, 2}, start moves to 3 and width restarts at 10.
        // Without a space after start there is nowhere to break, and the word runs on.
        if (wrap && width > maxWidth && lastSpace != SIZE_MAX && lastSpace > start) {
            lines.push_back({start, trimEnd(cps, start, lastSpace)});
            start = lastSpace + 1;
            lastSpace = SIZE_MAX;
            // The part of the word already read moves to the new line, so it is measured again,
            // now without kerning against the dropped space.
            width = m.width(cps, start, i + 1);
        }
    }
    lines.push_back({start, trimEnd(cps, start, cps.size())});
}

} // namespace

std::vector<uint32_t> TextLayout::decode(std::string_view s) {
    std::vector<uint32_t> out;
    decode(s, out);
    return out;
}

void TextLayout::decode(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    // Each code point uses up at least one byte, so this is enough room for the whole text.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow: 0 to 3, or -1 for a
        // byte that cannot start a sequence.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // A bad lead byte or a sequence cut off by the end of the text costs one byte only, so
        // decoding picks up again at the very next byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(kInvalid);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For
        // C3 A9 this starts at 3, and (3 << 6) | 0x29 gives 0xE9.
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3Fu);
        }
        if (!ok) {
            out.push_back(kInvalid);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
}

int TextLayout::layout(Font& font, std::string_view text, const Renderer2D::Rect& box, const TextStyle& style,
                       std::vector<Quad>& out) {
    Scratch scratch;
    return layout(font, text, box, style, out, scratch);
}

int TextLayout::layout(Font& font, std::string_view text, const Renderer2D::Rect& box, const TextStyle& style,
                       std::vector<Quad>& out, Scratch& scratch) {
    // Here and for an empty atlas, 0 lines are returned and `out` is left as it was.
    if (style.pixelSize <= 0.0f) return 0;
    const Font::Atlas& atlas = font.atlas(style.pixelSize);
    if (atlas.width == 0) return 0;
    const float factor = style.pixelSize / static_cast<float>(atlas.pixelSize);
    const Measure measure(font, atlas, factor);
    decode(text, scratch.codePoints);
    breakLines(scratch.codePoints, measure, box.width, style.wrap, scratch.lines);
    const std::vector<uint32_t>& cps = scratch.codePoints;
    const std::vector<Line>& lines = scratch.lines;

    const float ascent = atlas.ascent * factor;
    // The descent is subtracted, so it counts as negative below the baseline. The last line has no
    // gap after it: with ascent 30, descent -8, gap 2 and factor 1, two lines take 2 * 40 - 2 = 78
    // pixels, and Middle in a box 100 high starts 11 below its top.
    const float lineHeight = (atlas.ascent - atlas.descent + atlas.lineGap) * factor;
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight - atlas.lineGap * factor;
    float top = box.y;
    if (style.verticalAlign == TextVerticalAlign::Middle)
        top += (box.height - blockHeight) * 0.5f;
    else if (style.verticalAlign == TextVerticalAlign::Bottom)
        top += box.height - blockHeight;

    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = measure.width(cps, line.begin, line.end);
        float x = box.x;
        if (style.align == TextAlign::Center)
            x += (box.width - width) * 0.5f;
        else if (style.align == TextAlign::Right)
            x += box.width - width;
        float pen = std::round(x);
        const float baseline = std::round(top + ascent + static_cast<float>(l) * lineHeight);
        for (size_t i = line.begin; i < line.end; ++i) {
            const uint32_t cp = cps[i];
            if (i > line.begin) pen += measure.kerning(cps[i - 1], cp);
            const Font::Glyph* g = atlas.glyph(cp);
            // Glyphs without an area, such as a space, get no quad but still move the pen below.
            if (g && g->x1 > g->x0 && g->y1 > g->y0) {
                // Only the drawn position is rounded. The pen keeps its fraction, so rounding
                // errors do not add up along the line.
                const float gx = std::round(pen) + g->x0 * factor;
                out.push_back(
                    {{gx, baseline + g->y0 * factor, (g->x1 - g->x0) * factor, (g->y1 - g->y0) * factor},
                     {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0}});
            }
            pen += measure.glyphAdvance(cp);
        }
    }
    return static_cast<int>(lines.size());
}

} // namespace engine
