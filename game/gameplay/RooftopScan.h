#pragma once
// The rooftops of a level's scenery: for the direct children of groups of scenery whose names
// contain one of a list of fragments and that are drawn, the roof found straight down from above
// the centre of the drawn box. The game controller scans for message and landing spots, the
// balloon placer for balloon spots.
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

// How far above a point the roof search starts, and how far down it reaches.
constexpr float kRoofSearch = 20.0f;

// The first solid surface a ray meets straight down from `p` + (0, 20, 0) within 20 units, or
// (0, 0, 0) when there is none.
engine::Vector3 roofAbove(engine::World& world, const engine::Vector3& p);

// Appends the roof above every matching child to `out`, skipping (0, 0, 0). With `oncePerChild`
// a child counts at its first matching fragment only; otherwise once for every fragment it holds.
void scanRooftops(engine::World& world, const std::vector<engine::Ref<engine::Object>>& parents,
                  const std::vector<std::string>& fragments, bool oncePerChild,
                  std::vector<engine::Vector3>& out);

// How close a message must come to the bird for them to touch: the farthest point of the
// message's colliders from its position plus the farthest point of the bird's from its position.
// A message within this distance of the bird's start pose would be picked up by the bird standing
// there before the player has pressed anything.
float pickupReach(const engine::Object& message, const engine::Object& bird);

} // namespace game
