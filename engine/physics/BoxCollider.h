#pragma once
// A box collider: `size` is the full edge length along each of the object's axes.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public ComponentOf<BoxCollider, Collider> {
public:
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);

    ColliderShape shape() const override;
    void describe(Fields& f) override;

private:
    Vector3 size_ = Vector3::one();
};

} // namespace engine
