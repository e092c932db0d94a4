#pragma once
// Registers the letters, balloons, races and the tutorial with the type registry.
namespace game {

void registerCollectibleTypes();

} // namespace game
