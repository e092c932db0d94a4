/*
 * Holds the swing axis and angle limits of a cone-twist joint and signals edits through changed().
 * The values are stored as given, in degrees.
 */
#include "engine/physics/ConeTwistJoint.h"

#include "engine/reflect/Fields.h"

namespace engine {

void ConeTwistJoint::setSwingAxis(const Vector3& a) {
    if (swingAxis_ == a) return;
    swingAxis_ = a;
    changed();
}

// Sets the three limits together with a single changed() call, which is made even when no value
// differs.
void ConeTwistJoint::setLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    swingLimit1_ = swing1Degrees;
    swingLimit2_ = swing2Degrees;
    twistLimit_ = twistDegrees;
    changed();
}

void ConeTwistJoint::describe(Fields& f) {
    describeCommon(f);
    f.field("swingAxis", swingAxis_);
    f.field("swingLimit1", swingLimit1_);
    f.field("swingLimit2", swingLimit2_);
    f.field("twistLimit", twistLimit_);
}

} // namespace engine
