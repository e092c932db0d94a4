/*
 * Turns the colour texts of a bird's colour set into material colours. Painting asks colorOf for
 * each part that has a material; colorOf picks the part's text and parses it, and falls back to
 * the first colour set when that gives nothing. The fallback works part by part, so one bad text
 * leaves the set's other colours as they are.
 */
#include "game/menus/BirdMaterials.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Material.h"
#include "game/data/FirstColorSet.h"

namespace game {

namespace {

using Assets::Data::BirdColor;
using Text = std::optional<std::string>;
using Part = BirdMaterials::Part;

const char* nameOf(Part part) {
    switch (part) {
    case Part::Body:
        return "body";
    case Part::Belly:
        return "belly";
    case Part::Beak:
        return "beak";
    case Part::Neck:
        return "neck";
    case Part::Eye:
        return "eye";
    }
    return "";
}

// The result refers into the set, so it is valid only as long as the set is.
const Text& textOf(const BirdColor& set, Part part) {
    switch (part) {
    case Part::Body:
        return set.body;
    case Part::Belly:
        return set.belly;
    case Part::Beak:
        return set.beak;
    case Part::Neck:
        return set.neck;
    case Part::Eye:
        return set.eye;
    }
    return set.body;
}

} // namespace

void BirdMaterials::describe(engine::Fields& f) {
    f.field("body", body);
    f.field("belly", belly);
    f.field("beak", beak);
    f.field("neck", neck);
    f.field("eye", eye);
}

engine::Color BirdMaterials::colorOf(const BirdColor& set, Part part) {
    const Text& text = textOf(set, part);
    if (text)
        if (std::optional<engine::Color> c = readColorText(*text)) return *c;
    // Fetched once, at the first text that fails, and shared by every later fallback.
    static const std::shared_ptr<BirdColor> first = Assets::Data::firstColorSet();
    // The first set must have a text for the part, as it is read here without a check; a malformed
    // one ends as white below.
    const std::string& used = *textOf(*first, part);
    if (text)
        engine::Log::write("Colour set ", set.Id, ": the ", nameOf(part), " colour \"", *text,
                           "\" is not six hexadecimal digits; using ", used);
    else
        engine::Log::write("Colour set ", set.Id, " has no ", nameOf(part), " colour; using ", used);
    return readColorText(used).value_or(engine::Color::white());
}

void BirdMaterials::paint(const BirdColor& set) const {
    const std::pair<const std::shared_ptr<engine::Material>*, Part> parts[] = {{&body, Part::Body},
                                                                               {&belly, Part::Belly},
                                                                               {&neck, Part::Neck},
                                                                               {&beak, Part::Beak},
                                                                               {&eye, Part::Eye}};
    // A part without a material never reaches colorOf, so its bad text logs nothing.
    for (const auto& [material, part] : parts)
        if (*material) (*material)->setColor(engine::Material::kMainColor, colorOf(set, part));
}

std::optional<engine::Color> BirdMaterials::readColorText(std::string_view text) {
    // Six digits and nothing else: the parser would also take a "#" and a fourth (alpha) pair.
    if (text.size() != 6 || text.front() == '#') return std::nullopt;
    // "FF8000" gets this far; "FF8000FF" stops at the length, and "#FF800", six characters long,
    // at the sign.
    return engine::Color::fromHex(text);
}

} // namespace game
