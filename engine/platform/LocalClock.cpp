/*
 * Turns system time into local time by adding the zone's offset to the seconds since the epoch.
 */
#include "engine/platform/LocalClock.h"

#include <ctime>

namespace engine {

std::chrono::local_seconds LocalClock::now() {
    return at(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

std::chrono::local_seconds LocalClock::at(std::chrono::sys_seconds instant) {
    std::time_t t = static_cast<std::time_t>(instant.time_since_epoch().count());
    std::tm local{};
    // The zone's offset at that instant, daylight saving included.
    long offset = localtime_r(&t, &local) ? local.tm_gmtoff : 0;
    // With an offset of 7200, 12:00 UTC becomes 14:00; if the conversion failed, the offset is 0
    // and UTC is returned.
    return std::chrono::local_seconds{instant.time_since_epoch() + std::chrono::seconds{offset}};
}

} // namespace engine
