#pragma once
// Keeps the arrow over the bird and in the picture, clear of the HUD: every frame, after the
// camera has placed its view, the arrow's rig is put at a fixed offset above the bird (the offset
// does not turn with the bird), then
//  - never nearer the view than `nearest`, so a camera that has come down close behind the bird
//    does not get the arrow in its face;
//  - scaled down where the arrow would cover more than `largest` of the picture's height;
//  - moved, in the picture, out from under the HUD panels in `keepClear` (the clock, the score):
//    down below a panel it would touch, and inside the screen's edges, `margin` reference pixels
//    clear, at the depth it had, so it keeps its size.
// The arrow's turn is not touched: whoever points it (the game controller) turns it as before.
// It runs on the camera's object, after the camera's own steps, so it places the arrow from this
// frame's view.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
class Object;
} // namespace engine

namespace game {

class arrowPlacementScript : public engine::ComponentOf<arrowPlacementScript> {
public:
    // The bird, and the rig that carries the arrow over it.
    engine::Ref<engine::Object> target;
    engine::Ref<engine::Object> rig;
    // The arrow's model: its size and whether it is shown.
    engine::Ref<engine::MeshRenderer> arrow;
    // The camera whose picture the arrow is kept in; this object's when not set.
    engine::Ref<engine::Camera> camera;
    // World units from the bird to the rig, along the world's axes.
    engine::Vector3 offset{0.0f, 0.34f, 0.0f};
    // The HUD panels the arrow stays clear of.
    std::vector<engine::Ref<engine::Object>> keepClear;
    // The nearest the arrow comes to the view, world units.
    float nearest = 0.9f;
    // The most of the picture's height the arrow's bounding circle covers, as a share of it.
    float largest = 0.2f;
    // Room kept between the arrow and the panels or the screen's edges, reference pixels.
    float margin = 12.0f;

    void describe(engine::Fields& f) override;
    void onFrame() override;

    // Where the arrow was put in the picture, in drawable pixels from the top left: its middle and
    // the radius of its bounding circle; a radius of 0 when it was not placed in a picture.
    engine::Vector2 shownAt() const { return shownAt_; }
    float shownRadius() const { return shownRadius_; }

private:
    engine::Vector2 shownAt_;
    float shownRadius_ = 0.0f;
};

} // namespace game
