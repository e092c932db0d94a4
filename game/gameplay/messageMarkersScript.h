#pragma once
// Makes the messages findable from anywhere in the town. Over every message of the batch out a
// marker (a copy of a template on the game's overlay, so no fog or roof hides it) bobs a little;
// a message off the screen or behind the camera has its marker at the screen's edge, its pointer
// turned towards it. Markers fade out as the bird comes near, where the envelope itself is plain
// to see; the marker of the message the arrow leads to stays on until the bird is nearly there, so
// the envelope to fly into is not lost in the last stretch. And while no message is carried and
// nothing else has the arrow (a race), the arrow over the bird points at the nearest message.
//
// With a whole batch about the town the markers would crowd the picture, so they are ranked: the
// marker of the message the arrow leads to is larger, gold and pulses; the others are smaller and
// fainter. Only the few nearest messages off the screen keep a pointer at the edge, and those
// pointers are spread along the edge so that no two overlap.
#include "engine/core/Color.h"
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
    // The same for the marker of the arrow's target.
    float targetFadeNear = 1.0f;
    float targetFadeOver = 1.5f;
    // Reference pixels kept free at the screen's edges for the markers there.
    float edgeMargin = 60.0f;
    // Reference pixels kept free at the top, below the clock and the score, so that no marker
    // hides under them (or is hidden by them).
    float topMargin = 170.0f;
    // The marker sits this many reference pixels above its message and bobs by `bob` at `bobHz`.
    float lift = 40.0f;
    float bob = 8.0f;
    float bobHz = 0.8f;
    // The marker of the arrow's target: its size times `targetScale`, pulsing by `pulse` of it at
    // `pulseHz`, its body and flap in these colours. The other markers: `otherScale` of the size
    // and `otherAlpha` of the opacity.
    float targetScale = 1.45f;
    float pulse = 0.08f;
    float pulseHz = 1.5f;
    engine::Color targetBody{1.0f, 0.78f, 0.16f, 1.0f};
    engine::Color targetFlap{0.78f, 0.45f, 0.05f, 1.0f};
    float otherScale = 0.85f;
    float otherAlpha = 0.6f;
    // Pointers at the screen's edge for at most this many messages off the screen, the nearest.
    int edgePointers = 3;
    // Reference pixels between two pointers at the edge, box to box.
    float edgeGap = 8.0f;

    engine::Ref<perchScript> ps;
    // The camera the game is seen through.
    engine::Ref<engine::Camera> camera;
    // The marker: a UI object (kept hidden) whose copies go under its parent (a screen-wide
    // object drawn before the rest of the overlay, so clock and panels stay on top); an optional child
    // "Pointer" is shown and turned towards the message when the marker stands at the edge.
    engine::Ref<engine::Object> markerTemplate;
    // Point the arrow at the nearest message while none is carried.
    bool arrowToNearest = true;
    // While a message is carried, mark its landing spot the same way (as the arrow's target): over
    // the ring, fading near it, and at the screen's edge with its pointer while the ring is off the
    // screen or behind the camera, at any distance.
    bool markSpot = true;
    // A panel the markers keep clear of while it shows (the hint panel at the top left): one that
    // would stand under it moves straight down to just below it. May be empty.
    engine::Ref<engine::Object> keepClearOf;

    struct Placed {
        engine::Vector2 at; // screen position, reference pixels from the top left
        bool onScreen = false;
        bool atEdge = false;
        float alpha = 0.0f;
    };
    // Where a marker of a message at `world` goes on a screen of `screen` reference pixels.
    Placed place(const engine::Vector3& world, const engine::Vector3& birdAt, const engine::Vector2& screen,
                 float seconds) const;
    // Moves the centres `at` of square boxes `box` reference pixels wide, all on the outline of
    // the rectangle `left`..`right` by `top`..`bottom` (the line the edge markers stand on), along
    // that outline until no two boxes come nearer than `edgeGap`, pairs that overlap pushed apart
    // evenly.
    void spreadAlongEdge(std::vector<engine::Vector2>& at, float box, float left, float top, float right,
                         float bottom) const;
    // The markers shown now, in the order of the batch.
    const std::vector<engine::Ref<engine::Object>>& markers() const { return markers_; }
    // The marker of the arrow's target, if it has one shown.
    const engine::Object* targetMarker() const;

    void describe(engine::Fields& f) override;
    void onFrame() override;

private:
    void pointArrow(const engine::Vector3& birdAt);
    void showSpot(const engine::Object& spot, const engine::Vector3& birdAt, const engine::Vector2& screen,
                  float scale);
    // The size of an edge marker's box with its pointer, reference pixels.
    float edgeBox() const;
    void keepClear(engine::Vector2& at, float box, const engine::Vector2& screen, float scale) const;
    // Puts a marker where `placed` says, in its rank's look, its pointer turned by `turn` degrees
    // when given.
    void put(engine::Object& marker, const Placed& placed, bool isTarget, const float* turn);
    void hideFrom(size_t i);
    void style(engine::Object& marker, bool isTarget, float alpha) const;

    struct Shown {
        engine::Object* marker;
        Placed placed;
        float distance;
        bool isTarget;
    };

    std::vector<engine::Ref<engine::Object>> markers_;
    engine::Ref<engine::Object> targetMarker_;
    // A frame's working lists, their room kept from frame to frame.
    std::vector<Shown> shown_;
    std::vector<Shown*> edge_;
    std::vector<engine::Vector2> edgeAt_;
    std::vector<float> edgeTurn_;
    mutable std::vector<float> spreadAlong_;
    mutable std::vector<size_t> spreadOrder_;
    // The template's own size and look, the ranks' sizes and colours are made from.
    engine::Vector2 size_, flapSize_;
    engine::Color body_ = engine::Color::white(), flap_ = engine::Color::white();
    bool styleRead_ = false;
    float seconds_ = 0.0f;
};

} // namespace game
