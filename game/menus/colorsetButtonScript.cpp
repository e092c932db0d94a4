/*
 * Ties a list button to a shared colour set: the controller binds the set once after copying the
 * template, a click hands that same item back to it, and it then tells each button whether to show
 * its mark.
 */
#include "game/menus/colorsetButtonScript.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "game/menus/BirdMaterials.h"
#include "game/menus/colorsetScript.h"

namespace game {

void colorsetButtonScript::SetColors(std::shared_ptr<Assets::Data::BirdColor> b) {
    bc = std::move(b);
    // A null set still unbinds the button but leaves the swatches as they were.
    if (!bc) return;
    if (engine::Image* swatch = body.get())
        swatch->color = BirdMaterials::colorOf(*bc, BirdMaterials::Part::Body);
    if (engine::Image* swatch = belly.get())
        swatch->color = BirdMaterials::colorOf(*bc, BirdMaterials::Part::Belly);
}

void colorsetButtonScript::Click() {
    if (colorsetScript* controller = css.get()) controller->SetBirdColor(bc);
}

void colorsetButtonScript::showWorn(bool on) {
    if (engine::Object* mark = worn.get()) mark->setActive(on);
}

void colorsetButtonScript::describe(engine::Fields& f) {
    f.field("body", body);
    f.field("belly", belly);
    f.field("css", css);
    f.field("worn", worn);
    f.method("Click", [this] { Click(); });
}

} // namespace game
