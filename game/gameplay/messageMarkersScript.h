#pragma once
// Makes the messages findable from anywhere in the town. Over every message of the batch out a
// marker (a copy of a template on the game's overlay, so no fog or roof hides it) bobs a little;
// a message off the screen or behind the camera has its marker at the screen's edge, its pointer
// turned towards it. Markers fade out as the bird comes near, where the envelope itself is plain
// to see. And while no message is carried and nothing else has the arrow (a race), the arrow
// over the bird points at the nearest message.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <vector>

namespace engine {
class Camera;
class Object;
} // namespace engine

namespace game {

class perchScript;

class messageMarkersScript : public engine::ComponentOf<messageMarkersScript> {
public:
    // Nearer than `fadeNear` a marker is gone; it is whole from `fadeNear` + `fadeOver` out.
    float fadeNear = 10.0f;
    float fadeOver = 10.0f;
    // Reference pixels kept free at the screen's edges for the markers there.
    float edgeMargin = 60.0f;
    // Reference pixels kept free at the top, below the clock and the score, so that no marker
    // hides under them (or is hidden by them).
    float topMargin = 170.0f;
    // The marker sits this many reference pixels above its message and bobs by `bob` at `bobHz`.
    float lift = 40.0f;
    float bob = 8.0f;
    float bobHz = 0.8f;

    engine::Ref<perchScript> ps;
    // The camera the game is seen through.
    engine::Ref<engine::Camera> camera;
    // The marker: a UI object (kept hidden) whose copies go under its parent (a screen-wide
    // object drawn before the rest of the overlay, so clock and panels stay on top); an optional child
    // "Pointer" is shown and turned towards the message when the marker stands at the edge.
    engine::Ref<engine::Object> markerTemplate;
    // Point the arrow at the nearest message while none is carried.
    bool arrowToNearest = true;

    struct Placed {
        engine::Vector2 at;  // screen position, reference pixels from the top left
        bool onScreen = false;
        bool atEdge = false;
        float alpha = 0.0f;
    };
    // Where a marker of a message at `world` goes on a screen of `screen` reference pixels.
    Placed place(const engine::Vector3& world, const engine::Vector3& birdAt, const engine::Vector2& screen,
                 float seconds) const;
    // The markers shown now, in the order of the batch.
    const std::vector<engine::Ref<engine::Object>>& markers() const { return markers_; }

    void describe(engine::Fields& f) override;
    void onFrame() override;

private:
    void pointArrow(const engine::Vector3& birdAt);
    void hideFrom(size_t i);

    std::vector<engine::Ref<engine::Object>> markers_;
    float seconds_ = 0.0f;
};

} // namespace game
