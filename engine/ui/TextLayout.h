#pragma once
// Lays a text out in a rectangle: UTF-8 decoded, lines broken at '\n' and (when wrapping) between
// words where a line would grow wider than the rectangle, each line aligned, the block placed at
// the top, middle or bottom. A word longer than a whole line stays on a line of its own and runs
// over. Pens start on whole pixels, so text at its atlas's size is crisp.
#include "engine/render/Renderer2D.h"
#include "engine/ui/Font.h"

#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float pixelSize = 36.0f;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = true;
};

class TextLayout {
public:
    struct Quad {
        Renderer2D::Rect rect; // drawable pixels
        Renderer2D::Rect uv;   // in the atlas, 0..1
    };

    struct Line {
        size_t begin;
        size_t end; // one past the last character, trailing spaces left out
    };
    // The working lists of a layout. A caller that lays texts out every frame keeps one, so that
    // once the lists have grown, laying out allocates nothing.
    struct Scratch {
        std::vector<uint32_t> codePoints;
        std::vector<Line> lines;
    };

    // Appends one quad per visible glyph to `out` and returns the number of lines.
    static int layout(Font& font, std::string_view text, const Renderer2D::Rect& box, const TextStyle& style,
                      std::vector<Quad>& out);
    static int layout(Font& font, std::string_view text, const Renderer2D::Rect& box, const TextStyle& style,
                      std::vector<Quad>& out, Scratch& scratch);
    // Code points of UTF-8 text; malformed bytes become U+FFFD.
    static std::vector<uint32_t> decode(std::string_view utf8);
    // The same into `out` (emptied first).
    static void decode(std::string_view utf8, std::vector<uint32_t>& out);
};

} // namespace engine
