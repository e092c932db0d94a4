#pragma once
// The colours of the game's first colour set, built in: what the bird wears when the colour-set
// resource cannot give a set 1, and the colour a part falls back to when its stored text cannot
// be read.
#include "game/data/BirdColor.h"

#include <memory>

namespace Assets::Data {

// A new record of set 1: Id 1, unlocked, xp 0, the five colours of the first shipped set.
std::shared_ptr<BirdColor> firstColorSet();

} // namespace Assets::Data
