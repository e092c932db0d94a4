#pragma once
// A sphere collider. Under a non-uniform scale the radius follows the largest of the three scales.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public ComponentOf<SphereCollider, Collider> {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

    ColliderShape shape() const override;
    void describe(Fields& f) override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
