/*
 * Hands the renderer a callback that casts a ray down through the physics world and returns the
 * point and normal it hits, or nothing within the given distance.
 */
#include "app/ScenerySurfaces.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

namespace app {

void useScenerySurfaces(engine::World& world) {
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    // The callback keeps a reference to the physics system, which must outlive its use.
    world.system<engine::Renderer>().setSurfaceProbe(
        [&physics](const engine::Vector3& from, float maxDistance) -> std::optional<engine::SurfaceHit> {
            const auto hit = physics.raycast(from, -engine::Vector3::up(), maxDistance,
                                             engine::PhysicsWorld::CastFilter::StaticOnly);
            if (!hit) return std::nullopt;
            return engine::SurfaceHit{hit->point, hit->normal};
        });
}

} // namespace app
