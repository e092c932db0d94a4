#pragma once
// The built-in icons, drawn procedurally into coverage masks: an arrow (pointing up), a five-point
// star, a padlock and a check mark. Each fills a square with a small margin, smooth-edged.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class UiIcon { None, Arrow, Star, Lock, Check };

class UiIcons {
public:
    // Side of a mask, in pixels.
    static constexpr int kSize = 128;
    static constexpr int kCount = 5;

    // "Arrow", "Star", "Lock", "Check"; None for "" and for names it does not know (`known` false).
    static UiIcon parse(std::string_view name, bool* known = nullptr);
    // kSize x kSize coverage bytes, rows top first; empty for None.
    static std::vector<uint8_t> mask(UiIcon icon);
    // Whether the point (x, y) of the unit square (y downwards) lies inside the icon.
    static bool inside(UiIcon icon, float x, float y);
};

} // namespace engine
