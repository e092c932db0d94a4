#pragma once
// Every tuning value of the bird's flight model. The bird controller holds one profile and the
// flight states read it through the controller at the moment of use, so an edit made while the
// game runs takes effect on the next physics step (mass and drag of the rigid body at the next
// start-up of the controller). The follow camera reads SpeedLimit as its speed reference.
//
// Units: scene units (metres), seconds, degrees, units per second. A vector "in the bird's frame"
// uses the bird's own axes: x right, y up, z forward.
#include "engine/core/Vector3.h"
#include "engine/reflect/Asset.h"

namespace game {

class FlightProfile : public engine::Asset {
public:
    // Mass given to the bird's rigid body at start-up.
    float Mass = 0.15f;
    // Seconds per wing beat; the wing animator's "FlapSpeed" is always 1 / FlapDuration. Positive.
    float FlapDuration = 0.4f;
    // The flight model's own drag per axis of the bird's frame: x against sideways motion, y against
    // motion along the bird's up axis (scaled further by the wing spread), z along the nose.
    engine::Vector3 DragCoefficients{1.0f, 1.0f, 0.0f};
    // Strength of the lift.
    float LiftCoefficient = 6.0f;
    // Forward component of the flap force per unit of flap stroke.
    float ForwardForce = 5.0f;
    // Upward component of the flap force per unit of flap stroke.
    float UpwardsForce = 1.0f;
    // Roll torque per degree of bank error.
    float RollTorque = 0.01f;
    // Pitch torque per degree of pitch error.
    float PitchTorque = 0.002f;
    // Yaw torque per unit of roll input.
    float YawTorque = 0.1f;
    // Bank angle, degrees, that full roll input asks for.
    float RollMaxAngle = 35.0f;
    // Pitch angle, degrees, that full pitch input asks for; the take-off, hover and dive attitudes
    // are multiples of it.
    float PitchMaxAngle = 30.0f;
    // Angular drag of the rigid body, per second.
    float AngularDrag = 6.0f;
    // Linear drag of the rigid body, per second.
    float LinearDrag = 0.0f;
    // Top speed: a flying bird's velocity is clamped to this length in every step.
    float SpeedLimit = 11.0f;
    // Where flap force and lift act, relative to the bird's position: y along its up axis, z along
    // its forward axis (mirrored when the bird moves backwards); x is not read.
    engine::Vector3 ApplyForcesAt{0.0f, 0.0f, 0.0f};
    // Highest impact speed (length of the contact's relative velocity) that still counts as a landing.
    float MaxValidLandingVelocity = 2.0f;
    // Steepest surface, degrees between the averaged contact normal and world up, that still counts
    // as a landing.
    float MaxValidSlope = 20.0f;
    // Height above the perch point at which a standing bird settles.
    float StandingYOffset = 0.1f;
    // Impulse of the take-off hop, in the bird's frame.
    engine::Vector3 StartHop{0.0f, 0.8f, 0.0f};
    // Multiplier of the flap force during take-off.
    float TakeOffForceFactor = 1.5f;
    // Hover steering speeds: x sideways per unit of roll input, y along the nose per unit of pitch
    // input, z the constant sink along the bird's down axis.
    engine::Vector3 StraveSpeed{1.0f, 3.0f, 3.0f};
    // Kept with the profile for the authored data; the flight model does not read it.
    float GroundSpeed = 1.0f;

    void describe(engine::Fields& f) override;
    void loaded() override;
};

} // namespace game
