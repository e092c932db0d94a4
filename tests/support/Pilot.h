#pragma once
// A player's hands, worked out from where the bird is: the four values the flight model reads
// (roll, pitch, flap, rush), for flying towards a point and for hovering over a spot. Tests write
// them into whichever shared values their bird reads, once a frame. The sums are the autopilot's.
#include "engine/core/Vector3.h"
#include "game/autopilot/Autopilot.h"

namespace testsupport {

using PilotHands = game::PilotHands;

class Pilot {
public:
    // Flying: flaps, banks towards `target` and pitches for its height.
    static PilotHands steerTowards(const engine::Object& bird, const engine::Vector3& target) {
        return game::steerHandsTowards(bird, target);
    }
    // Hovering: holds flap and rush and slides the bird over `spot` with the stick.
    static PilotHands hoverTowards(const engine::Object& bird, const game::FlightProfile& profile,
                                   const engine::Vector3& spot) {
        return game::hoverHandsTowards(bird, profile, spot);
    }
};

} // namespace testsupport
