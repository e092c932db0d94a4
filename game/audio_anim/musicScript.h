#pragma once
// The background music: starts with the scene and starts over at the new volume whenever the
// options panel's music slider moves; a volume of 0 stops it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace game {

class musicScript : public engine::ComponentOf<musicScript> {
public:
    // The music clip and the source it plays on; both set in the scene.
    std::shared_ptr<engine::AudioClip> ac;
    engine::Ref<engine::AudioSource> asource;

    void onStart() override;
    // Plays the music from its beginning at the music volume, or stops it when that is 0 or less.
    void StartMusic();
    void describe(engine::Fields& f) override;
};

} // namespace game
