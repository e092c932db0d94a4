/*
 * Shows whether the bird is within delivery distance of this object by swapping the materials of a
 * pad and a ring, with a sound on entry. onFrame finds the bird, tests its position and repaints
 * when the answer differs from shown_.
 */
#include "game/gameplay/landingRingScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"

#include <cmath>

namespace game {

using engine::Vector3;

void landingRingScript::describe(engine::Fields& f) {
    f.field("bird", bird);
    f.field("pad", pad);
    f.field("ring", ring);
    f.field("padOutside", padOutside);
    f.field("padInside", padInside);
    f.field("ringOutside", ringOutside);
    f.field("ringInside", ringInside);
    f.field("tick", tick);
    f.field("source", source);
}

bool landingRingScript::insideRadius(const Vector3& p, const Vector3& spot) {
    const float up = p.y - spot.y;
    if (up > kReadsUpTo || up < -kPadHeight) return false;
    const float dx = p.x - spot.x, dz = p.z - spot.z;
    const float flat = std::sqrt(dx * dx + dz * dz);
    // Above the pad's height the flat distance counts, so height does not shrink the circle;
    // within it the full distance does.
    const float measured = up > kPadHeight ? flat : Vector3::distance(p, spot);
    return static_cast<double>(measured) <= perchScript::kDeliveryDistance;
}

engine::Object* landingRingScript::theBird() {
    if (engine::Object* b = bird.get()) return b;
    // Without a bird of its own, it uses the one of the nearest ancestor that has a perchScript.
    for (engine::Object* o = object()->parent(); o; o = o->parent())
        if (const auto* game = o->get<perchScript>()) return game->bird.get();
    return nullptr;
}

void landingRingScript::onStart() {
    show(false);
}

void landingRingScript::onFrame() {
    const engine::Object* b = theBird();
    const bool in = b && insideRadius(b->position(), object()->position());
    if (in && !inside_ && Assets::Data::DB::sound && tick)
        if (engine::AudioSource* s = source.get()) s->playOneShot(tick);
    // Updated even with sound off, so switching sound on while the bird is inside plays no late
    // tick.
    inside_ = in;
    if (in != shown_) show(in);
}

void landingRingScript::show(bool in) {
    shown_ = in;
    auto paint = [](const engine::Ref<engine::MeshRenderer>& r, const std::shared_ptr<engine::Material>& m) {
        // A missing renderer or material leaves that part looking as it did.
        if (engine::MeshRenderer* renderer = r.get(); renderer && m) renderer->setMaterials({m});
    };
    paint(pad, in ? padInside : padOutside);
    paint(ring, in ? ringInside : ringOutside);
}

} // namespace game
