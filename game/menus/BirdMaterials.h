#pragma once
// The five materials of a bird model, one for each coloured part: body, belly, beak, neck and
// eyes. Colouring a part sets its material's "_ColorMain"; materials are shared by path, so every
// model drawn with them (the flying bird, its ragdoll, the bird on the perch) shows the set.
#include "engine/core/Color.h"
#include "game/data/BirdColor.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Fields;
class Material;
} // namespace engine

namespace game {

struct BirdMaterials {
    enum class Part { Body, Belly, Beak, Neck, Eye };

    std::shared_ptr<engine::Material> body;
    std::shared_ptr<engine::Material> belly;
    std::shared_ptr<engine::Material> beak;
    std::shared_ptr<engine::Material> neck;
    std::shared_ptr<engine::Material> eye;

    // The five as fields of the component that holds them, named as above.
    void describe(engine::Fields& f);

    // Colours the materials from the set's texts (colorOf), in the order body, belly, neck, beak,
    // eye; a material that is not set is skipped.
    void paint(const Assets::Data::BirdColor& set) const;

    // The colour of one part of a set; a text that is not six hexadecimal digits (or none) gives
    // the first set's colour of that part, and one log line says so.
    static engine::Color colorOf(const Assets::Data::BirdColor& set, Part part);

    // The colour of a colour text, RRGGBB in hexadecimal digits of either case, opaque; none for
    // anything else (a "#", eight digits, spaces, an empty text).
    static std::optional<engine::Color> readColorText(std::string_view text);
};

} // namespace game
