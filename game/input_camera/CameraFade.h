#pragma once
// Fades the small things that come between the view and the bird (a balloon, a message, a chimney,
// a lamp post): every frame, after the view is placed, each enabled model no larger than
// `largest` whose box the line from the view to the bird passes through is eased down to
// `opacity` (drawn with a screen-door pattern, the bird seen through it), and back up once it is
// out of the way. The bird's own model, anything riding on a body that physics moves (the ragdoll
// of a crashed bird) and whatever is kept shown (the arrow) are never faded. Walls and roofs are
// larger than `largest`: the collision step keeps the view in front of them instead.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
class Object;
} // namespace engine

namespace game {

class CameraFade : public engine::ComponentOf<CameraFade> {
public:
    // The bird; when not set, the one the follow camera on this object follows.
    engine::Ref<engine::Object> Follow;
    // Objects whose models are never faded, with everything under them.
    std::vector<engine::Ref<engine::Object>> keepShown;
    // Largest half-size of a model that is faded, units.
    float largest = 2.0f;
    // How much of a faded model is drawn, 0 to 1.
    float opacity = 0.3f;
    // Time constant of fading out and back in, seconds.
    float fadeSeconds = 0.1f;
    // The stretch of the line nearest the bird that does not count, units: what the bird stands
    // on or beside is not in front of it.
    float birdRoom = 0.5f;
    // Room around the line, units: a model this near it counts as in the way.
    float margin = 0.15f;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;
    void onDisable() override;

    // The models faded now, or fading back in.
    size_t fadedCount() const { return faded_.size(); }

private:
    engine::Object* bird() const;
    bool mayFade(const engine::MeshRenderer& r, const engine::Object& bird) const;

    engine::Ref<engine::Camera> camera_;
    std::vector<engine::Ref<engine::MeshRenderer>> faded_;
    // The small models near the bird, looked for among all every few frames (a town has thousands
    // of models; the bird and the view move a few units between two looks).
    std::vector<engine::Ref<engine::MeshRenderer>> near_;
    int framesToLook_ = 0;
};

} // namespace game
