/*
 * Records 2D shapes as plain commands and keeps textures as pixel data, without touching the GPU.
 * Each shape call stores its corners, colour and the clip in force at that moment, so a later
 * pushClip or popClip does not alter it. begin drops the commands and clips of the last frame,
 * while textures and their ids live on across frames.
 */
#include "engine/render/Renderer2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Clockwise from the top left, the order Command promises; corners and uvs both come from here, so
// they match up.
std::array<Vector2, 4> cornersOf(const Renderer2D::Rect& r) {
    return {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y}, Vector2{r.x + r.width, r.y + r.height},
            Vector2{r.x, r.y + r.height}};
}

size_t bytesPerPixel(Renderer2D::TextureFormat f) {
    return f == Renderer2D::TextureFormat::Rgba8 ? 4 : 1;
}
} // namespace

// For example {0, 0, 100, 100} and {80, 20, 50, 50} give {80, 20, 20, 50}. Rectangles that only
// touch count as not overlapping.
Renderer2D::Rect Renderer2D::Rect::intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

void Renderer2D::begin(int width, int height) {
    size_ = {static_cast<float>(std::max(0, width)), static_cast<float>(std::max(0, height))};
    commands_.clear();
    clips_.clear();
}

Renderer2D::Rect Renderer2D::currentClip() const {
    return clips_.empty() ? Rect{0, 0, size_.x, size_.y} : clips_.back();
}

void Renderer2D::rect(const Rect& r, const Color& color, float cornerRadius) {
    Command c;
    c.shape = Shape::Rect;
    c.corners = cornersOf(r);
    c.uvs = cornersOf({0, 0, 1, 1});
    c.color = color;
    // A 40 x 10 rectangle asked for radius 20 gets 5. The absolute values keep the upper limit
    // from falling below zero for negative sizes, which std::clamp does not allow.
    c.cornerRadius = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(std::abs(r.width), std::abs(r.height)));
    c.clip = currentClip();
    commands_.push_back(c);
}

void Renderer2D::circle(Vector2 center, float radius, const Color& color) {
    radius = std::abs(radius);
    Command c;
    c.shape = Shape::Circle;
    c.corners = cornersOf({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
    c.uvs = cornersOf({0, 0, 1, 1});
    c.color = color;
    c.cornerRadius = radius;
    c.clip = currentClip();
    commands_.push_back(c);
}

void Renderer2D::image(const Rect& r, TextureId texture, const Rect& uv, const Color& tint) {
    quad(cornersOf(r), texture, cornersOf(uv), tint);
}

void Renderer2D::quad(const std::array<Vector2, 4>& corners, TextureId texture,
                      const std::array<Vector2, 4>& uvs, const Color& color) {
    Command c;
    c.shape = Shape::Quad;
    c.corners = corners;
    c.uvs = uvs;
    c.color = color;
    // An unknown or destroyed texture becomes 0, so the shape is still drawn, in its plain colour.
    c.texture = this->texture(texture) ? texture : 0;
    c.clip = currentClip();
    commands_.push_back(c);
}

void Renderer2D::pushClip(const Rect& r) {
    // An empty overlap is pushed as well, so that every push still has its pop.
    clips_.push_back(Rect::intersect(currentClip(), r));
}

void Renderer2D::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

Renderer2D::TextureId Renderer2D::createTexture(int width, int height, TextureFormat format,
                                                const uint8_t* pixels) {
    Texture t;
    t.width = std::max(0, width);
    t.height = std::max(0, height);
    t.format = format;
    t.pixels.assign(static_cast<size_t>(t.width) * t.height * bytesPerPixel(format), 0);
    if (pixels && !t.pixels.empty()) std::memcpy(t.pixels.data(), pixels, t.pixels.size());
    textures_.push_back(std::move(t));
    // The size after the push is the index plus one, so the first id is 1 and 0 stays free for no
    // texture.
    return static_cast<TextureId>(textures_.size());
}

void Renderer2D::updateTexture(TextureId id, const uint8_t* pixels) {
    if (id == 0 || id > textures_.size() || !pixels) return;
    Texture& t = textures_[id - 1];
    if (t.pixels.empty()) return;
    // Replaces the whole image: the caller must supply as many bytes as createTexture set aside
    // for this size and format.
    std::memcpy(t.pixels.data(), pixels, t.pixels.size());
    ++t.version;
}

void Renderer2D::destroyTexture(TextureId id) {
    if (id == 0 || id > textures_.size()) return;
    Texture& t = textures_[id - 1];
    t = Texture{};
    // Version 0 marks the slot as destroyed; a default Texture starts at 1. The slot itself stays,
    // so other ids keep their meaning and this one is not handed out again.
    t.version = 0;
}

// The pointer is good only until the next createTexture, which may move the textures in memory.
const Renderer2D::Texture* Renderer2D::texture(TextureId id) const {
    if (id == 0 || id > textures_.size()) return nullptr;
    const Texture& t = textures_[id - 1];
    return t.version == 0 ? nullptr : &t;
}

} // namespace engine
