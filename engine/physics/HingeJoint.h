#pragma once
// A hinge: the connected body turns only about `axis`, within [minAngle, maxAngle] degrees of the
// rest pose when `useLimits` is set.
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public ComponentOf<HingeJoint, Joint> {
public:
    bool useLimits() const { return useLimits_; }
    float minAngle() const { return minAngle_; }
    float maxAngle() const { return maxAngle_; }
    void setLimits(bool use, float minDegrees, float maxDegrees);

    JointKind kind() const override { return JointKind::Hinge; }
    void describe(Fields& f) override;

private:
    bool useLimits_ = false;
    float minAngle_ = -45.0f;
    float maxAngle_ = 45.0f;
};

} // namespace engine
