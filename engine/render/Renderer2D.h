#pragma once
// The immediate 2D drawing API of the UI pass. Coordinates are drawable pixels with the origin at
// the top left and y growing downwards. Every call appends a shape to this frame's list; the
// renderer draws the list over the 3D scene, in call order, after the UI pass has filled it. The
// list is plain data, so UI code can be tested without a window by reading `commands()` back.
//
// Textures (font atlases, icons) live here as pixel data and are uploaded by the renderer the first
// time they are drawn and again after every `updateTexture`.
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

class Renderer2D {
public:
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;

        bool contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
        // The overlap of two rectangles; empty (zero size) when they do not overlap.
        static Rect intersect(const Rect& a, const Rect& b);
        bool operator==(const Rect&) const = default;
    };

    // 0 is "no texture": the shape is filled with its colour alone.
    using TextureId = uint32_t;

    enum class TextureFormat {
        Rgba8,  // four bytes a pixel, straight (not premultiplied) alpha
        Alpha8, // one byte a pixel: coverage, drawn in the shape's colour (glyph atlases)
    };

    enum class Shape { Rect, Circle, Quad };

    // One recorded shape. Corners run top left, top right, bottom right, bottom left.
    struct Command {
        Shape shape = Shape::Rect;
        std::array<Vector2, 4> corners{};
        // Texture coordinates of the corners, (0, 0) the top left of the texture.
        std::array<Vector2, 4> uvs{};
        Color color = Color::white();
        // Rounded corners of a Rect; for a Circle, its radius.
        float cornerRadius = 0;
        TextureId texture = 0;
        // The clip rectangle in force when the shape was recorded.
        Rect clip;
    };

    struct Texture {
        int width = 0;
        int height = 0;
        TextureFormat format = TextureFormat::Rgba8;
        std::vector<uint8_t> pixels;
        // Grows with every change, so the renderer knows when to upload again.
        uint32_t version = 1;
    };

    // Starts a new frame of `width` x `height` pixels: clears the shapes and the clip stack.
    void begin(int width, int height);
    Vector2 size() const { return size_; }

    // A filled rectangle, optionally with rounded corners (the radius is clamped to half the
    // shorter side).
    void rect(const Rect& r, const Color& color, float cornerRadius = 0);
    // A filled circle with smooth edges.
    void circle(Vector2 center, float radius, const Color& color);
    // A textured rectangle (an image or one glyph); `uv` is the part of the texture, in [0, 1],
    // and `tint` multiplies its colour (Alpha8: the colour of the coverage).
    void image(const Rect& r, TextureId texture, const Rect& uv = {0, 0, 1, 1},
               const Color& tint = Color::white());
    // An arbitrary four-cornered shape (a rotated image or arrow), corners in the order above.
    void quad(const std::array<Vector2, 4>& corners, TextureId texture, const std::array<Vector2, 4>& uvs,
              const Color& color);

    // Shapes recorded until the matching popClip are cut to this rectangle (intersected with the
    // enclosing clip).
    void pushClip(const Rect& r);
    void popClip();
    Rect currentClip() const;

    // Textures: pixel data is copied. `pixels` holds width x height pixels, rows top first.
    TextureId createTexture(int width, int height, TextureFormat format, const uint8_t* pixels);
    void updateTexture(TextureId id, const uint8_t* pixels);
    void destroyTexture(TextureId id);
    // nullptr for 0 or an unknown id.
    const Texture* texture(TextureId id) const;

    const std::vector<Command>& commands() const { return commands_; }

private:
    Vector2 size_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
    std::vector<Texture> textures_; // index id - 1; destroyed slots have no pixels
};

} // namespace engine
