#pragma once
// A ball joint with limits, for ragdoll limbs: the connected body may swing within an elliptic cone
// around `axis` and twist about it. The joint frame is `axis`, `swingAxis` (made perpendicular to
// it) and their cross product. Limits are in degrees: `swingLimit1` bounds the swing of the axis
// towards `swingAxis`, `swingLimit2` the swing towards the third axis, `twistLimit` the twist.
#include "engine/physics/Joint.h"

namespace engine {

class ConeTwistJoint final : public ComponentOf<ConeTwistJoint, Joint> {
public:
    const Vector3& swingAxis() const { return swingAxis_; }
    void setSwingAxis(const Vector3& a);
    float swingLimit1() const { return swingLimit1_; }
    float swingLimit2() const { return swingLimit2_; }
    float twistLimit() const { return twistLimit_; }
    void setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);

    JointKind kind() const override { return JointKind::ConeTwist; }
    void describe(Fields& f) override;

private:
    Vector3 swingAxis_ = Vector3::up();
    float swingLimit1_ = 45.0f;
    float swingLimit2_ = 45.0f;
    float twistLimit_ = 20.0f;
};

} // namespace engine
