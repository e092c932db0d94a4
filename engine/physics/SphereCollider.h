#pragma once
// A sphere collider. Under a non-uniform scale the radius follows the largest of the three scales.
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class SphereCollider final : public Collider {
public:
    SphereCollider() { detectFrameCalls<SphereCollider>(); }
    float radius() const { return radius_; }
    void setRadius(float r);

    ColliderShape shape() const override;
    void describe(Fields& f) override;
    std::unique_ptr<Component> createEmpty() const override { return std::make_unique<SphereCollider>(); }

private:
    float radius_ = 0.5f;
};

} // namespace engine
