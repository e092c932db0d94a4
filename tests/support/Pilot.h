#pragma once
// A player's hands, worked out from where the bird is: the four values the flight model reads
// (roll, pitch, flap, rush), for flying towards a point and for hovering over a spot. Tests write
// them into whichever shared values their bird reads, once a frame.
#include "engine/core/Vector3.h"

namespace engine {
class Object;
}
namespace game {
class FlightProfile;
}

namespace testsupport {

struct PilotHands {
    float roll = 0, pitch = 0, flap = 0, rush = 0;
};

class Pilot {
public:
    // Flying: flaps, banks towards `target` and pitches for its height.
    static PilotHands steerTowards(const engine::Object& bird, const engine::Vector3& target);
    // Hovering: holds flap and rush and slides the bird over `spot` with the stick.
    static PilotHands hoverTowards(const engine::Object& bird, const game::FlightProfile& profile,
                                   const engine::Vector3& spot);
};

} // namespace testsupport
