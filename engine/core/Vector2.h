/*
 * A small value type for 2D arithmetic: operators return new vectors, and the compound forms
 * assign such a result back.
 */
#pragma once
#include <cmath>
#include <iosfwd>

namespace engine {

// A 2D vector: UI positions and sizes, stick values.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Has no check for zero, so the caller must keep s nonzero to get finite components.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Compares components exactly, without tolerance, so results that differ by rounding are
    // unequal.
    constexpr bool operator==(const Vector2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    static float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
};

// Lets the scalar stand on the left.
inline constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}
std::ostream& operator<<(std::ostream& os, Vector2 v);

} // namespace engine
