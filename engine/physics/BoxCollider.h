#pragma once
// A box collider: `size` is the full edge length along each of the object's axes.
#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() { detectFrameCalls<BoxCollider>(); }
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);

    ColliderShape shape() const override;
    void describe(Fields& f) override;
    std::unique_ptr<Component> createEmpty() const override { return std::make_unique<BoxCollider>(); }

private:
    Vector3 size_ = Vector3::one();
};

} // namespace engine
