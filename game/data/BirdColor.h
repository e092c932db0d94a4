#pragma once
// One colour set for the bird model: five colours as RRGGBB text (upper-case hexadecimal, no
// "#") and the experience that unlocks it.
#include <cstdint>
#include <optional>
#include <string>

namespace Assets::Data {

class RecordFields;

class BirdColor {
public:
    // Number of the set, counted from 1 in the order of the list; set 1 is worn at a first start.
    int32_t Id = 0;
    std::optional<std::string> body;
    std::optional<std::string> belly;
    std::optional<std::string> beak;
    std::optional<std::string> neck;
    std::optional<std::string> eye;
    // The set unlocks at the end of a game once the total XP is strictly greater than this.
    int32_t xp = 0;
    // True while the set cannot be chosen; goes to false once and never back.
    bool locked = false;

    // The members in their stored order.
    void describe(RecordFields& f);
};

} // namespace Assets::Data
