#pragma once
// Normal flight, and the base of take-off, hover and dive, which reuse its physics step and replace
// parts of it. Each step turns the roll and pitch inputs into attitude targets and torques, reads
// the wings' momentary stroke and spread from the wing animator, applies flap force, lift and drag,
// and clamps the speed. For half a second after the state begins flap and rush are ignored.
#include "engine/core/Vector3.h"
#include "game/flight/CrashAwareBirdState.h"

namespace game {

class Flying : public CrashAwareBirdState {
public:
    Flying(BirdController& controller, engine::Ref<FlightListener> perch);

    std::string_view toString() const override { return "Flying"; }
    Next getNextState() override;

    // Seconds the rush input must be held before a dive starts.
    static constexpr float timeUntilNoseDiveDetected = 0.3f;

private:
    // Seconds since the state began or since rush was last seen released.
    float noseDiveTimer = 0.0f;

public:
    // Seconds after the state begins during which flap and rush are ignored.
    static constexpr float timeUntilNewInputAccepted = 0.5f;

private:
    // Seconds spent in this state.
    float newInputTimer = 0.0f;

public:
    // Share of the yaw torque applied about world up; the rest turns the bird about its own up axis.
    static constexpr float shareApplyYawToWorldUp = 0.4f;

protected:
    // Torques of the current step.
    float yawTorque = 0.0f;
    float pitchTorque = 0.0f;
    float rollTorque = 0.0f;

    void update() override;
    // Sets the three torques from the stick.
    virtual void calculateNewTorques();
    virtual void updateAnimatorParameters();
    // The flap stroke's force, world frame.
    virtual engine::Vector3 calculateFlapForce();

    // The bird's normalised axes in this step.
    struct Axes {
        engine::Vector3 up, right, fwd;
    };
    Axes axes() const;
    // The flight model's own drag from velocity v with the wings spread by `glide`.
    engine::Vector3 drag(const Axes& a, const engine::Vector3& v, float glide) const;
    // Pitch (positive with the nose below the horizon) and bank (positive banked left), degrees.
    struct Attitude {
        float pitch, bank;
    };
    Attitude attitude() const;
    // A stroke that would push the bird backwards keeps only its lifting part.
    engine::Vector3 keepStrokeForward(const engine::Vector3& force) const;
};

} // namespace game
