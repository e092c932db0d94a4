#pragma once
// The bird on show in the colour scene. When it starts it sets the wing animator's "Flap" to 1, so
// the model flaps its wings; when the player picks a set (Celebrate, bound to the colour buttons
// beside their own handler) it beats its wings faster and gives two little hops for a moment.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

namespace engine {
class Animator;
}

namespace game {

class birdColorSelectorScript : public engine::ComponentOf<birdColorSelectorScript> {
public:
    // How long the joy of a pick lasts, seconds.
    static constexpr float kCelebrateSeconds = 1.2f;
    // Wing beats per second of the wing animator while celebrating (its own value stays otherwise).
    static constexpr float kCelebrateFlapSpeed = 6.0f;
    // Height of each of the two hops, world units (the bird is about 0.3 long).
    static constexpr float kHopHeight = 0.05f;

    // The animator of the bird model on show.
    engine::Ref<engine::Animator> anim;

    void onStart() override;
    void onFrame() override;
    void Celebrate();
    bool celebrating() const { return left_ > 0.0f; }

    void describe(engine::Fields& f) override;

private:
    float left_ = 0.0f;            // seconds of celebration still to come
    float flapSpeed_ = 0.0f;       // the animator's own wing-beat speed, restored afterwards
    engine::Vector3 restPosition_; // the model's place on the perch
};

} // namespace game
