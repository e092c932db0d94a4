/*
 * Finds roof points by casting rays down onto drawn scenery, and measures how far apart two
 * objects can be with their colliders still touching. scanRooftops takes each ray's place from a
 * matching child's drawn bounds and appends to the caller's list without emptying it. Between it
 * and roofAbove, the zero vector means that nothing was hit.
 */
#include "game/gameplay/RooftopScan.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace game {

using engine::Object;
using engine::Vector3;

Vector3 roofAbove(engine::World& world, const Vector3& p) {
    // The ray ends at p itself: for p.y = 5 it runs from 25 down to 5, so a surface below p is not
    // found.
    auto hit =
        world.system<engine::PhysicsWorld>().raycast(p + Vector3{0, kRoofSearch, 0}, {0, -1, 0}, kRoofSearch);
    return hit ? hit->point : Vector3::zero();
}

void scanRooftops(engine::World& world, const std::vector<engine::Ref<Object>>& parents,
                  const std::vector<std::string>& fragments, bool oncePerChild, std::vector<Vector3>& out) {
    for (const auto& group : parents) {
        const Object* g = group.get();
        if (!g) continue;
        for (const Object* child : g->children()) {
            for (const std::string& fragment : fragments) {
                if (child->name().find(fragment) == std::string::npos) continue;
                const auto* renderer = child->get<engine::MeshRenderer>();
                // Something that draws nothing has no roof to offer.
                if (!renderer) continue;
                const Vector3 top = roofAbove(world, renderer->bounds().center);
                // A real hit within 1e-5 of the world's origin is dropped as well.
                if (top.sqrLength() >= 1e-5f * 1e-5f) out.push_back(top);
                // Leaves only the fragment loop. Without it, a child matching two fragments adds
                // the same roof twice.
                if (oncePerChild) break;
            }
        }
    }
}

namespace {

// The farthest a collider of `o` (or of its children) reaches from the object's position.
float colliderReach(const Object& o, const Vector3& from) {
    float reach = 0.0f;
    for (const auto& c : o.components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
        if (!collider) continue;
        const engine::Bounds b = collider->bounds();
        // Centre distance plus the box's half diagonal, an upper bound: a centre 3 away with
        // extents (1, 2, 2) gives 3 + 3 = 6.
        reach = std::max(reach, Vector3::distance(from, b.center) + b.extents.length());
    }
    // `from` is handed down unchanged, so children are measured from the topmost object's
    // position, not their own.
    for (const Object* child : o.children())
        reach = std::max(reach, colliderReach(*child, from));
    return reach;
}

} // namespace

float pickupReach(const Object& message, const Object& bird) {
    return colliderReach(message, message.position()) + colliderReach(bird, bird.position());
}

} // namespace game
