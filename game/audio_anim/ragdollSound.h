#pragma once
// On the bird's ragdoll: every impact plays the thud, louder the harder it hits (full at 20 world
// units per second); the first impact of a ragdoll writes "Crash" to the log (one line a crash,
// however often its parts bounce).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

class ragdollSound : public engine::ComponentOf<ragdollSound> {
public:
    // Impact speed, in world units per second, that plays the thud at full volume.
    static constexpr float kFullVolumeSpeed = 20.0f;

    // The impact clip and the source it plays on; both set in the scene.
    std::shared_ptr<engine::AudioClip> hit;
    engine::Ref<engine::AudioSource> asource;

    void onCollisionBegin(const engine::Collision& collision) override;
    void describe(engine::Fields& f) override;

private:
    bool logged_ = false;
};

} // namespace game
