#pragma once
// A uniformly random order of candidate spots, drawn afresh at each use: every spot gets a fresh
// random 128-bit key and the spots are taken in the order of their keys.
#include "engine/core/Vector3.h"

#include <vector>

namespace engine {
class Random;
}

namespace game {

std::vector<engine::Vector3> randomOrder(const std::vector<engine::Vector3>& spots, engine::Random& random);

} // namespace game
