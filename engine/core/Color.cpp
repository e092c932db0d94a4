/*
 * Converts colours to and from hexadecimal text, blends them and prints them. A channel of 1.0
 * matches byte 255; toHex drops alpha, so a colour read back from its text is opaque.
 */
#include "engine/core/Color.h"

#include "engine/core/MathUtil.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Color> Color::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha stays 1 when only six digits are given, since the loop then fills three parts.
    float parts[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        int hi = hexDigit(text[2 * i]);
        int lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, which becomes about 0.502.
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string Color::toHex() const {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (float c : {r, g, b}) {
        // Clamping keeps v within 0 to 255, so both digit indexes stay below 16; 0.5 gives 127.5,
        // rounded to 128 and written "80".
        int v = static_cast<int>(std::lround(MathUtil::clamp01(c) * 255.0f));
        out += digits[v / 16];
        out += digits[v % 16];
    }
    return out;
}

Color Color::lerp(const Color& x, const Color& y, float t) {
    t = MathUtil::clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

} // namespace engine
