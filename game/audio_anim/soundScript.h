#pragma once
// Every sound effect of the bird and of a game plays through this one component, on the object of
// the bird's wing animator: the wing sounds for the animator's state hooks and the event sounds of
// a game (letters, balloons, messages, deliveries, the end of the clock, the results screen). Each
// operation does nothing at all while sound effects are switched off.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace game {

class soundScript : public engine::ComponentOf<soundScript> {
public:
    // Clip indices of `acs`.
    static constexpr size_t kFlap = 0;
    static constexpr size_t kSlow = 1;
    static constexpr size_t kTakeOff = 2;
    static constexpr size_t kCollect = 3;
    static constexpr size_t kPop = 4;
    static constexpr size_t kPickup = 5;
    static constexpr size_t kWin = 6;
    static constexpr size_t kWarp = 7;
    static constexpr size_t kDelivered = 8;
    static constexpr size_t kCheer = 9;
    static constexpr size_t kDing = 10;
    static constexpr size_t kClipCount = 11;

    // The clips, by the indices above; set in the scene.
    std::vector<std::shared_ptr<engine::AudioClip>> acs;
    // The one source every operation plays on.
    engine::Ref<engine::AudioSource> asource;

    void PlayFlap();
    void StopFlap();
    void PlayTakeOff();
    void PlaySlow();
    void StopSlow();
    void PlayCollect();
    void PlayPop();
    void PlayPickup();
    void PlayWin();
    void PlayWarp();
    void PlayDelivered();
    void PlayCheer();
    void PlayDing();

    void describe(engine::Fields& f) override;

private:
    // Makes clip `index` the source's clip and starts it from the beginning.
    void playLooped(size_t index);
    // Plays clip `index` once over whatever the source is playing, leaving its clip alone.
    void playOnce(size_t index);
    // Stops the wing sound (the source's own clip), leaving one-shots to ring out.
    void stop();
};

} // namespace game
