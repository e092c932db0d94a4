#pragma once
// A capsule collider: a cylinder with a half-sphere at each end, lying along one of the object's
// axes (`direction` 0 x, 1 y, 2 z). `height` is the whole length, caps included; a height below
// twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public ComponentOf<CapsuleCollider, Collider> {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

    ColliderShape shape() const override;
    void describe(Fields& f) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
