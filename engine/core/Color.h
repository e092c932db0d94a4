#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A linear RGBA colour with components in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Parses six hexadecimal digits RRGGBB (optionally eight, RRGGBBAA), with or without a leading '#'.
    static std::optional<Color> fromHex(std::string_view text);
    // Six upper-case hexadecimal digits RRGGBB, no '#'.
    std::string toHex() const;
    static Color lerp(const Color& a, const Color& b, float t);

    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

} // namespace engine
