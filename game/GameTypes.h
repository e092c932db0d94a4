#pragma once
// The one place where the game registers its component and asset types with the engine.
namespace game {

void registerGameTypes();

} // namespace game
