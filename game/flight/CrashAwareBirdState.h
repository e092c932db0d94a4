#pragma once
// The base of every airborne state: it classifies each new contact as a landing or a crash, and the
// airborne states turn that verdict into a transition. A landing is slow enough (impact speed at
// most MaxValidLandingVelocity) on a surface flat enough (averaged contact normal at most
// MaxValidSlope from world up); anything else is a crash. Each classified contact overwrites the
// verdict, so of several collisions in one step the last decides.
#include "engine/physics/Collision.h"
#include "engine/physics/ContactPoint.h"
#include "game/flight/BirdState.h"

#include <array>

namespace game {

class CrashAwareBirdState : public BirdState {
public:
    CrashAwareBirdState(BirdController& controller, engine::Ref<FlightListener> perch);

    // A contact that already existed when the state began is classified on its first report.
    void OnContactStay(const engine::Collision& col) override;
    void OnContactEnter(const engine::Collision& col) override;

protected:
    // Size of the contact buffer.
    static constexpr int maxContactPointCount = 50;

    bool isCrash = false;
    bool isLand = false;
    // The collision classified last.
    engine::Collision crashData;
    // Receives a collision's contact points; part of the state, so classifying allocates nothing.
    std::array<engine::ContactPoint, maxContactPointCount> ctctPts{};

private:
    void classify(const engine::Collision& col);
};

} // namespace game
