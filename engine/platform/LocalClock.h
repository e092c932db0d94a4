#pragma once
// The local wall clock: dates and times as the player's device shows them.
#include <chrono>

namespace engine {

class LocalClock {
public:
    // The local date and time now, to the second.
    static std::chrono::local_seconds now();
    // The local date and time at an instant, by the device's time zone rules.
    static std::chrono::local_seconds at(std::chrono::sys_seconds instant);
};

} // namespace engine
