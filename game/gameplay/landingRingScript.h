#pragma once
// The landing spot's ring reads the bird: while the bird is inside the delivery radius the pad and
// the ring take their inside colour, and a soft tick sounds as it comes in. Above the pad (a hover
// coming down) the flat distance counts, so the ring says "let go and sink" before the touch;
// at pad height the full distance counts, the one a landing is measured by, so a green ring
// under a standing bird is always a delivery.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Material;
class MeshRenderer;
class Object;
} // namespace engine

namespace game {

class landingRingScript : public engine::ComponentOf<landingRingScript> {
public:
    // Within this height over or under the pad the bird counts as at pad height.
    static constexpr float kPadHeight = 1.5f;
    // Higher than this over the pad the ring does not read the bird.
    static constexpr float kReadsUpTo = 40.0f;

    // The bird; the game controller's bird when not set (the spot is its child).
    engine::Ref<engine::Object> bird;
    // The pad and the ring, and what they are drawn with outside and inside the radius.
    engine::Ref<engine::MeshRenderer> pad;
    engine::Ref<engine::MeshRenderer> ring;
    std::shared_ptr<engine::Material> padOutside, padInside;
    std::shared_ptr<engine::Material> ringOutside, ringInside;
    // The tick as the bird comes inside, on this source; silent while sound effects are off.
    std::shared_ptr<engine::AudioClip> tick;
    engine::Ref<engine::AudioSource> source;

    // The bird at `p` is inside the radius of the spot at `spot`.
    static bool insideRadius(const engine::Vector3& p, const engine::Vector3& spot);
    bool inside() const { return inside_; }

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;

private:
    engine::Object* theBird();
    void show(bool in);

    bool inside_ = false;
    bool shown_ = false;
};

} // namespace game
