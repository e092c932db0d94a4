#pragma once
// On the bird's rigid-body object: a wind sound whose volume follows the bird's speed, silent at
// rest and full at `volume` world units per second and above.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
class RigidBody;
} // namespace engine

namespace game {

class soarSoundScript : public engine::ComponentOf<soarSoundScript> {
public:
    // The wind's source; set in the scene.
    engine::Ref<engine::AudioSource> s;
    // Speed, in world units per second, at which the wind reaches full volume.
    float volume = 30.0f;

    // With sound off the wind is stopped for the whole scene; otherwise it starts silent.
    void onStart() override;
    // The wind's volume from the body's speed (the first frame only finds the body).
    void onFrame() override;
    void describe(engine::Fields& f) override;

private:
    // The rigid body on this object, found on the first frame.
    engine::Ref<engine::RigidBody> rb;
};

} // namespace game
