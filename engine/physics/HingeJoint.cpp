/*
 * Keeps a hinge's limits and lists them as fields; each setLimits() call, even with equal values,
 * asks a registered joint to rebuild.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/reflect/Fields.h"

namespace engine {

void HingeJoint::setLimits(bool use, float minDegrees, float maxDegrees) {
    useLimits_ = use;
    minAngle_ = minDegrees;
    maxAngle_ = maxDegrees;
    changed();
}

void HingeJoint::describe(Fields& f) {
    describeCommon(f);
    f.field("useLimits", useLimits_);
    f.field("minAngle", minAngle_);
    f.field("maxAngle", maxAngle_);
}

} // namespace engine
