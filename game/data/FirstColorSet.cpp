/*
 * Builds a fresh record on each call, so a caller can change its own without touching another's.
 */
#include "game/data/FirstColorSet.h"

namespace Assets::Data {

std::shared_ptr<BirdColor> firstColorSet() {
    auto c = std::make_shared<BirdColor>();
    c->Id = 1;
    c->body = "8B5A3C";
    c->belly = "F1E4CF";
    c->beak = "E9A23B";
    c->neck = "5E3B25";
    c->eye = "1B1B1B";
    c->xp = 0;
    c->locked = false;
    return c;
}

} // namespace Assets::Data
