#pragma once
// The drop shadows fall on the scenery: the renderer's surface probe looks straight down through
// the physics world's static colliders (roofs, ground, and water where it has a solid collider),
// past the bird and anything else that moves, and through triggers.
namespace engine {
class World;
}

namespace app {

void useScenerySurfaces(engine::World& world);

} // namespace app
